/*
 * Serves the host interface from project files on disk, without a running host. CFileHost::Open
 * reads a project group or a single project, and CFileProject::Open parses the project's KEY=VALUE
 * lines into CFileComponent objects, each loading its source and exposing its code through a
 * CFileCodeModule that hides the header lines. Every edit builds a changed copy of the text and
 * writes it through CHostFile::Write, which refuses when the file on disk no longer matches the
 * bytes last read; the copy replaces the text in memory only after the write succeeds. A new
 * module or class stays pending until Materialize writes its file and project line. Opening
 * reports problems through a message and a null result, while edits throw CQuarryError.
 */
#include "exchange/host/CFileHost.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "exchange/CExportFile.h"
#include "exchange/CProjectExport.h"
#include "exchange/modCp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace
{
// Error number for files that cannot be read or written.
constexpr long FileAccessError = 75;
// Source name carried by every error that Fail throws.
const QString Source = QStringLiteral("Quarry.FileHost");

// Keys a Visual Basic project file holds in its main section. Add-ins keep theirs in sections of their own.
const QSet<QString>& KnownKeys()
{
    // Built once in lower case; callers lower the key before looking it up, so matching ignores
    // letter case.
    static const QSet<QString> keys = [] {
        QSet<QString> k;
        for (const char* key : {"Type",
                                "Reference",
                                "Object",
                                "Module",
                                "Class",
                                "Form",
                                "UserControl",
                                "PropertyPage",
                                "UserDocument",
                                "Designer",
                                "RelatedDoc",
                                "ResFile32",
                                "IconForm",
                                "Startup",
                                "HelpFile",
                                "Title",
                                "ExeName32",
                                "Command32",
                                "Name",
                                "HelpContextID",
                                "Description",
                                "CompatibleMode",
                                "CompatibleEXE32",
                                "MajorVer",
                                "MinorVer",
                                "RevisionVer",
                                "AutoIncrementVer",
                                "ServerSupportFiles",
                                "VersionComments",
                                "VersionCompanyName",
                                "VersionFileDescription",
                                "VersionLegalCopyright",
                                "VersionLegalTrademarks",
                                "VersionProductName",
                                "CondComp",
                                "CompilationType",
                                "OptimizationType",
                                "FavorPentiumPro(tm)",
                                "CodeViewDebugInfo",
                                "NoAliasing",
                                "BoundsCheck",
                                "OverflowCheck",
                                "FlPointCheck",
                                "FDIVCheck",
                                "UnroundedFP",
                                "StartMode",
                                "Unattended",
                                "Retained",
                                "ThreadPerObject",
                                "MaxNumberOfThreads",
                                "ThreadingModel",
                                "DebugStartupOption",
                                "DebugStartupComponent",
                                "UseExistingBrowser",
                                "NoControlUpgrade",
                                "Path32",
                                "DllBaseAddress",
                                "RemoveUnusedControlInfo",
                                "IconFile",
                                "ExeName",
                                "Path",
                                "Command",
                                "ResFile",
                                "VersionCompany",
                                "BackCompatible",
                                "AutoRefresh"})
            k.insert(QString::fromLatin1(key).toLower());
        return k;
    }();
    return keys;
}

QString Quote(const QString& path)
{
    // Wraps a path in double quotes with the platform's separators, for messages.
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

[[noreturn]] void Fail(long number, const QString& description)
{
    throw CQuarryError(number, Source, description);
}

// Fails with a message when the file is missing, cannot be opened, or holds a NUL byte.
bool ReadFile(const QString& path, QByteArray& bytes, QString* message)
{
    QFile file(path);
    if (!file.exists()) {
        *message = QStringLiteral("The file %1 is missing.").arg(Quote(path));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *message = QStringLiteral("The file %1 cannot be read: %2.").arg(Quote(path), file.errorString());
        return false;
    }
    // The bytes are stored before the NUL check, so a binary file fails but still leaves its
    // content in bytes, which CFileComponent::Load uses for binary components.
    bytes = file.readAll();
    if (bytes.contains('\0')) {
        *message =
            QStringLiteral("The file %1 is not a Visual Basic text file: it holds binary data.").arg(Quote(path));
        return false;
    }
    return true;
}

// A path as a project file gives it: relative to the project's folder, backslashes or slashes, and matched without
// regard to letter case when the exact name is not there (the files often come from a system that ignores case).
bool ResolvePath(const QString& folder, QString relative, QString& resolved, QString* message)
{
    // Trims, removes one pair of surrounding quotes and turns backslashes into slashes:
    // "\"Forms\\Main.frm\"" becomes Forms/Main.frm.
    relative = relative.trimmed();
    if (relative.size() >= 2 && relative.startsWith(QLatin1Char('"')) && relative.endsWith(QLatin1Char('"')))
        relative = relative.mid(1, relative.size() - 2);
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // Empty paths, paths starting with a slash and paths starting with a drive letter are refused.
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || drive.match(relative).hasMatch()) {
        *message = QStringLiteral("The path \"%1\" is empty or absolute; only files in the project's folder and its "
                                  "sub-folders can be used.")
                       .arg(relative);
        return false;
    }
    // Empty parts are dropped, so a//b is read as a/b; any ".." part is refused.
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.contains(QStringLiteral(".."))) {
        *message = QStringLiteral("The path \"%1\" leads out of the project's folder (\"..\"); only files in the "
                                  "project's folder and its sub-folders can be used.")
                       .arg(relative);
        return false;
    }
    QString current = folder;
    // Each part is matched exactly if it exists, otherwise by the first folder entry equal to it
    // ignoring case; with no match the part is kept and the file check below reports it missing.
    for (const QString& part : parts) {
        QString next = current + QLatin1Char('/') + part;
        if (!QFileInfo::exists(next)) {
            const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    next = current + QLatin1Char('/') + entry;
                    break;
                }
            }
        }
        current = next;
    }
    // The cleaned path is what CFileProject::Open compares to refuse a file listed twice.
    resolved = QDir::cleanPath(current);
    if (!QFileInfo(resolved).isFile()) {
        *message = QStringLiteral("The file %1 that the project lists is missing.").arg(Quote(resolved));
        return false;
    }
    return true;
}

// Returns the host component type of a project key, or 0 for keys that are not component lines,
// which is what Open and Materialize test for.
int ComponentTypeOf(const QString& key)
{
    static const QList<std::pair<QString, int>> types = {
        {QStringLiteral("module"), VBHost::StdModule},
        {QStringLiteral("class"), VBHost::ClassModule},
        {QStringLiteral("form"), VBHost::VBForm},
        {QStringLiteral("usercontrol"), VBHost::UserControl},
        {QStringLiteral("propertypage"), VBHost::PropPage},
        {QStringLiteral("userdocument"), VBHost::DocObject},
        {QStringLiteral("designer"), VBHost::ActiveXDesigner},
        {QStringLiteral("relateddoc"), VBHost::RelatedDocument},
        {QStringLiteral("resfile32"), VBHost::ResFile},
    };
    for (const auto& [name, type] : types) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return type;
    }
    return 0;
}

bool IsProcedureStart(const QString& line)
{
    // Matches an optional scope word, optional Static, then Sub, Function or Property Get/Let/Set
    // and a space: "Private Sub Foo()" matches, while "Private Declare Function X" does not and so
    // counts as a declaration.
    static const QRegularExpression start(
        QStringLiteral("^\\s*((Public|Private|Friend)\\s+)?(Static\\s+)?(Sub|Function|Property\\s+(Get|Let|Set))\\s"),
        QRegularExpression::CaseInsensitiveOption);
    return start.match(line).hasMatch();
}

bool IsBlankOrComment(const QString& line)
{
    const QString t = line.trimmed();
    // A comment is a line starting with an apostrophe, with "Rem " in any case, or just Rem.
    return t.isEmpty() || t.startsWith(QLatin1Char('\'')) ||
           t.startsWith(QStringLiteral("Rem "), Qt::CaseInsensitive) ||
           t.compare(QStringLiteral("Rem"), Qt::CaseInsensitive) == 0;
}

// Returns the line end of the first line that has one, so added lines match the file; CRLF when no
// line has an end.
QByteArray LineEndOf(const CVBSourceText& text)
{
    for (const CVBSourceText::Line& line : text.Lines()) {
        if (!line.End.isEmpty())
            return line.End;
    }
    return "\r\n";
}
} // namespace

// ---- CHostFile

void CHostFile::Write(const QByteArray& bytes)
{
    // Writes only when the file on disk still holds exactly Bytes, the content last read or
    // written here.
    QUARRY_PROC("CHostFile.Write");
    QFile file(Path);
    QByteArray onDisk;
    const bool exists = file.exists();
    if (exists) {
        if (!file.open(QIODevice::ReadOnly))
            Fail(FileAccessError, QStringLiteral("The file %1 cannot be read: %2. Nothing was written.")
                                      .arg(Quote(Path), file.errorString()));
        onDisk = file.readAll();
        file.close();
    }
    // A missing file fails the same way as a changed one, and nothing is written.
    if (!exists || onDisk != Bytes)
        Fail(QuarryErr::RowChanged,
             QStringLiteral("The file %1 was changed or removed on disk since Quarry read it. Nothing was written; "
                            "close the project and open it again to see the file as it is now.")
                 .arg(Quote(Path)));
    QString message;
    // Written in one step through WriteFileAtomic; on failure Bytes is unchanged.
    if (!WriteFileAtomic(Path, bytes, &message))
        Fail(FileAccessError, message + QStringLiteral(" Nothing was changed."));
    // Updated only after a successful write, so the next write compares against the new content.
    Bytes = bytes;
}

// ---- CFileCodeModule

CFileCodeModule::CFileCodeModule(CFileComponent& component, CVBSourceText text, int headerLines)
    : m_component(component), m_text(std::move(text)), m_header(headerLines)
{
}

QString CFileCodeModule::Name() const
{
    return m_component.Name();
}

int CFileCodeModule::CountOfLines() const
{
    return int(m_text.Lines().size()) - m_header;
}

// Counts module lines before the first procedure; with no procedure the whole module counts.
int CFileCodeModule::CountOfDeclarationLines() const
{
    const QList<CVBSourceText::Line>& lines = m_text.Lines();
    int end = int(lines.size());
    for (int i = m_header; i < lines.size(); ++i) {
        if (IsProcedureStart(lines.at(i).Text)) {
            end = i;
            break;
        }
    }
    // Blank and comment lines just above the first procedure belong to it, and trailing blanks to nothing.
    while (end > m_header && IsBlankOrComment(lines.at(end - 1).Text))
        --end;
    return end - m_header;
}

QString CFileCodeModule::Lines(int startLine, int count) const
{
    // Lines count from 1 and the range must fit; a count of 0 gives an empty string.
    if (startLine < 1 || count < 0 || startLine + count - 1 > CountOfLines())
        Fail(QuarryErr::InvalidArgument, QStringLiteral("Lines %1 to %2 are outside the module %3 (%4 lines).")
                                             .arg(startLine)
                                             .arg(startLine + count - 1)
                                             .arg(Name())
                                             .arg(CountOfLines()));
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << m_text.Lines().at(m_header + startLine - 1 + i).Text;
    // Lines are joined with CRLF whatever line end the file uses, with none after the last.
    return out.join(QStringLiteral("\r\n"));
}

void CFileCodeModule::InsertLines(int line, const QString& text)
{
    QUARRY_PROC("CFileCodeModule.InsertLines");
    // Line may be one past the last line, which appends at the end.
    if (line < 1 || line > CountOfLines() + 1)
        Fail(QuarryErr::InvalidArgument,
             QStringLiteral("Line %1 is outside the module %2 (%3 lines).").arg(line).arg(Name()).arg(CountOfLines()));
    // Changes go into a copy; Store writes it and only then replaces m_text, so a failed write
    // leaves the module as it was.
    CVBSourceText changed = m_text;
    QList<CVBSourceText::Line>& lines = changed.Lines();
    const QByteArray end = LineEndOf(changed);
    const int at = m_header + line - 1;
    // A last line without a line end gets one before anything follows it.
    if (at == lines.size() && at > 0 && lines.last().End.isEmpty())
        lines.last().End = end;
    const QStringList added = CVBSourceText::SplitText(text);
    for (int i = 0; i < added.size(); ++i)
        lines.insert(at + i, {added.at(i), end});
    Store(changed);
}

void CFileCodeModule::DeleteLines(int startLine, int count)
{
    QUARRY_PROC("CFileCodeModule.DeleteLines");
    if (startLine < 1 || count < 0 || startLine + count - 1 > CountOfLines())
        Fail(QuarryErr::InvalidArgument, QStringLiteral("Lines %1 to %2 are outside the module %3 (%4 lines).")
                                             .arg(startLine)
                                             .arg(startLine + count - 1)
                                             .arg(Name())
                                             .arg(CountOfLines()));
    CVBSourceText changed = m_text;
    // Works on a copy like InsertLines, and is written through Store even when count is 0.
    changed.Lines().remove(m_header + startLine - 1, count);
    Store(changed);
}

void CFileCodeModule::AddFromString(const QString& text)
{
    QUARRY_PROC("CFileCodeModule.AddFromString");
    InsertLines(CountOfDeclarationLines() + 1, text);
}

void CFileCodeModule::Store(const CVBSourceText& changed)
{
    // The write comes first; if it throws, m_text keeps the old text.
    m_component.File().Write(changed.ToBytes());
    m_text = changed;
}

// ---- CFileComponent

CFileComponent::CFileComponent(CFileProject& project, QString name, int type, QString path)
    : m_project(project), m_name(std::move(name)), m_type(type)
{
    // A component added by AddComponent starts with an empty path until Materialize gives it a
    // file.
    m_file.Path = std::move(path);
}

bool CFileComponent::Load(QString* message)
{
    QUARRY_PROC("CFileComponent.Load");
    QByteArray bytes;
    // A failed read is accepted only for designers, resource files and related documents whose
    // file exists, such as binary content; these keep whatever bytes were read.
    if (!ReadFile(m_file.Path, bytes, message)) {
        // Designers keep binary parts; they are listed but have no code to offer.
        if (m_type != VBHost::ActiveXDesigner && m_type != VBHost::ResFile && m_type != VBHost::RelatedDocument)
            return false;
        if (!QFileInfo::exists(m_file.Path))
            return false;
    }
    m_file.Bytes = bytes;
    // Resource files, related documents and any binary content are listed by file name and get no
    // code module, so Code() returns null for them.
    if (m_type == VBHost::ResFile || m_type == VBHost::RelatedDocument || bytes.contains('\0')) {
        if (m_name.isEmpty())
            m_name = QFileInfo(m_file.Path).fileName();
        return true;
    }
    CVBSourceText text = CVBSourceText::FromBytes(bytes);
    QString problem;
    // A negative count means the header could not be parsed, and problem says why.
    const int header = text.HeaderLineCount(&problem);
    if (header < 0) {
        *message =
            QStringLiteral("The file %1 cannot be read as Visual Basic source: %2.").arg(Quote(m_file.Path), problem);
        return false;
    }
    // The name given on the project line wins, then the header's VB_Name, then the file name
    // without extension.
    if (m_name.isEmpty())
        m_name = text.VBName(header);
    if (m_name.isEmpty())
        m_name = QFileInfo(m_file.Path).completeBaseName();
    // A form whose header has a Begin VB.MDIForm line is listed as an MDI form.
    if (m_type == VBHost::VBForm) {
        for (int i = 0; i < header; ++i) {
            if (text.Lines().at(i).Text.trimmed().startsWith(QStringLiteral("Begin VB.MDIForm"), Qt::CaseInsensitive))
                m_type = VBHost::VBMDIForm;
        }
    }
    m_code = std::make_unique<CFileCodeModule>(*this, std::move(text), header);
    return true;
}

void CFileComponent::SetName(const QString& name)
{
    QUARRY_PROC("CFileComponent.SetName");
    // Only a component still pending from AddComponent can be named; Materialize checks the name
    // and creates the file.
    if (!m_pending)
        Fail(QuarryErr::InvalidArgument,
             QStringLiteral("The component %1 already has its file; it cannot be renamed here.").arg(m_name));
    m_project.Materialize(*this, name);
}

VBHost::CodeModule* CFileComponent::Code()
{
    // Asking for code first writes the component under the placeholder name it was added with;
    // this can throw like SetName.
    if (m_pending) {
        // Code before a name: the component takes the name it was added under.
        m_project.Materialize(*this, m_name);
    }
    return m_code.get();
}

// ---- CFileProject

std::unique_ptr<CFileProject> CFileProject::Open(const QString& path, QString* message)
{
    QUARRY_PROC("CFileProject.Open");
    std::unique_ptr<CFileProject> project(new CFileProject);
    // Absolute, so the folder used to resolve component paths and the paths in messages are
    // absolute.
    project->m_file.Path = QFileInfo(path).absoluteFilePath();
    if (!ReadFile(project->m_file.Path, project->m_file.Bytes, message))
        return nullptr;
    project->m_text = CVBSourceText::FromBytes(project->m_file.Bytes);
    const QString folder = QFileInfo(project->m_file.Path).absolutePath();
    const QList<CVBSourceText::Line>& lines = project->m_text.Lines();
    // Fills the message with the 1-based line number and gives the null result Open returns.
    const auto bad = [&](int line, const QString& what) {
        *message = QStringLiteral("The project file %1 cannot be used: line %2 %3. Nothing was changed.")
                       .arg(Quote(project->m_file.Path))
                       .arg(line)
                       .arg(what);
        return nullptr;
    };
    // An empty file, or one whose first line does not begin with Type= in any case, is refused.
    if (lines.isEmpty() || !lines.first().Text.startsWith(QStringLiteral("Type="), Qt::CaseInsensitive)) {
        *message = QStringLiteral("The file %1 is not a Visual Basic project: it does not begin with a Type= line.")
                       .arg(Quote(project->m_file.Path));
        return nullptr;
    }
    // A last line with text but no line end is taken as a cut-short file; an empty last line
    // without an end is accepted.
    if (lines.last().End.isEmpty() && !lines.last().Text.isEmpty()) {
        *message = QStringLiteral("The project file %1 ends in the middle of a line; it may be cut short. Nothing "
                                  "was changed.")
                       .arg(Quote(project->m_file.Path));
        return nullptr;
    }
    QSet<QString> paths;
    // Blank lines are skipped and the first line starting with "[" ends the scan; every other line
    // needs an = after at least one character and a known key.
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).Text;
        if (line.trimmed().isEmpty())
            continue;
        // Add-ins keep their own sections after the project's keys.
        if (line.startsWith(QLatin1Char('[')))
            break;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return bad(i + 1, QStringLiteral("is not KEY=VALUE: \"%1\"").arg(line.left(60)));
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        if (!KnownKeys().contains(key.toLower()))
            return bad(i + 1, QStringLiteral("has the unknown key \"%1\"").arg(key.left(60)));
        if (key.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0) {
            project->m_name = value.trimmed();
            // One pair of surrounding quotes is removed from the project name.
            if (project->m_name.startsWith(QLatin1Char('"')) && project->m_name.endsWith(QLatin1Char('"')) &&
                project->m_name.size() >= 2)
                project->m_name = project->m_name.mid(1, project->m_name.size() - 2);
            continue;
        }
        const int type = ComponentTypeOf(key);
        // Known keys that are not components, such as Reference, are accepted and ignored.
        if (type == 0)
            continue;
        QString name;
        QString file = value;
        // Modules and classes give NAME; FILE: "Module=Helpers; Helpers.bas" gives the name
        // Helpers and the file " Helpers.bas", which ResolvePath trims; other types give only the
        // path and leave the name to Load.
        if (type == VBHost::StdModule || type == VBHost::ClassModule) {
            const qsizetype semi = value.indexOf(QLatin1Char(';'));
            if (semi <= 0)
                return bad(i + 1, QStringLiteral("does not give NAME; FILE"));
            name = value.left(semi).trimmed();
            file = value.mid(semi + 1);
        }
        QString resolved;
        QString problem;
        if (!ResolvePath(folder, file, resolved, &problem))
            return bad(i + 1, QStringLiteral("names a file that cannot be used: %1").arg(problem));
        // The same file under two keys is refused.
        if (paths.contains(resolved))
            return bad(i + 1, QStringLiteral("lists the file %1 a second time").arg(Quote(resolved)));
        paths.insert(resolved);
        auto component = std::make_unique<CFileComponent>(*project, name, type, resolved);
        // Any component that cannot be loaded makes the whole project fail to open.
        if (!component->Load(&problem)) {
            *message =
                problem +
                QStringLiteral(" (listed in the project %1). Nothing was changed.").arg(Quote(project->m_file.Path));
            return nullptr;
        }
        // Runs before the component is added, so it compares only with earlier components;
        // resource files and related documents may share names.
        if (project->NameTaken(component->Name(), nullptr) && type != VBHost::ResFile &&
            type != VBHost::RelatedDocument)
            return bad(i + 1, QStringLiteral("gives the name \"%1\" a second time").arg(component->Name()));
        project->m_components.push_back(std::move(component));
    }
    // Without a Name line the project takes its file name without extension.
    if (project->m_name.isEmpty())
        project->m_name = QFileInfo(project->m_file.Path).completeBaseName();
    return project;
}

bool CFileProject::NameTaken(const QString& name, const CFileComponent* except) const
{
    // Names match ignoring case; except skips the component being renamed, and resource files and
    // related documents are never counted.
    for (const auto& c : m_components) {
        if (c.get() != except && c->m_type != VBHost::ResFile && c->m_type != VBHost::RelatedDocument &&
            c->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

VBHost::Component* CFileProject::ComponentAt(int position)
{
    // Positions count from 1 up to ComponentCount().
    if (position < 1 || position > ComponentCount())
        Fail(QuarryErr::ItemNotFound,
             QStringLiteral("The project %1 has no component at position %2.").arg(m_name).arg(position));
    return m_components.at(position - 1).get();
}

VBHost::Component* CFileProject::AddComponent(int type)
{
    QUARRY_PROC("CFileProject.AddComponent");
    // Only standard modules and classes can be added.
    if (type != VBHost::StdModule && type != VBHost::ClassModule)
        Fail(QuarryErr::InvalidArgument, QStringLiteral("Only modules and classes can be added to a project."));
    const QString stem = type == VBHost::ClassModule ? QStringLiteral("Class") : QStringLiteral("Module");
    int n = 1;
    // Takes the first free placeholder: with Module1 and Module2 taken, a new module is Module3.
    while (NameTaken(stem + QString::number(n), nullptr))
        ++n;
    auto component = std::make_unique<CFileComponent>(*this, stem + QString::number(n), type, QString());
    // Nothing is written yet; the component is pending with an empty path until SetName or Code
    // calls Materialize.
    component->m_pending = true;
    m_components.push_back(std::move(component));
    return m_components.back().get();
}

void CFileProject::Materialize(CFileComponent& component, const QString& name)
{
    QUARRY_PROC("CFileProject.Materialize");
    if (!ProjectExport::IsLegalName(name))
        Fail(QuarryErr::InvalidArgument, QStringLiteral("\"%1\" is not a legal component name.").arg(name));
    // The component itself is left out of the check, so keeping its placeholder name is allowed.
    if (NameTaken(name, &component))
        Fail(QuarryErr::DuplicateKey,
             QStringLiteral("The project %1 already has a component named %2.").arg(m_name, name));
    const bool isClass = component.m_type == VBHost::ClassModule;
    const QString folder = QFileInfo(m_file.Path).absolutePath();
    const QString extension = isClass ? QStringLiteral(".cls") : QStringLiteral(".bas");
    // Never over a file that is there already, listed or not.
    QString fileName = name + extension;
    // Foo.bas is used if free, otherwise Foo_2.bas, Foo_3.bas and so on.
    for (int n = 2; QFileInfo::exists(folder + QLatin1Char('/') + fileName); ++n)
        fileName = name + QLatin1Char('_') + QString::number(n) + extension;
    const QString path = folder + QLatin1Char('/') + fileName;

    // A class gets ExportFile::ClassHeader and a module a single VB_Name line, both encoded as
    // Windows-1252.
    const QString header = isClass ? ExportFile::ClassHeader(name)
                                   : QStringLiteral("Attribute VB_Name = \"") + name + QStringLiteral("\"\r\n");
    const QByteArray moduleBytes = Cp1252::Encode(header);

    // The project's new line goes after its last component line, before any add-in section.
    CVBSourceText project = m_text;
    QList<CVBSourceText::Line>& lines = project.Lines();
    int at = -1;
    int afterHead = -1;
    int sectionStart = int(lines.size());
    // at ends up after the last component line, afterHead after the last Type, Reference or Object
    // line, and sectionStart at the first "[" line; the scan stops there.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).Text.startsWith(QLatin1Char('['))) {
            sectionStart = i;
            break;
        }
        const QString key = lines.at(i).Text.section(QLatin1Char('='), 0, 0).trimmed();
        if (ComponentTypeOf(key) != 0)
            at = i + 1;
        // Without components yet, the first one follows the type and the references.
        else if (key.compare(QStringLiteral("Type"), Qt::CaseInsensitive) == 0 ||
                 key.compare(QStringLiteral("Reference"), Qt::CaseInsensitive) == 0 ||
                 key.compare(QStringLiteral("Object"), Qt::CaseInsensitive) == 0)
            afterHead = i + 1;
    }
    // With no component line, the new line goes after the head lines, or before the first section
    // when there are none either.
    if (at < 0)
        at = afterHead >= 0 ? afterHead : sectionStart;
    const QByteArray end = LineEndOf(project);
    // An unterminated last line gets a line end before a line is added after it.
    if (at == lines.size() && at > 0 && lines.last().End.isEmpty())
        lines.last().End = end;
    // Written as KEY=NAME; FILE, the same form Open reads back.
    lines.insert(
        at, {(isClass ? QStringLiteral("Class=") : QStringLiteral("Module=")) + name + QStringLiteral("; ") + fileName,
             end});

    // The module first, so a project line never points at a file that is not there.
    QString message;
    // If this write fails, nothing has changed yet.
    if (!WriteFileAtomic(path, moduleBytes, &message))
        Fail(FileAccessError, message + QStringLiteral(" The project was not changed."));
    try {
        m_file.Write(project.ToBytes());
    } catch (...) {
        // If the project write fails, the new module file is removed and the error passes on.
        QFile::remove(path);
        throw;
    }
    // The project text and the component change only after both files are written.
    m_text = project;
    component.m_name = name;
    component.m_file.Path = path;
    component.m_file.Bytes = moduleBytes;
    CVBSourceText text = CVBSourceText::FromBytes(moduleBytes);
    const int headerLines = text.HeaderLineCount(nullptr);
    component.m_code = std::make_unique<CFileCodeModule>(component, std::move(text), headerLines);
    // From here on SetName refuses and Code returns the module.
    component.m_pending = false;
}

// ---- CFileHost

std::unique_ptr<CFileHost> CFileHost::Open(const QString& path, QString* message)
{
    // A path ending in .vbg, in any case, is read as a group of projects; any other path as a
    // single project.
    QUARRY_PROC("CFileHost.Open");
    std::unique_ptr<CFileHost> host(new CFileHost);
    host->m_path = QFileInfo(path).absoluteFilePath();
    if (host->m_path.endsWith(QStringLiteral(".vbg"), Qt::CaseInsensitive)) {
        QByteArray bytes;
        if (!ReadFile(host->m_path, bytes, message))
            return nullptr;
        const CVBSourceText text = CVBSourceText::FromBytes(bytes);
        // The group's first line must start with VBGROUP, in that exact case.
        if (text.Lines().isEmpty() || !text.Lines().first().Text.startsWith(QStringLiteral("VBGROUP"))) {
            *message = QStringLiteral("The file %1 is not a Visual Basic project group: it does not begin with "
                                      "VBGROUP.")
                           .arg(Quote(host->m_path));
            return nullptr;
        }
        const QString folder = QFileInfo(host->m_path).absolutePath();
        for (int i = 1; i < text.Lines().size(); ++i) {
            const QString line = text.Lines().at(i).Text;
            if (line.trimmed().isEmpty())
                continue;
            const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
            // Every non-blank line after the first must be a Project= or StartupProject= line,
            // whose path is resolved against the group's folder.
            if (key.compare(QStringLiteral("Project"), Qt::CaseInsensitive) != 0 &&
                key.compare(QStringLiteral("StartupProject"), Qt::CaseInsensitive) != 0) {
                *message = QStringLiteral("The project group %1 cannot be used: line %2 is not a Project= or "
                                          "StartupProject= line.")
                               .arg(Quote(host->m_path))
                               .arg(i + 1);
                return nullptr;
            }
            QString resolved;
            QString problem;
            if (!ResolvePath(folder, line.section(QLatin1Char('='), 1), resolved, &problem)) {
                *message = QStringLiteral("The project group %1 cannot be used: %2").arg(Quote(host->m_path), problem);
                return nullptr;
            }
            // Any project that fails to open fails the whole group, with that project's message.
            std::unique_ptr<CFileProject> project = CFileProject::Open(resolved, message);
            if (!project)
                return nullptr;
            host->m_projects.push_back(std::move(project));
        }
        // A group with no project lines is refused.
        if (host->m_projects.empty()) {
            *message = QStringLiteral("The project group %1 lists no project.").arg(Quote(host->m_path));
            return nullptr;
        }
        return host;
    }
    std::unique_ptr<CFileProject> project = CFileProject::Open(host->m_path, message);
    if (!project)
        return nullptr;
    host->m_projects.push_back(std::move(project));
    return host;
}

CFileHost::~CFileHost() = default;

int CFileHost::ProjectCount() const
{
    return int(m_projects.size());
}

VBHost::Project* CFileHost::ProjectAt(int position)
{
    // Positions count from 1 up to ProjectCount().
    if (position < 1 || position > ProjectCount())
        Fail(QuarryErr::ItemNotFound, QStringLiteral("There is no project at position %1.").arg(position));
    return m_projects.at(position - 1).get();
}

VBHost::MenuButton* CFileHost::AddCommandBarButton(const QString&)
{
    // Gives no button, so nothing is added to a command bar.
    return nullptr;
}
