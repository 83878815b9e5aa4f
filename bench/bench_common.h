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
    qint32 AddModule(qint32 categoryID, bool isClass, const QString& title);
    // A code row (procedure, member, property or declarations) under a module or class; rtf is its coloured body.
    qint32 AddCode(qint32 parentID, qint32 categoryID, int type, bool declaration, int procType, const QString& title,
                   const QString& code, const QString& rtf);
    qint32 LastID() const { return m_nextID - 1; }

private:
    qint32 Insert(int type, qint32 parentID, bool internalParent, qint32 categoryID, bool internalCategory,
                  bool declaration, int procType, const QString& title, const QString& code, const QString& rtf);

    Database& m_db;
    qint32 m_nextID = 1;
};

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

private:
    QTemporaryDir m_dir;
};
