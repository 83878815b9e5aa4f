/*
 * Manages one open library's handles, a per-process lock on each library file, errors, statements
 * and stored dates. FileLock keeps a mutex-guarded table, keyed by device and inode, of one
 * descriptor and holder count per file; a connection's holdsLock, lockDev and lockIno tie it to
 * its entry, and Close releases that entry only after the engine and server handles are gone. Fail
 * turns engine result codes into error numbers, looking at the file and its folder when a write
 * fails. Statement either prepares on the file at once or keeps text and values for a server until
 * its first Step. DateToText and TextToDate map moments to sortable text and back.
 */
#include "store/engine/DbConnection.h"

#include "app/CQuarryError.h"
#include "store/engine/DbEngine.h"
#include "store/engine/PgServer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

void DbConnection::Close()
{
    if (db) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    if (pg) {
        pgsql::Disconnect(pg);
        pg = nullptr;
    }
    // Runs after the handles above are closed, which is the order Release relies on before it
    // drops the descriptor.
    FileLock::Release(*this);
    transactionDepth = 0;
}

namespace FileLock
{
namespace
{
// One descriptor per file; holders counts the connections sharing it, and exclusive records the
// mode the first holder took.
struct Entry
{
    int fd = -1;
    int holders = 0;
    bool exclusive = false;
};

// Function-local statics are built on first use, so locking works whatever order other statics
// start in; this mutex guards every access to Table.
std::mutex& Guard()
{
    static std::mutex m;
    return m;
}

std::map<std::pair<quint64, quint64>, Entry>& Table()
{
    static std::map<std::pair<quint64, quint64>, Entry> table;
    return table;
}
} // namespace

Result Acquire(DbConnection& conn, const QString& path, bool exclusive)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st{};
    if (::stat(name.constData(), &st) != 0)
        return Result::CantOpen;
    const std::lock_guard<std::mutex> hold(Guard());
    // Device and inode name the file itself, so two paths reaching the same file (a link, a
    // relative path) share one entry.
    const auto key = std::make_pair(quint64(st.st_dev), quint64(st.st_ino));
    auto& table = Table();
    auto it = table.find(key);
    if (it != table.end()) {
        // Another handle of this process has the file: an exclusive open needs it to be the only one.
        if (exclusive || it->second.exclusive)
            return Result::InUse;
        // A further shared open only counts itself; the flock taken by the first holder already
        // covers it.
        ++it->second.holders;
    } else {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return Result::CantOpen;
        // LOCK_NB makes a lock held by another process give InUse at once instead of blocking the
        // open.
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            ::close(fd);
            return Result::InUse;
        }
        table.emplace(key, Entry{fd, 1, exclusive});
    }
    // The key is kept on the connection so Release and ReadHead find the entry without the path.
    conn.holdsLock = true;
    conn.lockDev = key.first;
    conn.lockIno = key.second;
    return Result::Taken;
}

void Release(DbConnection& conn)
{
    // holdsLock is cleared before anything else, so a second Release of the same connection does
    // nothing.
    if (!conn.holdsLock)
        return;
    conn.holdsLock = false;
    const std::lock_guard<std::mutex> hold(Guard());
    auto& table = Table();
    auto it = table.find(std::make_pair(conn.lockDev, conn.lockIno));
    if (it == table.end())
        return;
    // With two handles open holders is 2: the first Release leaves 1 and returns, the second
    // reaches 0, unlocks and closes the descriptor.
    if (--it->second.holders > 0)
        return;
    // The last handle of this process is gone (its engine connection closed first), so nothing is left to lose.
    ::flock(it->second.fd, LOCK_UN);
    ::close(it->second.fd);
    table.erase(it);
}

QByteArray ReadHead(const DbConnection& conn, int bytes)
{
    // The descriptor is copied under the mutex and read outside it; a connection without a hold
    // gets an empty result.
    int fd = -1;
    {
        const std::lock_guard<std::mutex> hold(Guard());
        auto it = Table().find(std::make_pair(conn.lockDev, conn.lockIno));
        if (!conn.holdsLock || it == Table().end())
            return QByteArray();
        fd = it->second.fd;
    }
    QByteArray head(bytes, '\0');
    // pread reads at offset 0 without moving the shared descriptor's position; a short file gives
    // fewer bytes and a failed read gives none.
    const ssize_t n = ::pread(fd, head.data(), size_t(bytes), 0);
    head.resize(n > 0 ? int(n) : 0);
    return head;
}
} // namespace FileLock

void DbConnection::Require(const char* source) const
{
    // Neither handle is set after Close, so any use of a closed library throws 3420 here.
    if (!db && !pg)
        throw CQuarryError(3420, QString::fromLatin1(source), QStringLiteral("Object invalid or no longer set."));
}

namespace dbutil
{
long NumberFor(int rc)
{
    // Masking keeps the primary code, so an extended busy code such as 517 becomes 5
    // (SQLITE_BUSY); unmapped codes become 3000 plus that code, e.g. SQLITE_IOERR (10) gives 3010.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QuarryErr::RowLocked;
    case SQLITE_CORRUPT:
        return QuarryErr::Damaged;
    case SQLITE_NOTADB:
        return QuarryErr::NotALibrary;
    case SQLITE_READONLY:
        return 3027;
    case SQLITE_CONSTRAINT:
        return 3022;
    case SQLITE_CANTOPEN:
        return QuarryErr::FileNotFound;
    default:
        return 3000 + (rc & 0xff);
    }
}

void Fail(sqlite3* db, int rc, const QString& source)
{
    long number = NumberFor(rc);
    // The connection's message is more specific; without a connection only the code's generic text
    // is available.
    QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (db && ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_IOERR ||
               (rc & 0xff) == SQLITE_FULL)) {
        // The file is open, so this is a write that could not get at the file or create its journal beside it. The
        // engine's own error number is not reliable here, so the file and its folder are looked at.
        const char* main = sqlite3_db_filename(db, "main");
        const QString path = QString::fromUtf8(main ? main : "");
        const QString file = QDir::toNativeSeparators(path);
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        const int err = sqlite3_system_errno(db);
        struct statvfs fs{};
        // Checked in this order: a full disk, then a read-only library (code, EROFS, or a folder
        // on a read-only mount), then no write permission in the folder; if none fits, the number
        // and text from above stand.
        if ((rc & 0xff) == SQLITE_FULL || err == ENOSPC) {
            number = 3035;
            text = QStringLiteral("Cannot write to '%1': the disk is full.").arg(file);
        } else if ((rc & 0xff) == SQLITE_READONLY || err == EROFS ||
                   (::statvfs(folder.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))) {
            number = QuarryErr::ReadOnly;
            text = QStringLiteral("Cannot write to '%1': the library is read-only.").arg(file);
        } else if (::access(folder.constData(), W_OK) != 0 || err == EACCES || err == EPERM) {
            number = QuarryErr::NoPermission;
            text = QStringLiteral("Cannot write to '%1': permission denied in its folder.").arg(file);
        }
    }
    if (db && (rc & 0xff) == SQLITE_CORRUPT) {
        // Opening checks only what is cheap, so damage inside the file shows when its page is first read.
        const char* main = sqlite3_db_filename(db, "main");
        text = QStringLiteral("The file '%1' is damaged and cannot be read.")
                   .arg(QDir::toNativeSeparators(QString::fromUtf8(main ? main : "")));
    }
    // Busy and locked codes always get this fixed message instead of the engine's.
    if (number == QuarryErr::RowLocked)
        text = QStringLiteral("Could not update; currently locked by another user.");
    throw CQuarryError(number, source, text);
}

Statement::Statement(sqlite3* db, const QString& sql, const QString& source) : m_db(db), m_source(source)
{
    Prepare(sql);
}

Statement::Statement(DbConnection& conn, const QString& sql, const QString& source) : m_db(conn.db), m_source(source)
{
    // A server statement is only stored here; m_db is then the connection's null file handle and
    // nothing is prepared.
    if (conn.IsServer()) {
        m_server = &conn;
        m_sql = sql;
        return;
    }
    Prepare(sql);
}

void Statement::Prepare(const QString& sql)
{
    sqlite3* db = m_db;
    const QString& source = m_source;
    const QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    // Preparing reads the schema, and that read does not wait for another process's commit to end: wait here, as
    // long as any other read would.
    for (int waited = 0; (rc & 0xff) == SQLITE_BUSY && waited < DbEngine::Instance().BusyTimeoutMs(); waited += 10) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        sqlite3_sleep(10);
        rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    }
    if (rc != SQLITE_OK)
        Fail(db, rc, source);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
    pgsql::Free(m_result);
}

void Statement::RunOnServer() const
{
    // Runs once; the result is kept until Reset frees it.
    if (!m_result)
        m_result = pgsql::RunTranslated(*m_server, m_sql, m_params, m_source);
}

int Statement::Changes() const
{
    if (m_server)
        return m_result ? pgsql::Changes(m_result) : 0;
    // sqlite3_changes counts the last statement completed on the whole connection, so this must be
    // read right after this statement ran.
    return sqlite3_changes(m_db);
}

void Statement::Bind(const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i)
        Bind(i + 1, params.at(i));
}

void Statement::Bind(int index, const QVariant& v)
{
    if (m_server) {
        // Pads with nulls, so binding index 3 first gives three values, the first two null.
        while (m_params.size() < index)
            m_params.append(QVariant());
        m_params[index - 1] = v;
        return;
    }
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            // True is stored as -1 and false as 0.
            rc = sqlite3_bind_int64(m_stmt, index, v.toBool() ? -1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        case QMetaType::QDateTime:
            // An invalid moment is stored as NULL rather than as empty text.
            if (!v.toDateTime().isValid()) {
                rc = sqlite3_bind_null(m_stmt, index);
                break;
            }
            rc = sqlite3_bind_text16(m_stmt, index, DateToText(v.toDateTime()).utf16(), -1, SQLITE_TRANSIENT);
            break;
        case QMetaType::QDate:
            // A date alone is stored as its local midnight.
            rc = sqlite3_bind_text16(m_stmt, index, DateToText(v.toDate().startOfDay()).utf16(), -1,
                                     SQLITE_TRANSIENT);
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString s = v.toString();
            // The length is given in bytes, two per UTF-16 unit, so the whole string is bound even
            // if it holds a NUL.
            rc = sqlite3_bind_text16(m_stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        Fail(m_db, rc, m_source);
}

bool Statement::Step()
{
    if (m_server) {
        RunOnServer();
        // m_row starts at -1, so the first Step moves to row 0; with two rows Step returns true,
        // true, then false.
        return ++m_row < pgsql::Rows(m_result);
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The reset comes before the throw, so the statement can be stepped again after the error.
    sqlite3_reset(m_stmt);
    Fail(m_db, rc, m_source);
}

void Statement::Reset()
{
    if (m_server) {
        pgsql::Free(m_result);
        m_result = nullptr;
        m_row = -1;
        // The result and values are dropped so the next Step runs the statement again with newly
        // bound values.
        m_params.clear();
        return;
    }
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::ColumnCount() const
{
    if (m_server) {
        RunOnServer();
        return pgsql::Columns(m_result);
    }
    return sqlite3_column_count(m_stmt);
}

QString Statement::ColumnName(int i) const
{
    if (m_server) {
        RunOnServer();
        return pgsql::ColumnName(m_result, i);
    }
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

QString Statement::DeclType(int i) const
{
    if (m_server) {
        RunOnServer();
        return pgsql::DeclType(m_result, i);
    }
    const char* t = sqlite3_column_decltype(m_stmt, i);
    // Upper-cased so FromColumn's comparison with "DATETIME" matches whatever case the schema
    // used.
    return t ? QString::fromLatin1(t).toUpper() : QString();
}

QVariant Statement::Value(int i) const
{
    // Reads row m_row, which names a row only after Step has returned true.
    if (m_server)
        return pgsql::Value(m_result, m_row, i);
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT: {
        const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(m_stmt, i));
        const int bytes = sqlite3_column_bytes16(m_stmt, i);
        // The byte count is halved to get UTF-16 units.
        return QVariant(QString::fromUtf16(p, bytes / 2));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, i));
        return QVariant(QByteArray(p, sqlite3_column_bytes(m_stmt, i)));
    }
    default:
        return QVariant();
    }
}

// Stamps are kept in UTC, marked with a trailing "Z": local wall-clock time repeats an hour each autumn and skips
// one each spring, so it can neither name every moment nor sort them. Text without the mark is local time.
QString DateToText(const QDateTime& dt)
{
    if (!dt.isValid())
        return QString();
    // A local 14:30:00 in a zone two hours ahead of UTC is written "12:30:00.000Z" after its date.
    return dt.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('Z');
}

QDateTime TextToDate(const QString& text)
{
    static const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
    if (text.endsWith(QLatin1Char('Z'))) {
        // The text without "Z" is read as local fields, then restamped as UTC with the same fields
        // before turning to local time.
        QDateTime utc = QDateTime::fromString(text.chopped(1), format);
        if (!utc.isValid())
            return QDateTime();
        utc = QDateTime(utc.date(), utc.time(), Qt::UTC);
        return utc.toLocalTime();
    }
    // Local time: a value that falls in a skipped hour is read as the moment the clock shows it at.
    const QString body = text.size() == 19 ? text + QStringLiteral(".000") : text;
    const QDate date = QDate::fromString(body.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(body.mid(11), QStringLiteral("HH:mm:ss.zzz"));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    QDateTime local(date, time);
    if (!local.isValid())
        local = QDateTime(date, QTime(0, 0)).addMSecs(time.msecsSinceStartOfDay());
    return local;
}

QVariant FromColumn(const QVariant& raw, const QString& declType)
{
    // Only text in DATETIME columns is converted; text that does not parse is returned unchanged.
    if (raw.isValid() && declType == QLatin1String("DATETIME") && raw.metaType().id() == QMetaType::QString) {
        const QDateTime dt = TextToDate(raw.toString());
        if (dt.isValid())
            return QVariant(dt);
    }
    return raw;
}
} // namespace dbutil
