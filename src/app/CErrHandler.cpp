/*
 * Keeps a stack of the names of the procedures now running and, when an error is reported, writes
 * a plain-text log of it, shows a message and passes it to an optional presenter. Push and Pop
 * move a depth through slots 1 to the stack size, and a push past that size keeps only its newest
 * name in the slot two past the end and reports an overflow error. HandleError fills the error
 * fields, builds the log with BuildLog, replaces the log file with it and keeps a report for
 * mailing. BuildLog writes a header, the product and error details, the procedure stack and, when
 * asked, machine facts read from uname, /proc/meminfo and statvfs. Guarded runs a function, turns
 * any exception into a handled error and unwinds the stack to the depth it started at.
 */
#include "app/CErrHandler.h"

#include "app/AdlarContact.h"
#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CResourceFile.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTextStream>

#include <gnu/libc-version.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

#ifndef QUARRY_VERSION
// With no version given at build time, the "Product Version" line of the log is left blank.
#define QUARRY_VERSION ""
#endif

namespace {
constexpr long ErrStackOverflow = 28; // "Out of stack space", as callers have always seen it
// Used by Guarded for exceptions of any type other than CQuarryError and std::exception.
constexpr long ErrInternal = 51;      // an exception that is not ours and carries no text
// Each label of the log is padded to this width, so the values line up in one column.
constexpr int LabelWidth = 18;
// The log and the report join their lines with CR LF and also end with one.
const QString Crlf = QStringLiteral("\r\n");

QString Rule()
{
    return QString(64, QLatin1Char('='));
}

// The facts of the machine for the system information section, read afresh for each log.
struct SystemFacts
{
    QString Type = QStringLiteral("Linux");
    QString Version; // kernel major.minor
    QString Build;   // kernel release, then the kernel's build text in place of a service pack
    QString Language;
    QString DataFolder;    // stands where the system folder of the desktop stood
    QString LibraryFolder; // where the shared runtime libraries live
    qint64 DataFolderFree = 0;
    qint64 AppFolderFree = 0;
    qint64 LibraryFileFree = 0;
    qint64 SwapFree = 0;
    qint64 MemTotal = 0;
    qint64 MemFree = 0;
    qint64 Colors = 0;
};

// Free bytes on the file system that holds path; a path not made yet counts for the drive it would be on.
qint64 FreeBytes(const QString& path)
{
    // An empty path yields 0, which FormatNumber then prints as blank.
    if (path.isEmpty())
        return 0;
    QString probe = QFileInfo(path).absoluteFilePath();
    // Walks up the parents until statvfs succeeds, so "/home/u/new/sub" with only "/home/u"
    // existing reports the space of the file system holding "/home/u"; "/" is its own parent and
    // stops the loop with 0.
    for (;;) {
        struct statvfs s;
        if (statvfs(QFile::encodeName(probe).constData(), &s) == 0)
            return static_cast<qint64>(s.f_bavail) * static_cast<qint64>(s.f_frsize);
        const QString parent = QFileInfo(probe).path();
        if (parent == probe)
            return 0;
        probe = parent;
    }
}

// Bytes of the /proc/meminfo entries the log shows (the file counts in kB).
void ReadMemInfo(SystemFacts& f)
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    qint64 memFree = -1;
    qint64 memAvailable = -1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon);
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        // A line such as "MemTotal:   16384 kB" gives 16384 * 1024 = 16777216 bytes; a line
        // without a number gives 0.
        const qint64 bytes = parts.value(0).toLongLong() * 1024;
        if (name == "MemTotal")
            f.MemTotal = bytes;
        else if (name == "MemFree")
            memFree = bytes;
        else if (name == "MemAvailable")
            memAvailable = bytes;
        else if (name == "SwapFree")
            f.SwapFree = bytes;
    }
    // MemAvailable counts reclaimable cache as free, which is what "free" meant to the user; old kernels lack it.
    f.MemFree = memAvailable >= 0 ? memAvailable : qMax<qint64>(memFree, 0);
}

SystemFacts ReadSystemFacts(const QString& appFolder, const QString& libraryFile)
{
    SystemFacts f;
    struct utsname u;
    if (uname(&u) == 0) {
        f.Type = QString::fromLocal8Bit(u.sysname);
        const QString release = QString::fromLocal8Bit(u.release);
        static const QRegularExpression majorMinor(QStringLiteral("^(\\d+)\\.(\\d+)"));
        const QRegularExpressionMatch m = majorMinor.match(release);
        // A release such as "6.8.0-45-generic" becomes "6.8"; a release that does not start with
        // two numbers is used whole.
        f.Version = m.hasMatch() ? m.captured(1) + QLatin1Char('.') + m.captured(2) : release;
        f.Build = release + QLatin1Char(' ') + QString::fromLocal8Bit(u.version);
    }
    const QLocale locale = QLocale::system();
    f.Language = QLocale::languageToString(locale.language()) + QStringLiteral(" (") + locale.name() + QLatin1Char(')');
    f.DataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    f.LibraryFolder = QLibraryInfo::path(QLibraryInfo::LibrariesPath);
    f.DataFolderFree = FreeBytes(f.DataFolder);
    f.AppFolderFree = FreeBytes(appFolder);
    f.LibraryFileFree = FreeBytes(libraryFile);
    ReadMemInfo(f);
    // Only a GUI application has screens; the log is also written by tools without one.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const int depth = screen->depth();
            // The bound keeps the shift inside qint64; a 24-bit screen gives 16777216 colours, and
            // a depth of 0 or less leaves Colors at 0.
            if (depth > 0 && depth < 63)
                f.Colors = qint64(1) << depth;
        }
    }
    return f;
}

// A heading of the log from the string table. The log is written even when the table cannot be read.
QString TableText(QString (CResourceFile::*accessor)() const)
{
    try {
        // Calls the given member of the string-table singleton, so one helper serves every
        // heading; any CQuarryError it throws gives an empty heading.
        return (CResourceFile::Instance().*accessor)();
    } catch (const CQuarryError&) {
        return QString();
    }
}

QString AppFilePath()
{
    // Both helpers need an application object and yield an empty string before one exists, so a
    // log can still be built then.
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

QString AppFolder()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}
} // namespace

CErrHandler& CErrHandler::Instance()
{
    // Made on first use and living to program end, so every caller shares one stack and one set of
    // settings.
    static CErrHandler handler;
    return handler;
}

// Starts with the log in the system temporary folder and a stack of 50 slots.
CErrHandler::CErrHandler()
    : m_destination(QDir::tempPath() + QStringLiteral("/ERRORS.TXT")), m_appName(QStringLiteral("Quarry"))
{
    SetMaxProcStackItems(50);
}

void CErrHandler::SetMaxProcStackItems(int n)
{
    // The new stack has n + 3 slots: slot 0, slots 1 to n for the depths, slot n + 1, and slot n +
    // 2 for the top name of an overflow.
    n = qBound(1, n, 32767);
    QStringList stack;
    stack.reserve(n + 3);
    for (int i = 0; i < n + 3; ++i)
        stack.append(QString());
    // Copies slots 0 up to the smaller of the old and new sizes; m_depth itself is not changed.
    for (int i = 0; i <= qMin(n, m_maxItems) && i < m_stack.size(); ++i)
        stack[i] = m_stack.at(i);
    // A depth beyond the new size keeps its top name where an overflow would have put it.
    if (m_depth > n && !m_stack.isEmpty())
        stack[n + 2] = m_depth <= m_maxItems ? m_stack.at(m_depth) : m_stack.at(m_maxItems + 2);
    m_stack = stack;
    m_maxItems = n;
}

QString CErrHandler::StackSlot(int i) const
{
    return (i >= 0 && i < m_stack.size()) ? m_stack.at(i) : QString();
}

void CErrHandler::Push(const QString& qualifiedName)
{
    // The depth counts every push, even those that found no slot, so that Pop stays balanced with
    // Push.
    ++m_depth;
    if (m_depth > m_maxItems) {
        // Deeper than the stack: report it rather than overrun, with the newcomer on top.
        m_stack[m_maxItems + 2] = qualifiedName;
        HandleError(ErrStackOverflow, qualifiedName, QStringLiteral("Out of stack space"));
        return;
    }
    m_stack[m_depth] = qualifiedName;
}

void CErrHandler::Pop()
{
    // Names above the stack size were never stored in slots 1 to n, so only a depth within range
    // clears its own slot.
    if (m_depth > 0 && m_depth <= m_maxItems)
        m_stack[m_depth].clear();
    if (m_depth > 0)
        --m_depth;
}

void CErrHandler::UnwindTo(int depth)
{
    depth = qMax(depth, 0);
    while (m_depth > depth)
        Pop();
    // Once back within range the overflow slot (and slot n + 1) is cleared so a stale top name
    // does not reach the next log.
    if (m_depth <= m_maxItems) {
        for (int i = m_maxItems + 1; i < m_stack.size(); ++i)
            m_stack[i].clear();
    }
}

QStringList CErrHandler::Chain(int depth) const
{
    // Gives the names at depths 1 to min(depth, size), then the overflow top when depth exceeds
    // the size; ShowChain reads the same layout back.
    QStringList chain;
    for (int i = 1; i <= qMin(depth, m_maxItems); ++i)
        chain << m_stack.at(i);
    if (depth > m_maxItems)
        chain << m_stack.at(m_maxItems + 2);
    return chain;
}

// Rebuilds the whole stack from a saved chain and sets the depth to its length. With a size of 50
// and a chain of 53 names, slots 1 to 50 take the first 50, slot 52 the last, and the two between
// are not shown.
void CErrHandler::ShowChain(const QStringList& chain)
{
    for (QString& slot : m_stack)
        slot.clear();
    m_depth = int(chain.size());
    for (int i = 1; i <= qMin(m_depth, m_maxItems); ++i)
        m_stack[i] = chain.at(i - 1);
    if (m_depth > m_maxItems)
        m_stack[m_maxItems + 2] = chain.last();
}

void CErrHandler::Reset()
{
    // Leaves the stack size, the display switch, the presenter and the current operation as they
    // are.
    m_depth = 0;
    for (QString& slot : m_stack)
        slot.clear();
    m_handling = false;
    m_programEnding = false;
    m_errNumber = 0;
    m_errLine = 0;
    m_errDescription.clear();
    m_errProcedure.clear();
    m_errSource.clear();
    m_lastLog.clear();
    m_lastReport.clear();
}

QString CErrHandler::ErrorMessageText() const
{
    QString text = QStringLiteral("The following error has occurred in procedure: ") + m_errProcedure +
                   QStringLiteral(" on line ") + QString::number(m_errLine) + QLatin1Char('\n') +
                   QStringLiteral("Error (") + QString::number(m_errNumber) + QStringLiteral(") ") + m_errDescription;
    if (!m_currentOperation.isEmpty())
        text += QLatin1Char('\n') + QStringLiteral("Current Operation: ") + m_currentOperation;
    return text;
}

void CErrHandler::ClearLog()
{
    QUARRY_PROC("CErrHandler.ClearLog");
    QFile::remove(m_destination);
}

void CErrHandler::HandleError(const CQuarryError& error)
{
    // An error raised outside every procedure has no chain; the stack is then all there is.
    if (!m_handling && !m_programEnding && !error.Chain().isEmpty())
        ShowChain(error.Chain());
    HandleError(error.Number(), error.Source(), error.Description());
}

void CErrHandler::HandleError(long number, const QString& source, const QString& description, long line)
{
    // Guards against re-entry: an error raised while one is being handled, or after the program is
    // marked as ending, is dropped without a log.
    if (m_handling || m_programEnding)
        return;
    m_handling = true;

    m_errNumber = number;
    m_errLine = line;
    m_errDescription = description;
    m_errSource = source;
    // The failing procedure is the overflow top, else the top of the stack, else the given source
    // when nothing is on the stack.
    if (m_depth > m_maxItems)
        m_errProcedure = m_stack.at(m_maxItems + 2);
    else if (m_depth > 0)
        m_errProcedure = m_stack.at(m_depth);
    else
        m_errProcedure = source;

    // Nothing here may throw: the handler is the last stop.
    try {
        m_lastLog = BuildLog(&m_lastReport);
        // The file is removed before it is written, so it holds only the newest error.
        QFile::remove(m_destination);
        QFile file(m_destination);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(m_lastLog.toUtf8());
            file.close();
        }
    } catch (...) {
    }

    if (m_displayMsgOnError) {
        try {
            Prompter::Current().MsgBox(QLatin1Char('\n') + ErrorMessageText(), Msg::Critical, m_appName);
        } catch (...) {
        }
    }

    if (m_presenter) {
        try {
            m_presenter(number, source, description);
        } catch (...) {
        }
    }
    m_handling = false;
}

void CErrHandler::LogError(const CQuarryError& error)
{
    // Turns off the message box and the presenter for one call so that only the log file is
    // written, then puts both back.
    Presenter keep = std::move(m_presenter);
    m_presenter = nullptr;
    const bool message = m_displayMsgOnError;
    m_displayMsgOnError = false;
    HandleError(error);
    m_displayMsgOnError = message;
    m_presenter = std::move(keep);
}

QString CErrHandler::BuildLog(QString* report) const
{
    // Database facts come from an optional callback; when it throws, the empty defaults are used
    // so the log is still written.
    CErrLogDbFacts db;
    if (m_dbFacts) {
        try {
            db = m_dbFacts();
        } catch (...) {
            db = CErrLogDbFacts();
        }
    }
    // The clock can be replaced by a callback so the date line is fixed in a known form.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();

    QStringList head; // sections 1 and 2
    head << Rule() << QStringLiteral("         ") + TableText(&CResourceFile::strErrorAndDebugInfo) << Rule();
    head << QStringLiteral("         ") + TableText(&CResourceFile::strSendThisFileTo)
         << QStringLiteral("                 Technical Support for assistance:") << QString();
    head << AdlarContact::CompanyName() << AdlarContact::SupportMail() << QString();
    head << QStringLiteral("                   ") + TableText(&CResourceFile::strOrVisitOurHomepageAt) << QString();
    head << AdlarContact::SupportUrl() << QString() << Rule();

    QStringList body; // sections 3 to 7: also the mailed report
    body << Label(QStringLiteral("Product Name")) + m_appName;
    body << Label(QStringLiteral("Product Version")) + QStringLiteral(QUARRY_VERSION);
    body << Label(QStringLiteral("Code Base Version")) + db.CodeBaseVersion;
    // The C locale keeps the month order and the AM/PM marker the same on every system, for
    // example "03/07/2024 4:05:09 PM".
    body << Label(QStringLiteral("Date")) + QLocale::c().toString(now, QStringLiteral("MM/dd/yyyy h:mm:ss AP"));
    body << QString();

    const QString appPath = AppFilePath();
    const QString appFolder = AppFolder();
    body << QLatin1Char('[') + m_appName + TableText(&CResourceFile::strAppErrInfo) + QLatin1Char(']');
    body << Label(QStringLiteral("App EXE")) + QFileInfo(appPath).fileName();
    body << Label(QStringLiteral("App Path")) + QDir::toNativeSeparators(appFolder);
    body << Label(QStringLiteral("Internal Code")) + db.InternalCodePath;
    body << Label(QStringLiteral("User Code")) + db.UserCodePath;
    body << Label(QStringLiteral("Workgroup Path")) + db.WorkgroupPath;
    body << Label(QStringLiteral("Error String")) + m_errDescription;
    body << Label(QStringLiteral("Error Number")) + QString::number(m_errNumber);
    body << Label(QStringLiteral("Error Procedure")) + m_errProcedure;
    body << Label(QStringLiteral("Error Line")) + QString::number(m_errLine);
    body << QString();

    body << TableText(&CResourceFile::strProcStack) << QStringLiteral("---------------");
    // Each filled slot is printed with its index in two digits and indented two spaces per level,
    // so slot 3 shows as "03" followed by six spaces and the name; empty slots are skipped.
    for (int i = 0; i < m_stack.size(); ++i) {
        if (!m_stack.at(i).isEmpty())
            body << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) + QString(2 * i, QLatin1Char(' ')) +
                        m_stack.at(i);
    }
    body << QString();

    if (m_includeExpandedInfo) {
        // The folder of the internal code library is the path measured for the "DB Disk Space"
        // line.
        const SystemFacts sys = ReadSystemFacts(appFolder, db.InternalCodePath);
        body << QStringLiteral("[System Information]");
        body << Label(QStringLiteral("Windows Type")) + sys.Type;
        body << Label(QStringLiteral("Windows Version")) + sys.Version;
        body << Label(QStringLiteral("Windows Build")) + sys.Build;
        body << Label(QStringLiteral("Language")) + sys.Language;
        body << Label(QStringLiteral("Windows Directory")) + sys.DataFolder;
        body << Label(QStringLiteral("System Directory")) + sys.LibraryFolder;
        body << Label(QStringLiteral("Win Disk Space")) + FormatNumber(sys.DataFolderFree);
        body << Label(QStringLiteral("App Disk Space")) + FormatNumber(sys.AppFolderFree);
        body << Label(QStringLiteral("DB Disk Space")) + FormatNumber(sys.LibraryFileFree);
        body << Label(QStringLiteral("Free Page File")) + FormatNumber(sys.SwapFree);
        body << Label(QStringLiteral("Total Physical Mem")) + FormatNumber(sys.MemTotal);
        body << Label(QStringLiteral("Free Physical Mem")) + FormatNumber(sys.MemFree);
        body << Label(QStringLiteral("Display Colors")) + FormatNumber(sys.Colors);
        body << Label(QStringLiteral("DAO Version")) + db.EngineVersion;
        body << QString();

        body << QStringLiteral("[File Versions]");
        body << Label(QStringLiteral("Qt Ver")) + QString::fromLatin1(qVersion());
        for (const auto& [name, version] : db.Components)
            body << Label(name + QStringLiteral(" Ver")) + version;
        body << Label(QStringLiteral("GNU C Library Ver")) + QString::fromLatin1(gnu_get_libc_version());
    }

    if (report) {
        QStringList mail;
        // The report is a request for a description, followed by the same body as the log, without
        // the header or the current operation line.
        mail << QString() << QStringLiteral("ERROR INFORMATION") << QString(38, QLatin1Char('-'))
             << QStringLiteral("Please provide a description of what you were doing when the error occured.")
             << QString() << QString();
        mail << body;
        *report = mail.join(Crlf) + Crlf;
    }

    QStringList all = head;
    all << body;
    all << QStringLiteral("Current Operation: ") + m_currentOperation;
    return all.join(Crlf) + Crlf;
}

void CErrHandler::Guarded(const std::function<void()>& fn)
{
    CErrHandler& handler = Instance();
    const int depth = handler.Depth();
    try {
        // A normal return skips the unwind, since the called code has popped what it pushed.
        fn();
        return;
    } catch (const CQuarryError& e) {
        handler.HandleError(e);
    } catch (const std::exception& e) {
        handler.HandleError(QuarryErr::InvalidArgument, QString(), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        handler.HandleError(ErrInternal, QString(), QStringLiteral("Internal error"));
    }
    // After any exception the stack is cut back to the depth before the call, dropping the names
    // of procedures the exception left without popping.
    handler.UnwindTo(depth);
}

QString CErrHandler::WritablePath(const QString& folder, const QString& fileName)
{
    QUARRY_PROC("CErrHandler.WritablePath");
    const QFileInfo dir(folder);
    // The folder is used only when it is an existing writable folder and the file is either absent
    // or writable.
    if (!folder.isEmpty() && dir.isDir() && dir.isWritable()) {
        const QString path = QDir(folder).filePath(fileName);
        const QFileInfo file(path);
        if (!file.exists() || file.isWritable())
            return path;
    }
    // An installed program's folder belongs to root: keep our files with the user's data instead.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return QDir(data).filePath(fileName);
}

QString CErrHandler::DefaultLogPath(const QString& programFolder)
{
    QUARRY_PROC("CErrHandler.DefaultLogPath");
    return WritablePath(programFolder, QStringLiteral("error.log"));
}

QString CErrHandler::FormatNumber(qint64 n)
{
    // Zero prints as an empty string, so facts that could not be read leave their line blank.
    if (n == 0)
        return QString();
    const bool negative = n < 0;
    const QString digits = QString::number(negative ? -n : n);
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: 1234567
        // becomes "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return negative ? QLatin1Char('-') + out : out;
}

QString CErrHandler::Label(const QString& name)
{
    // "Error Line" is padded with eight spaces to 18 characters, then ": " is added.
    return name.leftJustified(LabelWidth, QLatin1Char(' ')) + QStringLiteral(": ");
}
