// Builds the built-in library file from the readable sources under data/ (one folder per category holding
// ordinary .bas/.cls files and a category.json with descriptions, examples, notes and the references and components
// that code cannot show), and an empty user library when there is none yet. Dependencies between items are read
// from the code itself.
#include "app/CQuarryError.h"
#include "exchange/modVBIdentifiers.h"
#include "exchange/modVBSource.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"
#include "syntax/CRTFSyntax.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTextStream>
#include <cstdio>

namespace
{
// Written into tblVersion as the version of the last applied update.
const QString LibraryVersion = QStringLiteral("6.0.1");
// Used as the creation date of every item and as the release date in tblVersion.
const QDateTime ReleaseDate(QDate(2026, 12, 1), QTime(9, 0, 0));

// Ends the whole tool with exit status 1. Every error path in this file goes through here, so the
// caller never sees a half-built result.
[[noreturn]] void Die(const QString& message)
{
    std::fprintf(stderr, "mkcodebase: %s\n", qPrintable(message));
    std::exit(1);
}

// A file that cannot be opened is fatal. Content is read as UTF-8.
QString ReadText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        Die(QStringLiteral("cannot read %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

// Normalises all line ends to CRLF. CRLF is first reduced to LF so that it is not doubled. For
// example, "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
QString Crlf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// One item of the library as it will be inserted. Categories, modules, classes, declarations
// sections and procedures all use this one shape.
struct Row
{
    // Stays 0 until AssignIds gives each row its final id.
    qint32 id = 0;
    int type = 0;
    // Holds a row position into m_rows while loading. AssignIds replaces it with the parent's id,
    // or -1 for a category.
    qint32 parent = -1;
    bool internalParent = false;
    // A row position until AssignIds, then a category id. Categories end up with -1.
    qint32 category = -1;
    // True only for a module's or class's "(Declarations)" row.
    bool declaration = false;
    // Set to 0 for declarations, 2 for non-property class members and 1 for everything else.
    int procType = 0;
    QString title, description, code, example, notes;
    QStringList depends;     // "Module.Procedure" from the manifest
    QStringList references;  // other dependencies
    // An id asked for in category.json. 0 means none, and AssignIds then picks one.
    qint32 wantedId = 0;
    int module = -1;         // index into the builder's modules, for code items
    VBNameScan names;        // what the code declares and uses
    QList<int> needs;        // rows this code uses directly
    QList<int> dependencies; // rows written as its dependencies: everything it needs, directly or not
};

// The names one class or module makes known, each mapped to the row that declares it.
struct ModuleNames
{
    // The module or class title as written, used in error messages.
    QString title;
    bool isClass = false;
    // Row position of the declarations section, or -1 when the source has none.
    int declarationsRow = -1;
    QMap<QString, bool> declared;  // declarations section: name -> Public
    QMap<QString, int> procedures; // procedure name -> row
    // Lower-case names of procedures whose first declared name is public, or which declare none.
    QSet<QString> publicProcedures;
};

// The calls go in this order: Load, DeriveDependencies, AssignIds, Write. Until AssignIds runs,
// rows refer to each other by position in m_rows.
class Builder
{
public:
    explicit Builder(QString source) : m_source(std::move(source)) {}

    // Loads every category first, then each category's modules. All category rows therefore get
    // the lowest positions and are numbered first by AssignIds.
    void Load()
    {
        QDir lib(m_source + QStringLiteral("/library"));
        // Folders are sorted by name, so category order does not depend on the file system.
        const QStringList folders = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (folders.isEmpty())
            Die(QStringLiteral("no category folders under %1").arg(lib.path()));
        // Categories come first so that their numbers are small; then each category's modules and their items.
        QList<QPair<int, QJsonObject>> categories;
        for (const QString& folder : folders) {
            const QString manifest = lib.filePath(folder + QStringLiteral("/category.json"));
            QJsonParseError err{};
            const auto doc = QJsonDocument::fromJson(ReadText(manifest).toUtf8(), &err);
            if (doc.isNull())
                Die(QStringLiteral("%1: %2").arg(manifest, err.errorString()));
            Row cat;
            cat.type = ItemType::Category;
            cat.title = doc.object().value(QStringLiteral("title")).toString();
            cat.description = doc.object().value(QStringLiteral("description")).toString();
            cat.notes = Crlf(doc.object().value(QStringLiteral("notes")).toString());
            m_rows.append(cat);
            // Keeps the category's row position with its parsed manifest so that LoadCategory can
            // attach modules to it.
            categories.append({int(m_rows.size()) - 1, doc.object()});
            m_folders.append(lib.filePath(folder));
        }
        // m_folders was appended in the same loop as categories, so index c names the same
        // category in both.
        for (int c = 0; c < categories.size(); ++c)
            LoadCategory(categories.at(c).first, categories.at(c).second, m_folders.at(c));
    }

    // Requested ids are reserved first, and asking for one id twice is fatal. The remaining rows,
    // in row order, take the lowest free numbers. For example, with rows asking for 2 and 3 and
    // three rows asking for nothing, those three get 1, 4 and 5.
    void AssignIds()
    {
        QSet<qint32> reserved;
        for (const Row& r : m_rows)
            if (r.wantedId > 0) {
                if (reserved.contains(r.wantedId))
                    Die(QStringLiteral("id %1 is asked for twice").arg(r.wantedId));
                reserved.insert(r.wantedId);
            }
        qint32 next = 1;
        for (Row& r : m_rows) {
            if (r.wantedId > 0) {
                r.id = r.wantedId;
                continue;
            }
            while (reserved.contains(next))
                ++next;
            r.id = next++;
        }
        // Parents were recorded as row positions; turn them into ids.
        for (Row& r : m_rows) {
            if (r.type == ItemType::Category) {
                r.parent = -1;
                r.category = -1;
            } else {
                r.parent = m_rows.at(r.parent).id;
                r.category = m_rows.at(r.category).id;
            }
        }
    }

    // Replaces any file at the path. Builds the schema and inserts all rows inside one transaction
    // that is committed at the end.
    void Write(const QString& path, const QString& password, const QStringList& reservedWords)
    {
        QFile::remove(path);
        // Keyed with the engine's few rounds of key derivation: the password ships with the program, so slow
        // derivation would only cost every start of it.
        auto db = DbEngine::Instance().CreateDatabase(path, QStringLiteral(";PWD=") + password);
        CreateLibrarySchema(*db);
        db->BeginTrans();
        const QString insert = QStringLiteral(
            "INSERT INTO tblItemDetails (ItemID, Type, ParentID, InternalCodeParent, CategoryID, InternalCategory, "
            "InternalCode, Declaration, ProcType, Title, Description, Code, CodeRTF, Example, ExampleRtf, Notes, "
            "CreatedBy, ModifiedBy, DateCreated, DateModified, ReadOnly, AppliesTo) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // The coloured bodies are made here once, as the program makes them whenever it writes code.
        CRTFSyntax syntax(reservedWords);
        // Categories are marked as not having an internal parent or category, while every other
        // item is. The coloured column stays NULL when there is no code or example to colour.
        for (const Row& r : m_rows) {
            const bool isCategory = r.type == ItemType::Category;
            db->Execute(insert, {r.id, r.type, r.parent, DbBool(!isCategory), r.category, DbBool(!isCategory),
                                 DbTrue, DbBool(r.declaration), r.procType, NullIfZLS(r.title),
                                 NullIfZLS(r.description), NullIfZLS(r.code),
                                 r.code.isEmpty() ? QVariant() : QVariant(syntax.GenerateBody(r.code)),
                                 NullIfZLS(r.example),
                                 r.example.isEmpty() ? QVariant() : QVariant(syntax.GenerateBody(r.example)),
                                 NullIfZLS(r.notes), QStringLiteral("Adlar"), QVariant(), ReleaseDate,
                                 QVariant(), DbTrue, QStringLiteral("Visual Basic 5.0, 6.0")});
        }
        for (const Row& r : m_rows) {
            // Dependencies are still row positions here and are turned into ids through m_rows.
            // Each insert is counted for the summary line.
            for (const int target : r.dependencies) {
                db->Execute(QStringLiteral("INSERT INTO tblDependencies (ItemID, DependencyID, InternalDependency) "
                                           "VALUES (?, ?, ?)"),
                            {r.id, m_rows.at(target).id, DbTrue});
                ++m_dependencyRows;
            }
            for (const QString& ref : r.references)
                db->Execute(QStringLiteral("INSERT INTO tblOtherDependencies (ItemID, Dependency) VALUES (?, ?)"),
                            {r.id, ref});
        }
        // OR IGNORE keeps a word listed twice in the file from failing the build.
        for (const QString& word : reservedWords)
            db->Execute(QStringLiteral("INSERT OR IGNORE INTO tblReservedWords (ReservedWord) VALUES (?)"), {word});
        // The single version row always has key 1.
        db->Execute(QStringLiteral("INSERT INTO tblVersion (TheKey, VersionOfLastAppliedUpdate, "
                                   "ReleaseDateOfLastAppliedUpdate) VALUES (1, ?, ?)"),
                    {LibraryVersion, ReleaseDate});
        db->CommitTrans();
        db->Close();
    }

    // Declarations sections are left out. A module's "(Declarations)" row therefore does not count
    // as a procedure, nor a class's as a member.
    int Count(int type) const
    {
        int n = 0;
        for (const Row& r : m_rows)
            n += (r.type == type && !r.declaration) ? 1 : 0;
        return n;
    }

    int DependencyRows() const { return m_dependencyRows; }

    // Dependencies come from the code: every name a procedure uses that a declarations section declares, or that
    // is another procedure of the library, makes that section or procedure a dependency. Export copies the listed
    // items without looking at their own dependencies, so each item lists everything it needs, directly or not.
    void DeriveDependencies()
    {
        for (int i = 0; i < m_rows.size(); ++i) {
            Row& r = m_rows[i];
            // Only declarations and procedure rows have a module index. Category, module and class
            // rows are skipped.
            if (r.module < 0)
                continue;
            // Drops -1 (a name not from the library), the row itself and repeats, so needs lists
            // each row at most once.
            auto need = [&](int target) {
                if (target >= 0 && target != i && !r.needs.contains(target))
                    r.needs.append(target);
            };
            for (const QString& name : r.names.Uses)
                need(Resolve(name, r.module, r.title));
            // A qualified use such as Module.Name resolves only when the left side is a known
            // module or class title. Private names count only when the qualifier is the row's own
            // module.
            for (const auto& [left, right] : r.names.Qualified) {
                const auto m = m_moduleByName.constFind(left);
                if (m != m_moduleByName.constEnd())
                    need(ResolveIn(*m, right, *m == r.module));
            }
            // Manifest dependencies are looked up as lower-case "module.procedure". Class
            // procedures are not in that map, so naming one here is fatal.
            for (const QString& dep : r.depends) {
                const int target = m_procedureRows.value(dep.toLower(), -1);
                if (target < 0)
                    Die(QStringLiteral("%1 depends on %2, which is not in the library").arg(r.title, dep));
                need(target);
            }
        }
        for (int i = 0; i < m_rows.size(); ++i) {
            Row& r = m_rows[i];
            // A declarations section has no dependencies of its own, and what a class or module needs is listed at
            // its procedures.
            if (r.module < 0 || r.declaration)
                continue;
            QList<int> order;
            // The row itself starts as seen, so a cycle leading back to it ends there.
            QSet<int> seen{i};
            Collect(i, seen, order);
            // Only items of modules can be listed; a class's own declarations and members go with the class.
            for (const bool declarations : {true, false})
                for (const int target : order)
                    if (m_rows.at(target).type == ItemType::Procedure && m_rows.at(target).declaration == declarations)
                        r.dependencies.append(target);
        }
    }

private:
    // For each module the manifest names, splits the source file. It adds a module or class row, a
    // declarations row when the declarations are not blank, and one row per procedure. Every
    // procedure must have a manifest entry, and every manifest entry must match a procedure.
    void LoadCategory(int catRow, const QJsonObject& manifest, const QString& folder)
    {
        const QJsonArray modules = manifest.value(QStringLiteral("modules")).toArray();
        for (const QJsonValue& mv : modules) {
            const QJsonObject m = mv.toObject();
            const QString file = m.value(QStringLiteral("file")).toString();
            const VBSourceFile src = SplitVBSource(ReadText(folder + QLatin1Char('/') + file));
            // The file counts as a class if the parser says so or its name ends in .cls.
            const bool isClass = src.IsClass || file.endsWith(QLatin1String(".cls"), Qt::CaseInsensitive);
            Row mod;
            mod.type = isClass ? ItemType::Class : ItemType::Module;
            mod.parent = catRow;
            mod.category = catRow;
            // Without a declared name, the file name minus its last extension is used: "a.b.bas"
            // gives "a.b".
            mod.title = src.Name.isEmpty() ? QFileInfo(file).completeBaseName() : src.Name;
            mod.description = m.value(QStringLiteral("description")).toString();
            mod.notes = Crlf(m.value(QStringLiteral("notes")).toString());
            mod.example = Crlf(m.value(QStringLiteral("example")).toString());
            mod.procType = 1;
            m_rows.append(mod);
            const int modRow = int(m_rows.size()) - 1;
            const int moduleIndex = int(m_modules.size());
            m_modules.append(ModuleNames{mod.title, isClass, -1, {}, {}, {}});
            // The reference stays valid for this iteration because m_modules is appended to only
            // at the start of the next one.
            ModuleNames& names = m_modules.last();
            // Titles are unique across all categories, compared without case. A clash is fatal.
            if (m_moduleByName.contains(mod.title.toLower()))
                Die(QStringLiteral("%1/%2: a module or class named %3 is there already").arg(folder, file, mod.title));
            m_moduleByName.insert(mod.title.toLower(), moduleIndex);

            if (!src.Declarations.trimmed().isEmpty()) {
                Row decl;
                // A declarations section is a Procedure in a module and a Member in a class, which
                // decides whether DeriveDependencies can list it.
                decl.type = isClass ? ItemType::Member : ItemType::Procedure;
                decl.parent = modRow;
                decl.category = catRow;
                decl.declaration = true;
                decl.title = QStringLiteral("(Declarations)");
                decl.description = QStringLiteral("Declarations of %1").arg(mod.title);
                decl.code = src.Declarations;
                decl.procType = 0;
                decl.module = moduleIndex;
                decl.names = ScanVBDeclarations(decl.code);
                m_rows.append(decl);
                names.declarationsRow = int(m_rows.size()) - 1;
                for (const VBDeclaredName& d : decl.names.Declared)
                    names.declared.insert(d.Name, d.IsPublic);
            }
            const QJsonObject procs = m.value(QStringLiteral("procedures")).toObject();
            for (const VBProcedure& p : src.Procedures) {
                // Manifest entries are matched by the exact procedure name, with case. The lookup
                // maps below are lower case.
                const QJsonObject meta = procs.value(p.Name).toObject();
                if (meta.isEmpty())
                    Die(QStringLiteral("%1/%2: %3 has no entry in category.json").arg(folder, file, p.Name));
                Row r;
                const bool isProperty = p.Kind == QLatin1String("Property");
                r.type = !isClass ? ItemType::Procedure : (isProperty ? ItemType::Property : ItemType::Member);
                r.parent = modRow;
                r.category = catRow;
                r.title = p.Name;
                r.code = p.Code;
                r.description = meta.value(QStringLiteral("description")).toString();
                r.example = Crlf(meta.value(QStringLiteral("example")).toString());
                r.notes = Crlf(meta.value(QStringLiteral("notes")).toString());
                r.procType = isClass && !isProperty ? 2 : 1;
                // Yields 0 when "id" is absent, leaving the choice to AssignIds.
                r.wantedId = meta.value(QStringLiteral("id")).toInt(0);
                for (const QJsonValue& d : meta.value(QStringLiteral("depends")).toArray())
                    r.depends << d.toString();
                for (const QJsonValue& d : meta.value(QStringLiteral("references")).toArray())
                    r.references << d.toString();
                r.module = moduleIndex;
                r.names = ScanVBProcedure(r.code);
                // A procedure counts as public unless the first name its code declares is not
                // public.
                const bool isPublic = r.names.Declared.isEmpty() || r.names.Declared.first().IsPublic;
                m_rows.append(r);
                const int row = int(m_rows.size()) - 1;
                names.procedures.insert(p.Name.toLower(), row);
                if (isPublic)
                    names.publicProcedures.insert(p.Name.toLower());
                // Only module procedures can be named in a manifest's "depends".
                if (!isClass)
                    m_procedureRows.insert((mod.title + QLatin1Char('.') + p.Name).toLower(), row);
            }
            // The reverse check: a manifest key with no procedure of exactly that name in the file
            // is fatal.
            for (auto it = procs.constBegin(); it != procs.constEnd(); ++it) {
                bool found = false;
                for (const VBProcedure& p : src.Procedures)
                    found = found || p.Name == it.key();
                if (!found)
                    Die(QStringLiteral("%1/%2: category.json names %3, which the file lacks").arg(folder, file, it.key()));
            }
        }
    }

    // Every row that `row` needs, directly or through others, those needed first.
    void Collect(int row, QSet<int>& seen, QList<int>& order) const
    {
        // Depth-first. A row is appended only after everything it needs, and the shared seen set
        // keeps each row to one entry.
        for (const int next : m_rows.at(row).needs) {
            if (seen.contains(next))
                continue;
            seen.insert(next);
            Collect(next, seen, order);
            order.append(next);
        }
    }

    // The row declaring `name` inside one class or module, or -1; `inside` says whether private names count.
    int ResolveIn(int module, const QString& name, bool inside) const
    {
        // Procedure names are tried before names from the declarations section. Private ones count
        // only when inside is true.
        const ModuleNames& m = m_modules.at(module);
        if (const auto p = m.procedures.constFind(name); p != m.procedures.constEnd())
            return (inside || m.publicProcedures.contains(name)) ? *p : -1;
        if (const auto d = m.declared.constFind(name); d != m.declared.constEnd())
            return (inside || *d) ? m.declarationsRow : -1;
        return -1;
    }

    // The row a name used in `module` stands for: the module's own names hide those of other modules, and the
    // public names of modules are seen everywhere. -1 for a name from outside the library.
    int Resolve(const QString& name, int module, const QString& user) const
    {
        // The using module's own names, private ones included, win over any other module's.
        const int own = ResolveIn(module, name, true);
        if (own >= 0)
            return own;
        int found = -1;
        for (int m = 0; m < m_modules.size(); ++m) {
            // Classes are skipped. Their names are found only through a qualified use.
            if (m == module || m_modules.at(m).isClass)
                continue;
            const int row = ResolveIn(m, name, false);
            if (row < 0)
                continue;
            // The same public name in two modules is fatal. For example, if modules M1 and M2 both
            // make Foo public and M3 uses Foo unqualified, the build stops.
            if (found >= 0)
                Die(QStringLiteral("%1.%2 uses %3, which both %4 and %5 make public")
                        .arg(m_modules.at(module).title, user, name, m_modules.at(m_rows.at(found).module).title,
                             m_modules.at(m).title));
            found = row;
        }
        return found;
    }

    QString m_source;
    // Folder paths in category order.
    QStringList m_folders;
    QList<Row> m_rows;
    QList<ModuleNames> m_modules;
    // Lower-case module or class title to its index in m_modules.
    QMap<QString, int> m_moduleByName;
    // Lower-case "module.procedure" to the procedure's row, for module procedures only.
    QMap<QString, int> m_procedureRows;
    int m_dependencyRows = 0;
};

// One word per line. Trimming also removes the CR of CRLF files, and blank lines are dropped.
QStringList ReadReservedWords(const QString& path)
{
    QStringList words;
    for (const QString& line : ReadText(path).split(QLatin1Char('\n'))) {
        const QString w = line.trimmed();
        if (!w.isEmpty())
            words << w;
    }
    return words;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString source;
    QString out;
    // Used unless --password is given.
    QString password = QStringLiteral("58KM");
    bool userOnly = false;
    const QStringList args = app.arguments();
    // An unknown argument, or an option missing its value, prints the usage and exits.
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--source") && i + 1 < args.size())
            source = args.at(++i);
        else if (args.at(i) == QLatin1String("--out") && i + 1 < args.size())
            out = args.at(++i);
        else if (args.at(i) == QLatin1String("--password") && i + 1 < args.size())
            password = args.at(++i);
        else if (args.at(i) == QLatin1String("--user-only"))
            userOnly = true;
        else
            Die(QStringLiteral("usage: mkcodebase [--user-only] --source DATA --out FOLDER [--password PWD]"));
    }
    // --source may be left out only together with --user-only.
    if (out.isEmpty() || (source.isEmpty() && !userOnly))
        Die(QStringLiteral("usage: mkcodebase [--user-only] --source DATA --out FOLDER [--password PWD]"));
    // Errors thrown by the database engine end the tool with their description and number.
    try {
        QDir().mkpath(out);
        if (!userOnly) {
            Builder builder(source);
            builder.Load();
            // Needs the rows and module names that Load built.
            builder.DeriveDependencies();
            builder.AssignIds();
            // The library is built under a ".new" name. Since every failure inside Write exits
            // before the steps below, a build that dies leaves the previous file in place.
            const QString tmp = out + QStringLiteral("/") + ICDBFileName + QStringLiteral(".new");
            builder.Write(tmp, password, ReadReservedWords(source + QStringLiteral("/reserved_words.txt")));
            // QFile::rename does not overwrite an existing file, hence the removal first.
            QFile::remove(out + QStringLiteral("/") + ICDBFileName);
            if (!QFile::rename(tmp, out + QStringLiteral("/") + ICDBFileName))
                Die(QStringLiteral("cannot put %1 in place").arg(ICDBFileName));
            std::printf("mkcodebase: %s: %d categories, %d modules, %d classes, %d procedures, %d members, "
                        "%d properties, %d dependencies\n",
                        qPrintable(ICDBFileName), builder.Count(ItemType::Category), builder.Count(ItemType::Module),
                        builder.Count(ItemType::Class), builder.Count(ItemType::Procedure),
                        builder.Count(ItemType::Member), builder.Count(ItemType::Property), builder.DependencyRows());
        }
        // The user's own library is never overwritten.
        const QString user = out + QStringLiteral("/") + UCDBFileName;
        // Only an absent user library is created, with the schema and no password.
        if (!QFile::exists(user)) {
            auto db = DbEngine::Instance().CreateDatabase(user);
            CreateLibrarySchema(*db);
            db->Close();
            std::printf("mkcodebase: created an empty %s\n", qPrintable(UCDBFileName));
        }
    } catch (const CQuarryError& e) {
        // Reports the engine's error number after its description.
        Die(QStringLiteral("%1 (%2)").arg(e.Description()).arg(e.Number()));
    }
    return 0;
}
