#include "store/engine/DbEngine.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "store/engine/Database.h"
#include "store/engine/DbConnection.h"
#include "store/engine/PgServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const QString kSource = QStringLiteral("DbEngine.OpenDatabase");

// The rounds that files keyed by earlier builds carry, newest first: SQLCipher's own number was the first.
constexpr int EarlierKeyDerivationRounds[] = {256, 64000};

void KeyWith(sqlite3* db, const QString& password, int rounds = DbEngine::KeyDerivationRounds)
{
    if (password.isEmpty())
        return;
    const QByteArray pw = password.toUtf8();
    sqlite3_key(db, pw.constData(), int(pw.size()));
    // The rounds belong to the key: set after it, before the first read.
    const QByteArray setting = "PRAGMA kdf_iter = " + QByteArray::number(rounds);
    sqlite3_exec(db, setting.constData(), nullptr, nullptr, nullptr);
}

// Read through the connection's lock descriptor: opening and closing the file beside a live connection would drop
// the process's locks on it.
bool HasPlainHeader(const DbConnection& conn)
{
    return FileLock::ReadHead(conn, 16) == QByteArray("SQLite format 3\0", 16);
}

// The first read of a file tells whether the key fits. A plain file, a keyed file and a damaged one fail alike,
// so the file itself is looked at to say which.
[[noreturn]] void FailOpen(const DbConnection& conn, int rc, const QString& path, const QString& password)
{
    sqlite3* db = conn.db;
    const QString file = QDir::toNativeSeparators(path);
    const qint64 size = QFileInfo(path).size();
    if ((rc & 0xff) == SQLITE_NOTADB) {
        if (HasPlainHeader(conn)) {
            if (!password.isEmpty())
                throw CQuarryError(QuarryErr::NotALibrary, kSource,
                                   QStringLiteral("The file '%1' is not a protected code library.").arg(file));
            throw CQuarryError(QuarryErr::Damaged, kSource,
                               QStringLiteral("The file '%1' is damaged and cannot be read.").arg(file));
        }
        if (!password.isEmpty() && size >= 1024 && size % 1024 == 0)
            throw CQuarryError(QuarryErr::WrongPassword, kSource,
                               QStringLiteral("The password for '%1' is not valid.").arg(file));
        if (password.isEmpty() && size >= 1024 && size % 1024 == 0)
            throw CQuarryError(
                QuarryErr::NotALibrary, kSource,
                QStringLiteral("The file '%1' is not a code library that opens without a password.").arg(file));
        throw CQuarryError(QuarryErr::NotALibrary, kSource,
                           QStringLiteral("The file '%1' is not a code library.").arg(file));
    }
    if ((rc & 0xff) == SQLITE_CORRUPT)
        throw CQuarryError(QuarryErr::Damaged, kSource,
                           QStringLiteral("The file '%1' is damaged and cannot be read.").arg(file));
    dbutil::Fail(db, rc, kSource);
}

int RunScalarOnce(sqlite3* db, const char* sql, QString* text);

// The first reads of a file read its schema, which does not wait for another process's commit to end: wait here as
// long as any other read would, so that opening a library while a colleague saves does not fail.
int RunScalar(sqlite3* db, const char* sql, QString* text)
{
    int rc = RunScalarOnce(db, sql, text);
    for (int waited = 0; (rc & 0xff) == SQLITE_BUSY && waited < DbEngine::Instance().BusyTimeoutMs(); waited += 10) {
        sqlite3_sleep(10);
        rc = RunScalarOnce(db, sql, text);
    }
    return rc;
}

int RunScalarOnce(sqlite3* db, const char* sql, QString* text)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            if (text)
                *text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

// SQLITE_CORRUPT when the file does not hold whole pages, or fewer pages than its header counts.
// The file must hold whole pages, and every page its header counts. The count and the file's size are read inside one
// read transaction: no other process can commit in between, so its commit is never taken for damage.
int CheckPageCount(sqlite3* db, const QString& path, const std::function<void()>& probe)
{
    int rc = RunScalar(db, "BEGIN", nullptr);
    if (rc != SQLITE_OK)
        return rc;
    QString pageSize;
    QString pageCount;
    rc = RunScalar(db, "PRAGMA page_size", &pageSize);
    if (rc == SQLITE_OK)
        rc = RunScalar(db, "PRAGMA page_count", &pageCount);
    if (rc == SQLITE_OK && probe)
        probe();
    const qint64 fileSize = QFileInfo(path).size();
    RunScalar(db, "COMMIT", nullptr);
    if (rc != SQLITE_OK)
        return rc;
    const qint64 size = pageSize.toLongLong();
    if (size <= 0 || fileSize % size != 0 || pageCount.toLongLong() * size > fileSize)
        return SQLITE_CORRUPT;
    return SQLITE_OK;
}
} // namespace

DbEngine& DbEngine::Instance()
{
    // Set before the engine's first use. A connection then takes memory for its page cache as pages are read,
    // instead of claiming (and writing across) room for twenty pages of every file it opens up front, which showed
    // in the time to open the libraries at start.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
    Q_UNUSED(configured);
    static DbEngine engine;
    return engine;
}

QString DbEngine::Version() const
{
    QString cipher;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        RunScalar(db, "PRAGMA cipher_version", &cipher);
    sqlite3_close_v2(db);
    return QStringLiteral("SQLCipher %1 (SQLite %2)").arg(cipher, QString::fromLatin1(sqlite3_libversion()));
}

void DbEngine::PrepareCipher()
{
    // No procedure guard: this runs beside the main thread. The algorithms are those of a keyed file: AES-256-CBC
    // for the pages, SHA-1 for their checks and PBKDF2 for the key.
    OPENSSL_init_crypto(0, nullptr);
    EVP_MD_free(EVP_MD_fetch(nullptr, "SHA1", nullptr));
    EVP_CIPHER_free(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr));
    static const unsigned char salt[16] = {};
    unsigned char key[32];
    PKCS5_PBKDF2_HMAC_SHA1("", 0, salt, sizeof salt, 2, sizeof key, key);
}

QString DbEngine::PasswordOf(const QString& connect)
{
    for (const QString& part : connect.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (part.startsWith(QLatin1String("PWD="), Qt::CaseInsensitive))
            return part.mid(4);
    }
    return QString();
}

std::unique_ptr<Database> DbEngine::OpenDatabase(const QString& path, bool exclusive, bool readOnly,
                                                 const QString& connect)
{
    QUARRY_PROC("DbEngine.OpenDatabase");
    if (pgsql::IsServerUrl(path))
        return OpenServerDatabase(path, exclusive, readOnly);
    const QFileInfo info(path);
    const QString file = QDir::toNativeSeparators(info.absoluteFilePath());
    const QByteArray name = QFile::encodeName(path);
    const auto denied = [&]() {
        return CQuarryError(QuarryErr::NoPermission, kSource,
                            QStringLiteral("Could not open '%1': permission denied (you may not read the file or "
                                           "one of the folders above it).")
                                .arg(file));
    };
    if (path.trimmed().isEmpty())
        throw CQuarryError(QuarryErr::PathNotValid, kSource, QStringLiteral("'%1' is not a valid path.").arg(file));
    struct stat st
    {
    };
    if (::stat(name.constData(), &st) != 0) {
        if (errno == EACCES || errno == EPERM)
            throw denied();
        if (!info.absoluteDir().exists())
            throw CQuarryError(QuarryErr::PathNotValid, kSource,
                               QStringLiteral("'%1' is not a valid path: the folder does not exist.").arg(file));
        throw CQuarryError(QuarryErr::FileNotFound, kSource, QStringLiteral("Could not find file '%1'.").arg(file));
    }
    if (S_ISDIR(st.st_mode))
        throw CQuarryError(QuarryErr::PathNotValid, kSource,
                           QStringLiteral("'%1' is not a valid path: it is a folder.").arg(file));
    if (::access(name.constData(), R_OK) != 0 && (errno == EACCES || errno == EPERM))
        throw denied();

    std::unique_ptr<Database> database(new Database());
    DbConnection& c = *database->m_conn;
    c.path = path;
    c.readOnly = readOnly;
    c.exclusive = exclusive;

    // Every open holds a shared lock on the file for as long as it stays open; an exclusive open needs nobody else
    // to have it open at all.
    switch (FileLock::Acquire(c, path, exclusive)) {
    case FileLock::Result::Taken:
        break;
    case FileLock::Result::InUse:
        throw CQuarryError(QuarryErr::InUse, kSource,
                           QStringLiteral("Could not use '%1'; file already in use.").arg(file));
    case FileLock::Result::CantOpen:
        if (errno == EACCES || errno == EPERM)
            throw denied();
        throw CQuarryError(QuarryErr::FileNotFound, kSource, QStringLiteral("Could not open file '%1'.").arg(file));
    }

    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const QString password = PasswordOf(connect);
    // A keyed file of an earlier build took more rounds of key derivation: when the key does not fit, those are
    // tried once each before the password is called wrong.
    int rc = SQLITE_OK;
    for (const int rounds : {KeyDerivationRounds, EarlierKeyDerivationRounds[0], EarlierKeyDerivationRounds[1]}) {
        if (c.db) {
            sqlite3_close_v2(c.db);
            c.db = nullptr;
        }
        rc = sqlite3_open_v2(name.constData(), &c.db, flags, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3* db = c.db;
            c.db = nullptr;
            const QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
            sqlite3_close_v2(db);
            c.Close();
            throw CQuarryError(dbutil::NumberFor(rc), kSource, QStringLiteral("%1: '%2'").arg(msg, file));
        }
        KeyWith(c.db, password, rounds);
        sqlite3_busy_timeout(c.db, m_busyTimeoutMs);
        sqlite3_extended_result_codes(c.db, 0);
        // The first read: the key, the header and the whole schema.
        rc = RunScalar(c.db, "SELECT count(*) FROM sqlite_master", nullptr);
        if (rc != SQLITE_NOTADB || password.isEmpty() || HasPlainHeader(c))
            break;
    }
    // What every open can afford: the file must hold whole pages, and every page its header counts. The rest of the
    // file is read when it is used, and Repair checks all of it.
    if (rc == SQLITE_OK)
        rc = CheckPageCount(c.db, path, m_openProbe);
    if (rc != SQLITE_OK) {
        try {
            FailOpen(c, rc, path, password);
        } catch (...) {
            c.Close();
            throw;
        }
    }
    if (!m_durable)
        RunScalar(c.db, "PRAGMA synchronous = OFF", nullptr);
    return database;
}

std::unique_ptr<Database> DbEngine::CreateDatabase(const QString& path, const QString& connect)
{
    QUARRY_PROC("DbEngine.CreateDatabase");
    if (pgsql::IsServerUrl(path)) {
        // The server's administrator makes the database; a new library is one without tables yet.
        auto db = OpenServerDatabase(path, false, false);
        if (!db->TableNames().isEmpty())
            throw CQuarryError(3204, QStringLiteral("DbEngine.CreateDatabase"),
                               QStringLiteral("Database '%1' already holds tables.").arg(pgsql::Shown(path)));
        return db;
    }
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || info.isDir() || !info.absoluteDir().exists())
        throw CQuarryError(QuarryErr::PathNotValid, QStringLiteral("DbEngine.CreateDatabase"),
                           QStringLiteral("'%1' is not a valid path.").arg(QDir::toNativeSeparators(path)));
    if (info.exists())
        throw CQuarryError(3204, QStringLiteral("DbEngine.CreateDatabase"),
                           QStringLiteral("Database '%1' already exists.").arg(QDir::toNativeSeparators(path)));
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        dbutil::Fail(nullptr, rc, QStringLiteral("DbEngine.CreateDatabase"));
    }
    KeyWith(db, PasswordOf(connect));
    if (!m_durable)
        RunScalar(db, "PRAGMA synchronous = OFF", nullptr);
    // Writing the schema page now makes the file a real (keyed) database on disk.
    const int wrc = RunScalar(db, "PRAGMA user_version = 1", nullptr);
    sqlite3_close_v2(db);
    if (wrc != SQLITE_OK) {
        QFile::remove(path);
        dbutil::Fail(nullptr, wrc, QStringLiteral("DbEngine.CreateDatabase"));
    }
    return OpenDatabase(path, false, false, connect);
}

void DbEngine::CompactDatabase(const QString& source, const QString& destination, const QString& connect)
{
    QUARRY_PROC("DbEngine.CompactDatabase");
    if (pgsql::IsServerUrl(source) || pgsql::IsServerUrl(destination))
        throw CQuarryError(3251, QStringLiteral("DbEngine.CompactDatabase"),
                           QStringLiteral("A library on a server is compacted by the server itself (VACUUM), not "
                                          "copied by Quarry."));
    if (QFileInfo::exists(destination))
        throw CQuarryError(3204, QStringLiteral("DbEngine.CompactDatabase"),
                           QStringLiteral("Database '%1' already exists.").arg(QDir::toNativeSeparators(destination)));
    // Exclusive, so nobody writes while the copy is made; read-write, because the copy is attached through it.
    auto db = OpenDatabase(source, true, false, connect);
    // Files are never created by an open, so the (empty) destination is made first.
    {
        QFile dest(destination);
        if (!dest.open(QIODevice::WriteOnly))
            throw CQuarryError(QuarryErr::PathNotValid, QStringLiteral("DbEngine.CompactDatabase"),
                               QStringLiteral("'%1' is not a valid path.").arg(QDir::toNativeSeparators(destination)));
    }
    // The copy carries the same key as the source (none for a plain file).
    try {
        db->Execute(QStringLiteral("ATTACH DATABASE ? AS compacted KEY ?"), {destination, PasswordOf(connect)});
        if (!PasswordOf(connect).isEmpty())
            db->Execute(QStringLiteral("PRAGMA compacted.kdf_iter = %1").arg(KeyDerivationRounds));
        db->Execute(QStringLiteral("SELECT sqlcipher_export('compacted')"));
        db->Execute(QStringLiteral("DETACH DATABASE compacted"));
    } catch (...) {
        db->Close();
        QFile::remove(destination);
        throw;
    }
    db->Close();
}

void DbEngine::RepairDatabase(const QString& path, const QString& connect)
{
    QUARRY_PROC("DbEngine.RepairDatabase");
    if (pgsql::IsServerUrl(path))
        throw CQuarryError(3251, QStringLiteral("DbEngine.RepairDatabase"),
                           QStringLiteral("A library on a server is checked and repaired by the server's "
                                          "administrator, not by Quarry."));
    const QString password = PasswordOf(connect);
    std::unique_ptr<Database> db;
    try {
        db = OpenDatabase(path, true, false, connect);
        QString check;
        if (RunScalar(db->Handle(), "PRAGMA integrity_check", &check) == SQLITE_OK && check == QLatin1String("ok"))
            return;
    } catch (const CQuarryError& e) {
        if (e.Number() != QuarryErr::Damaged)
            throw;
    }
    if (db)
        db->Close();

    // Rebuild: open without the check, copy the schema and every row that can still be read into a fresh file,
    // then put the fresh file in place of the damaged one.
    const QString rebuilt = path + QStringLiteral(".repair");
    QFile::remove(rebuilt);
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    auto cleanup = [&]() {
        sqlite3_close_v2(src);
        sqlite3_close_v2(dst);
    };
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_open_v2(QFile::encodeName(rebuilt).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        cleanup();
        throw CQuarryError(QuarryErr::Damaged, QStringLiteral("DbEngine.RepairDatabase"),
                           QStringLiteral("The file '%1' cannot be repaired.").arg(QDir::toNativeSeparators(path)));
    }
    KeyWith(src, password);
    KeyWith(dst, password);
    // Keyed by an earlier build, with more rounds of derivation.
    for (const int rounds : EarlierKeyDerivationRounds) {
        if (password.isEmpty() || RunScalar(src, "SELECT count(*) FROM sqlite_master", nullptr) != SQLITE_NOTADB)
            break;
        sqlite3_close_v2(src);
        src = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &src, SQLITE_OPEN_READONLY, nullptr);
        KeyWith(src, password, rounds);
    }
    QList<QPair<QString, QString>> tables;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(src, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND sql IS NOT NULL", -1, &st,
                           nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            tables.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))});
        sqlite3_finalize(st);
    }
    if (tables.isEmpty()) {
        cleanup();
        QFile::remove(rebuilt);
        throw CQuarryError(QuarryErr::Damaged, QStringLiteral("DbEngine.RepairDatabase"),
                           QStringLiteral("The file '%1' cannot be repaired.").arg(QDir::toNativeSeparators(path)));
    }
    sqlite3_exec(dst, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& [name, sql] : tables) {
        if (name.startsWith(QLatin1String("sqlite_")))
            continue;
        sqlite3_exec(dst, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        // Read forwards until the damage, then backwards from the end, so rows on both sides survive.
        for (const char* order : {"ASC", "DESC"}) {
            const QByteArray sel =
                QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid %2").arg(name, QLatin1String(order)).toUtf8();
            sqlite3_stmt* rd = nullptr;
            if (sqlite3_prepare_v2(src, sel.constData(), -1, &rd, nullptr) != SQLITE_OK) {
                sqlite3_finalize(rd);
                continue;
            }
            const int n = sqlite3_column_count(rd);
            QString marks;
            for (int i = 0; i < n; ++i)
                marks += i ? QStringLiteral(",?") : QStringLiteral("?");
            const QByteArray ins = QStringLiteral("INSERT OR IGNORE INTO \"%1\" VALUES (%2)").arg(name, marks).toUtf8();
            sqlite3_stmt* wr = nullptr;
            sqlite3_prepare_v2(dst, ins.constData(), -1, &wr, nullptr);
            while (wr && sqlite3_step(rd) == SQLITE_ROW) {
                for (int i = 0; i < n; ++i)
                    sqlite3_bind_value(wr, i + 1, sqlite3_column_value(rd, i));
                sqlite3_step(wr);
                sqlite3_reset(wr);
            }
            sqlite3_finalize(wr);
            sqlite3_finalize(rd);
        }
    }
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(src, "SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL", -1, &st,
                           nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            sqlite3_exec(dst, reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
    }
    const int rc = sqlite3_exec(dst, "COMMIT", nullptr, nullptr, nullptr);
    cleanup();
    if (rc != SQLITE_OK) {
        QFile::remove(rebuilt);
        throw CQuarryError(QuarryErr::Damaged, QStringLiteral("DbEngine.RepairDatabase"),
                           QStringLiteral("The file '%1' cannot be repaired.").arg(QDir::toNativeSeparators(path)));
    }
    // Put in place in one step, so that the path never names a missing or half-moved file.
    if (std::rename(QFile::encodeName(rebuilt).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(rebuilt);
        throw CQuarryError(
            QuarryErr::PathNotValid, QStringLiteral("DbEngine.RepairDatabase"),
            QStringLiteral("The repaired copy could not take the place of '%1'.").arg(QDir::toNativeSeparators(path)));
    }
}
