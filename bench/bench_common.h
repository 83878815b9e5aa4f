#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class CDataProvider;
class Database;

// One procedure of the shipped library sources, as the library keeps it.
struct BenchProcedure
{
    QString Name;
    QString Kind; // "Sub", "Function" or "Property"
    QString Code; // CR LF line ends
    bool FromClass = false;
    int Lines = 0;
};

// The reserved words the built-in library is made with.
QStringList BenchReservedWords();
// The text of every .bas and .cls file under data/library, one after the other, with CR LF line ends.
QString BenchLibrarySource();
// Every procedure of those files.
const QList<BenchProcedure>& BenchProcedures();

// Rows written straight into a library file, with ids chosen here so that parents are known without reading back.
class BenchLibraryWriter
{
public:
    explicit BenchLibraryWriter(Database& db);

    qint32 AddCategory(const QString& title);
    // The example and notes are left empty unless given; a given example is stored with its coloured body.
    qint32 AddModule(qint32 categoryID, bool isClass, const QString& title, const QString& example = QString(),
                     const QString& exampleRtf = QString(), const QString& notes = QString());
    // A code row (procedure, member, property or declarations) under a module or class; rtf is its coloured body.
    qint32 AddCode(qint32 parentID, qint32 categoryID, int type, bool declaration, int procType, const QString& title,
                   const QString& code, const QString& rtf, const QString& notes = QString());
    qint32 LastID() const { return m_nextID - 1; }

private:
    struct Memo
    {
        QString code, rtf, example, exampleRtf, notes;
    };
    qint32 Insert(int type, qint32 parentID, bool internalParent, qint32 categoryID, bool internalCategory,
                  bool declaration, int procType, const QString& title, const Memo& memo);

    Database& m_db;
    qint32 m_nextID = 1;
};

// Cold-cache runs: writes every dirty page out and empties the page cache (needs root). False when not allowed.
bool DropPageCache();
// How much of a file is in the page cache now, from 0 to 1: what a run has read of it since the cache was emptied.
double CachedFraction(const QString& path);
// Bytes this process has had read from storage so far (its I/O account), or -1 when the account is not there.
qint64 StorageBytesRead();

// The shape of a generated user library: categories of modules and classes (every third a class), each with a
// declarations section and its procedures, members or properties, all with real code and its coloured body.
struct BenchLibraryShape
{
    int Categories = 20;
    int ModulesPerCategory = 50;
    int ProceduresPerModule = 18;
    // Descriptions, examples and notes on modules and classes, and notes on procedures, as a grown library has.
    bool Documented = false;

    qint64 Rows() const { return Categories + qint64(Categories) * ModulesPerCategory * (2 + ProceduresPerModule); }
};

// The library the tree benchmarks load: 20,020 rows.
BenchLibraryShape TreeLibraryShape();
// A grown user library of 100,040 rows and some 278 MB, like a long-time user's.
BenchLibraryShape LargeLibraryShape();

// Fills an empty library file with rows of that shape, in one transaction. Every run makes the same file.
void BuildBenchUserLibrary(Database& db, const BenchLibraryShape& shape);

// The user library of LargeLibraryShape, made once under the build folder and kept there (delete the folder to make
// it again). Returns its folder, with a trailing separator.
QString LargeUserLibraryFolder();

// Points the settings at the built-in library of the build and the user library in userFolder, and opens them.
std::unique_ptr<CDataProvider> OpenBenchProvider(const QString& userFolder);

// A user library file in a temporary folder, used with the built-in library the build generates. Building it is
// not timed, nor is opening the provider (the keyed file is slow to open on purpose).
class BenchLibrary
{
public:
    BenchLibrary();
    BenchLibrary(const BenchLibrary&) = delete;
    BenchLibrary& operator=(const BenchLibrary&) = delete;

    // Creates the empty user library and returns it open; close it before OpenProvider.
    std::unique_ptr<Database> CreateUserLibrary();
    // Points the settings at the two files and opens them. The provider must go before the application does.
    std::unique_ptr<CDataProvider> OpenProvider() const;
    QString Folder() const { return m_dir.path() + QLatin1Char('/'); }

private:
    QTemporaryDir m_dir;
};
