/*
 * Shared fixtures for the benchmarks: reading the shipped library sources, writing library rows
 * directly, generating user libraries of a given shape, and probing the page cache and this
 * process's I/O account. The procedures of data/library are parsed once into a static list, and
 * CodePool keys on the addresses of its elements. BuildBenchUserLibrary walks categories, then
 * modules, then procedures, writing each row through BenchLibraryWriter inside one transaction.
 * The builders switch durable writes off and OpenBenchProvider switches them back on, so a
 * provider opened afterwards writes durably.
 */
#include "bench_common.h"

#include "exchange/modVBSource.h"
#include "store/CDataProvider.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"
#include "syntax/CRTFSyntax.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Reads the whole file as UTF-8 and throws with the path when it cannot be opened, so a missing
// source stops the run instead of yielding an empty library.
QString ReadText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}

// Existing CR LF pairs go to LF first so they do not turn into CR CR LF: "a\r\nb\n" becomes
// "a\nb\n", then "a\r\nb\r\n".
QString Crlf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// Sorted, so that every run reads the files in the same order.
QStringList LibraryFiles()
{
    QStringList files;
    const QStringList patterns{QStringLiteral("*.bas"), QStringLiteral("*.cls")};
    // Searches data/library and every folder below it for .bas and .cls files.
    QDirIterator it(QStringLiteral(QUARRY_SOURCE_DIR "/data/library"), patterns, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    // With no files there would be no procedures to build from, so the run stops here and names
    // the folder.
    if (files.isEmpty())
        throw std::runtime_error("no library sources under " QUARRY_SOURCE_DIR "/data/library");
    return files;
}
} // namespace

bool DropPageCache()
{
    ::sync();
    // Writing to this file fails to open without root, and the function then returns false; the
    // sync before it writes dirty pages out so that they can be dropped.
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (!drop.open(QIODevice::WriteOnly))
        return false;
    // Succeeds only when both bytes of the request are written.
    return drop.write("3\n") == 2;
}

double CachedFraction(const QString& path)
{
    // Gives -1 when the file cannot be opened, and also, through the initial fraction, when it is
    // empty or cannot be mapped.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st{};
    double fraction = -1;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        // Mapping reads nothing from the file; mincore then reports, page by page, whether each
        // page is resident.
        void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            const long page = ::sysconf(_SC_PAGESIZE);
            // Rounds up: 10,000 bytes with 4,096-byte pages makes 3 pages, the last one partly
            // used.
            const size_t pages = (size_t(st.st_size) + size_t(page) - 1) / size_t(page);
            std::vector<unsigned char> resident(pages);
            if (::mincore(map, size_t(st.st_size), resident.data()) == 0) {
                size_t in = 0;
                // The low bit of each entry marks a resident page, so with 2 of 3 pages in, the
                // fraction is 0.667.
                for (unsigned char r : resident)
                    in += r & 1;
                fraction = double(in) / double(pages);
            }
            ::munmap(map, size_t(st.st_size));
        }
    }
    ::close(fd);
    return fraction;
}

qint64 StorageBytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // Each line reads "name: value"; mid(11) skips the 11 characters of "read_bytes:". A missing
    // file or line gives -1.
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("read_bytes:"))
            return line.mid(11).trimmed().toLongLong();
    }
    return -1;
}

QStringList BenchReservedWords()
{
    QStringList words;
    const QString text = ReadText(QStringLiteral(QUARRY_SOURCE_DIR "/data/reserved_words.txt"));
    // One word per line; trimming also strips a CR at the line's end, and blank lines are skipped.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString w = line.trimmed();
        if (!w.isEmpty())
            words << w;
    }
    return words;
}

QString BenchLibrarySource()
{
    QString text;
    for (const QString& file : LibraryFiles())
        text += Crlf(ReadText(file));
    return text;
}

const QList<BenchProcedure>& BenchProcedures()
{
    // Built on the first call and kept for the whole process, so references and pointers into the
    // list stay valid.
    static const QList<BenchProcedure> procedures = [] {
        QList<BenchProcedure> list;
        for (const QString& file : LibraryFiles()) {
            const VBSourceFile src = SplitVBSource(ReadText(file));
            // A file counts as a class when the split says so or when its extension is .cls in any
            // case.
            const bool isClass = src.IsClass || file.endsWith(QLatin1String(".cls"), Qt::CaseInsensitive);
            for (const VBProcedure& p : src.Procedures)
                list.append({p.Name, p.Kind, p.Code, isClass, int(p.Code.count(QLatin1Char('\n'))) + 1});
        }
        return list;
    }();
    return procedures;
}

BenchLibraryWriter::BenchLibraryWriter(Database& db) : m_db(db)
{
}

qint32 BenchLibraryWriter::AddCategory(const QString& title)
{
    // A category has -1 as both parent and category, ProcType 0 and no memo text.
    return Insert(ItemType::Category, -1, false, -1, false, false, 0, title, {});
}

qint32 BenchLibraryWriter::AddModule(qint32 categoryID, bool isClass, const QString& title, const QString& example,
                                     const QString& exampleRtf, const QString& notes)
{
    // A module or class sits under its category, which serves as both its parent and its category,
    // with ProcType 1; the memo fields follow Memo's order, and a module has no code.
    return Insert(isClass ? ItemType::Class : ItemType::Module, categoryID, false, categoryID, false, false, 1, title,
                  {QString(), QString(), example, exampleRtf, notes});
}

qint32 BenchLibraryWriter::AddCode(qint32 parentID, qint32 categoryID, int type, bool declaration, int procType,
                                   const QString& title, const QString& code, const QString& rtf, const QString& notes)
{
    return Insert(type, parentID, false, categoryID, false, declaration, procType, title,
                  {code, rtf, QString(), QString(), notes});
}

qint32 BenchLibraryWriter::Insert(int type, qint32 parentID, bool internalParent, qint32 categoryID,
                                  bool internalCategory, bool declaration, int procType, const QString& title,
                                  const Memo& memo)
{
    // The 20 placeholders take the 20 values below in the same order.
    static const QString insert = QStringLiteral(
        "INSERT INTO tblItemDetails (ItemID, Type, ParentID, InternalCodeParent, CategoryID, InternalCategory, "
        "InternalCode, Declaration, ProcType, Title, Description, Code, CodeRTF, Example, ExampleRtf, Notes, "
        "CreatedBy, DateCreated, ReadOnly, AppliesTo) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // A fixed creation time, so that every run writes identical rows.
    static const QDateTime created(QDate(2026, 3, 14), QTime(10, 20, 30, 400));
    // Empty coloured bodies are stored as null rather than as empty text.
    const auto memoValue = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
    // Ids follow call order from 1, so a caller knows a parent's id before writing its children.
    const qint32 id = m_nextID++;
    // The description is always made from the title, as in "What Strings is for."; InternalCode
    // and ReadOnly are always false, and the creator is always "bench".
    m_db.Execute(insert, {id, type, parentID, DbBool(internalParent), categoryID, DbBool(internalCategory), DbFalse,
                          DbBool(declaration), procType, title, QStringLiteral("What %1 is for.").arg(title),
                          NullIfZLS(memo.code), memoValue(memo.rtf), NullIfZLS(memo.example),
                          memoValue(memo.exampleRtf), NullIfZLS(memo.notes), QStringLiteral("bench"), created,
                          DbFalse, QStringLiteral("Visual Basic 6.0")});
    return id;
}

namespace
{
// Real procedures of the shipped sources, modules' under modules and classes' under classes, with their coloured
// bodies made once per distinct procedure.
struct CodePool
{
    QList<const BenchProcedure*> moduleProcs;
    QList<const BenchProcedure*> classProcs;
    QHash<const BenchProcedure*, QString> rtf;

    // Each procedure is coloured once here, and every row that takes that procedure reuses the
    // same body.
    explicit CodePool(CRTFSyntax& syntax)
    {
        for (const BenchProcedure& p : BenchProcedures()) {
            (p.FromClass ? classProcs : moduleProcs).append(&p);
            rtf.insert(&p, syntax.GenerateBody(p.Code));
        }
        // Modules and classes each take procedures by an index modulo their own list's size, so
        // both lists must hold something.
        if (moduleProcs.isEmpty() || classProcs.isEmpty())
            throw std::runtime_error("the library sources lack modules or classes");
    }
};

const char* const CategoryNames[] = {
    "Strings",  "Files",    "Math",     "Dates",     "Collections", "Settings", "Registry",
    "Windows",  "Forms",    "Controls", "Graphics",  "Printing",    "Network",  "Database",
    "Sound",    "Security", "Errors",   "Debugging", "Clipboard",   "Shell"};
// Taken from the array's size, so names can be added without any other change.
constexpr int CategoryNameCount = int(sizeof(CategoryNames) / sizeof(CategoryNames[0]));

// Notes as people write them: a few lines of plain text.
QString NotesFor(const QString& title)
{
    // The same three lines for every item; only the title changes.
    return QStringLiteral("%1 was written for the order entry project and has been used in every release since.\r\n"
                          "Check the return value: an empty result means the input could not be read.\r\n"
                          "Changed 2019: no longer raises an error for a missing file; returns False instead.\r\n")
        .arg(title);
}
} // namespace

BenchLibraryShape TreeLibraryShape()
{
    // The defaults: 20 + 20 × 50 × (2 + 18) = 20,020 rows, with no documentation.
    return BenchLibraryShape{};
}

BenchLibraryShape LargeLibraryShape()
{
    BenchLibraryShape shape;
    // 40 + 40 × 125 × (2 + 18) = 100,040 rows: each module adds itself, a declarations row and 18
    // procedures.
    shape.Categories = 40;
    shape.ModulesPerCategory = 125;
    shape.ProceduresPerModule = 18;
    shape.Documented = true;
    return shape;
}

void BuildBenchUserLibrary(Database& db, const BenchLibraryShape& shape)
{
    CRTFSyntax syntax(BenchReservedWords());
    const CodePool pool(syntax);
    const QString declarations = QStringLiteral("Option Explicit\r\n\r\nPrivate m_lngCount As Long\r\n");
    // Every module gets the same declarations section, coloured just once.
    const QString declarationsRtf = syntax.GenerateBody(declarations);

    BenchLibraryWriter writer(db);
    db.BeginTrans();
    // next runs across all modules, so procedures cycle through the pool instead of each module
    // starting again from its first entry.
    int next = 0;
    // With 125 modules the numbers need three digits, as in "modStrings001" to "modStrings125";
    // with 50, two.
    const int digits = shape.ModulesPerCategory >= 100 ? 3 : 2;
    for (int c = 0; c < shape.Categories; ++c) {
        QString category = QString::fromLatin1(CategoryNames[c % CategoryNameCount]);
        // After the 20 names, they repeat with a number added: category 25 becomes "Settings2",
        // while category 5 is "Settings".
        if (c >= CategoryNameCount)
            category += QString::number(c / CategoryNameCount + 1);
        const qint32 categoryID = writer.AddCategory(category);
        for (int m = 0; m < shape.ModulesPerCategory; ++m) {
            // A third of them classes, as in the shipped library.
            const bool isClass = m % 3 == 2;
            const QString title = (isClass ? QStringLiteral("C") : QStringLiteral("mod")) + category +
                                  QString::number(m + 1).rightJustified(digits, QLatin1Char('0'));
            const QList<const BenchProcedure*>& procs = isClass ? pool.classProcs : pool.moduleProcs;
            // The example of a module is the use of one of its procedures.
            const BenchProcedure* sample = procs.at(next % procs.size());
            // sample is taken at next before the procedure loop moves it, so the example is the
            // same procedure the module's first row gets.
            const qint32 moduleID = shape.Documented ? writer.AddModule(categoryID, isClass, title, sample->Code,
                                                                        pool.rtf.value(sample), NotesFor(title))
                                                     : writer.AddModule(categoryID, isClass, title);
            // The declarations row: declaration true, ProcType 0, and Member in a class or
            // Procedure in a module.
            writer.AddCode(moduleID, categoryID, isClass ? ItemType::Member : ItemType::Procedure, true, 0,
                           QStringLiteral("(Declarations)"), declarations, declarationsRtf);
            for (int p = 0; p < shape.ProceduresPerModule; ++p, ++next) {
                const BenchProcedure* proc = procs.at(next % procs.size());
                const bool property = proc->Kind == QLatin1String("Property");
                const int type = !isClass ? ItemType::Procedure : (property ? ItemType::Property : ItemType::Member);
                // A module's procedures get ProcType 1, a class's properties 1 and its other
                // members 2.
                const int procType = isClass && !property ? 2 : 1;
                // Names repeat across modules but never within one.
                const QString name = proc->Name + QString::number(p + 1);
                writer.AddCode(moduleID, categoryID, type, false, procType, name, proc->Code, pool.rtf.value(proc),
                               shape.Documented ? NotesFor(name) : QString());
            }
        }
    }
    db.CommitTrans();
}

QString LargeUserLibraryFolder()
{
    // Runs at most once per process; an existing file is reused without its contents being
    // checked.
    static const QString folder = [] {
        const QString dir = QStringLiteral(QUARRY_BINARY_DIR "/bench/library100k/");
        if (QFile::exists(dir + UCDBFileName))
            return dir;
        QDir().mkpath(dir);
        // Made under another name and renamed when complete, so that a broken run leaves no half library behind.
        const QString partial = dir + UCDBFileName + QStringLiteral(".partial");
        // Removes anything left over from an earlier broken run.
        QFile::remove(partial);
        // Durable writes are off while building; OpenBenchProvider turns them back on.
        DbEngine::Instance().SetDurableWrites(false);
        {
            auto db = DbEngine::Instance().CreateDatabase(partial);
            CreateLibrarySchema(*db);
            BuildBenchUserLibrary(*db, LargeLibraryShape());
            // The database is closed within this scope, before the rename, so the renamed file is
            // complete.
            db->Close();
        }
        // If this throws, the static is left uninitialised, and the next call tries to build
        // again.
        if (!QFile::rename(partial, dir + UCDBFileName))
            throw std::runtime_error("cannot put the large user library in place under " + dir.toStdString());
        return dir;
    }();
    return folder;
}

BenchLibrary::BenchLibrary()
{
    // Throws when the temporary folder could not be made.
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
}

std::unique_ptr<Database> BenchLibrary::CreateUserLibrary()
{
    // The fixture is thrown away after the run: nothing is gained by waiting for the disk.
    DbEngine::Instance().SetDurableWrites(false);
    auto db = DbEngine::Instance().CreateDatabase(m_dir.path() + QLatin1Char('/') + UCDBFileName);
    CreateLibrarySchema(*db);
    return db;
}

std::unique_ptr<CDataProvider> OpenBenchProvider(const QString& userFolder)
{
    // The built-in library is the real one the build generates; it is only read.
    SetICDBPath(QStringLiteral(QUARRY_BINARY_DIR "/"));
    SetUCDBPath(userFolder);
    // Turns durable writes back on after the builders switched them off.
    DbEngine::Instance().SetDurableWrites(true);
    return std::make_unique<CDataProvider>();
}

std::unique_ptr<CDataProvider> BenchLibrary::OpenProvider() const
{
    // Folder() ends with a separator, as LargeUserLibraryFolder's result does.
    return OpenBenchProvider(Folder());
}
