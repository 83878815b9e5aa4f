#include "bench_common.h"

#include "exchange/modVBSource.h"
#include "store/CDataProvider.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <stdexcept>

namespace
{
QString ReadText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}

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
    QDirIterator it(QStringLiteral(QUARRY_SOURCE_DIR "/data/library"), patterns, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    if (files.isEmpty())
        throw std::runtime_error("no library sources under " QUARRY_SOURCE_DIR "/data/library");
    return files;
}
} // namespace

QStringList BenchReservedWords()
{
    QStringList words;
    const QString text = ReadText(QStringLiteral(QUARRY_SOURCE_DIR "/data/reserved_words.txt"));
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
    static const QList<BenchProcedure> procedures = [] {
        QList<BenchProcedure> list;
        for (const QString& file : LibraryFiles()) {
            const VBSourceFile src = SplitVBSource(ReadText(file));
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
    return Insert(ItemType::Category, -1, false, -1, false, false, 0, title, QString(), QString());
}

qint32 BenchLibraryWriter::AddModule(qint32 categoryID, bool isClass, const QString& title)
{
    return Insert(isClass ? ItemType::Class : ItemType::Module, categoryID, false, categoryID, false, false, 1, title,
                  QString(), QString());
}

qint32 BenchLibraryWriter::AddCode(qint32 parentID, qint32 categoryID, int type, bool declaration, int procType,
                                   const QString& title, const QString& code, const QString& rtf)
{
    return Insert(type, parentID, false, categoryID, false, declaration, procType, title, code, rtf);
}

qint32 BenchLibraryWriter::Insert(int type, qint32 parentID, bool internalParent, qint32 categoryID,
                                  bool internalCategory, bool declaration, int procType, const QString& title,
                                  const QString& code, const QString& rtf)
{
    static const QString insert = QStringLiteral(
        "INSERT INTO tblItemDetails (ItemID, Type, ParentID, InternalCodeParent, CategoryID, InternalCategory, "
        "InternalCode, Declaration, ProcType, Title, Description, Code, CodeRTF, CreatedBy, DateCreated, ReadOnly, "
        "AppliesTo) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    static const QDateTime created(QDate(2026, 3, 14), QTime(10, 20, 30, 400));
    const qint32 id = m_nextID++;
    m_db.Execute(insert, {id, type, parentID, DbBool(internalParent), categoryID, DbBool(internalCategory), DbFalse,
                          DbBool(declaration), procType, title, QStringLiteral("What %1 is for.").arg(title),
                          NullIfZLS(code), rtf.isEmpty() ? QVariant() : QVariant(rtf), QStringLiteral("bench"),
                          created, DbFalse, QStringLiteral("Visual Basic 6.0")});
    return id;
}

BenchLibrary::BenchLibrary()
{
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

std::unique_ptr<CDataProvider> BenchLibrary::OpenProvider() const
{
    // The built-in library is the real one the build generates; it is only read.
    SetICDBPath(QStringLiteral(QUARRY_BINARY_DIR "/"));
    SetUCDBPath(m_dir.path() + QLatin1Char('/'));
    DbEngine::Instance().SetDurableWrites(true);
    return std::make_unique<CDataProvider>();
}
