/*
 * Reaches a library kept on a PostgreSQL server through libpq, which is loaded with dlopen on
 * first use. An open runs OpenServerDatabase, Connect, SetUpSession, then TakeLibraryLock. Each
 * statement then goes through Run, which first replaces a session the server ended, binds every
 * value as text or bytes and, inside a transaction, wraps the statement in a savepoint. Results
 * are read with Value, Rows, Columns and Changes and released with Free; server failures become
 * CQuarryError codes through ErrorOf, and Disconnect gives back the advisory lock before closing.
 */
#include "store/engine/PgServer.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "store/engine/Database.h"
#include "store/engine/DbConnection.h"
#include "store/engine/DbEngine.h"
#include "store/engine/DialectSql.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <poll.h>
#include <vector>

namespace
{
// The functions of libpq that this file calls.
// clang-format off
#define QUARRY_PQ_FUNCTIONS(X) \
    X(PQclear) X(PQcmdTuples) X(PQconnectdbParams) X(PQconsumeInput) X(PQerrorMessage) X(PQexec) X(PQexecParams) \
    X(PQfinish) X(PQfname) X(PQfreemem) X(PQftype) X(PQgetisnull) X(PQgetlength) X(PQgetvalue) X(PQnfields) \
    X(PQntuples) X(PQreset) X(PQresultErrorField) X(PQresultErrorMessage) X(PQresultStatus) X(PQsetClientEncoding) \
    X(PQsetNoticeProcessor) X(PQsocket) X(PQstatus) X(PQtransactionStatus) X(PQunescapeBytea)
// clang-format on

// libpq is loaded when a library on a server is first reached, not at start: a program that only opens files does not
// load it and the many libraries it pulls in (TLS, Kerberos, LDAP), which made every start slower. QUARRY_LIBPQ may
// name another build of it.
struct PqApi
{
// Each field has the exact pointer type of the libpq function it stands for, so calls through Pq()
// are checked against libpq's own declarations.
#define QUARRY_PQ_FIELD(name) decltype(&::name) name = nullptr;
    QUARRY_PQ_FUNCTIONS(QUARRY_PQ_FIELD)
#undef QUARRY_PQ_FIELD
};

PqApi LoadPq()
{
    // An empty or unset QUARRY_LIBPQ falls back to libpq.so.5, looked up along the loader's usual
    // paths.
    const QByteArray configured = qgetenv("QUARRY_LIBPQ");
    const QByteArray file = configured.isEmpty() ? QByteArray("libpq.so.5") : configured;
    const auto fail = [&](const QString& why) {
        return CQuarryError(pgsql::ServerNotReachable, QStringLiteral("DbEngine.OpenDatabase"),
                            QStringLiteral("A library on a PostgreSQL server needs the PostgreSQL client library "
                                           "(%1), which cannot be loaded: %2")
                                .arg(QString::fromLocal8Bit(file), why));
    };
    // RTLD_NOW resolves every symbol now, so a broken library fails here and not at a later call;
    // RTLD_LOCAL keeps its symbols from serving other modules.
    void* module = ::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        throw fail(why ? QString::fromLocal8Bit(why) : QStringLiteral("it is not there"));
    }
    PqApi api;
#define QUARRY_PQ_RESOLVE(name)                                                                                        \
    api.name = reinterpret_cast<decltype(api.name)>(::dlsym(module, #name));                                           \
    if (!api.name)                                                                                                     \
        throw fail(QStringLiteral("it has no %1").arg(QLatin1String(#name)));
    // Any one missing function throws with its name, so every field of a returned PqApi is set.
    QUARRY_PQ_FUNCTIONS(QUARRY_PQ_RESOLVE)
#undef QUARRY_PQ_RESOLVE
    // Kept loaded for the rest of the run: connections and results of it may live until the end.
    return api;
}

// Loaded once; a load that failed is tried again at the next connection.
const PqApi& Pq()
{
    // A throw out of LoadPq leaves the static uninitialised, which is why the next call tries
    // again; the language makes the first initialisation run on one thread at a time.
    static const PqApi api = LoadPq();
    return api;
}

// Type numbers of the server's built-in types.
enum : Oid
{
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    XidOid = 28,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700
};

// Every open of a library holds this advisory lock, shared; an exclusive open holds it alone.
constexpr qlonglong LibraryLockKey = 5152525900;

void IgnoreNotice(void*, const char*) {}

// Only the first blank-separated word is compared, in upper case: begin work gives BEGIN.
bool IsTransactionControl(const QString& sql)
{
    const QString head = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    return head == QLatin1String("BEGIN") || head == QLatin1String("COMMIT") || head == QLatin1String("ROLLBACK") ||
           head == QLatin1String("SAVEPOINT") || head == QLatin1String("RELEASE") || head == QLatin1String("END");
}

// The result is freed unread: whether sql succeeded is not reported to the caller.
void Simple(PGconn* conn, const char* sql)
{
    Pq().PQclear(Pq().PQexec(conn, sql));
}

CQuarryError ErrorOf(const DbConnection& conn, PGresult* result, const QString& source)
{
    // SQLSTATE is read only when there is a result; with none, code stays empty and the error
    // falls through to not reachable.
    const char* state = result ? Pq().PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = QString::fromLatin1(state ? state : "");
    // The primary message is preferred over the full one, which adds detail and context lines;
    // with neither, the connection's last message is used.
    QString message = result ? QString::fromUtf8(Pq().PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)
                                                     ? Pq().PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)
                                                     : Pq().PQresultErrorMessage(result))
                             : QString();
    if (message.isEmpty())
        message = QString::fromUtf8(Pq().PQerrorMessage(conn.pg)).trimmed();
    const QString where = pgsql::Shown(conn.path);
    // These are lock_not_available, serialization_failure and deadlock_detected.
    // lock_not_available comes from the lock_timeout that SetUpSession sets, so waiting longer
    // than the busy timeout reads as a locked row, as it does on a file.
    if (code == QLatin1String("55P03") || code == QLatin1String("40001") || code == QLatin1String("40P01"))
        return CQuarryError(QuarryErr::RowLocked, source,
                            QStringLiteral("Could not update; currently locked by another user."));
    // unique_violation: the server's own message, naming the constraint, is kept in the text.
    if (code == QLatin1String("23505"))
        return CQuarryError(3022, source,
                            QStringLiteral("The changes were not made: they would create a duplicate "
                                           "key (%1).")
                                .arg(message));
    // read_only_sql_transaction, which a read-only open gets through
    // default_transaction_read_only.
    if (code == QLatin1String("25006"))
        return CQuarryError(3027, source, QStringLiteral("Cannot update. Database or object is read-only."));
    if (code == QLatin1String("42501"))
        return CQuarryError(QuarryErr::NoPermission, source,
                            QStringLiteral("The server of '%1' refused: %2").arg(where, message));
    if (code == QLatin1String("42P01"))
        return CQuarryError(3078, source, QStringLiteral("Cannot find the input table or query: %1").arg(message));
    if (code == QLatin1String("53100"))
        return CQuarryError(3035, source,
                            QStringLiteral("The server of '%1' is out of disk space: %2").arg(where, message));
    // Class 08 is a connection exception and 57P an operator intervention such as a shutdown; a
    // connection no longer OK counts too, whatever the code. This is tested after the specific
    // codes, and anything left becomes 3146 with its code shown.
    if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")) || code.isEmpty() ||
        Pq().PQstatus(conn.pg) != CONNECTION_OK)
        return CQuarryError(pgsql::ServerNotReachable, source,
                            QStringLiteral("The server of '%1' cannot be reached: %2").arg(where, message));
    return CQuarryError(3146, source, QStringLiteral("The server of '%1' reports: %2 (%3)").arg(where, message, code));
}

QDateTime ReadStamp(const char* text, int length)
{
    // Reads the ISO form that the session's DateStyle gives: yyyy-MM-dd HH:mm:ss, then an optional
    // fraction and offset; text shorter than 19 characters gives an invalid QDateTime.
    const QString s = QString::fromLatin1(text, length);
    const QDate date = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid() || s.size() < 19)
        return QDateTime();
    QTime time(s.mid(11, 2).toInt(), s.mid(14, 2).toInt(), s.mid(17, 2).toInt());
    qsizetype i = 19;
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        QString fraction;
        for (++i; i < s.size() && s.at(i).isDigit(); ++i)
            fraction += s.at(i);
        // The fraction is padded or cut to milliseconds: .5 gives 500, .123456 gives 123.
        time = time.addMSecs((fraction + QStringLiteral("000")).left(3).toInt());
    }
    int offset = 0;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        const int sign = s.at(i) == QLatin1Char('-') ? -1 : 1;
        const QStringList parts = s.mid(i + 1).split(QLatin1Char(':'));
        // An offset such as +05:30 gives 19800 seconds, and subtracting it yields UTC; without an
        // offset the text is taken as UTC, the form in which TextOf writes it. The value is
        // returned in local time.
        offset = sign * (parts.value(0).toInt() * 3600 + parts.value(1).toInt() * 60 + parts.value(2).toInt());
    }
    return QDateTime(date, time, QTimeZone::utc()).addSecs(-offset).toLocalTime();
}
} // namespace

namespace pgsql
{
bool IsServerUrl(const QString& location)
{
    // Both URI schemes that libpq accepts count, in any letter case.
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString Shown(const QString& url)
{
    // An unreadable URL shows only the scheme, so none of its text reaches a message.
    QUrl u(url);
    if (!u.isValid())
        return QStringLiteral("postgresql://");
    // The password is removed both from the user part and from any password query item.
    u.setPassword(QString());
    QUrlQuery query(u);
    query.removeAllQueryItems(QStringLiteral("password"));
    u.setQuery(query);
    return u.toString();
}

// What every session of ours is set to; the server's refusal, or nothing.
static QString SetUpSession(PGconn* conn, int lockTimeoutMs, bool readOnly)
{
    // Server notices are dropped instead of being printed to standard error.
    Pq().PQsetNoticeProcessor(conn, &IgnoreNotice, nullptr);
    Pq().PQsetClientEncoding(conn, "UTF8");
    // UTC and ISO dates give the text that ReadStamp parses and that TextOf's +00 matches;
    // extra_float_digits 3 returns floats with every digit. lock_timeout is at least 1 because 0
    // means wait forever: a busy timeout of 2000 sends SET lock_timeout = 2000, in milliseconds.
    const QByteArray setup = QStringLiteral("SET TimeZone = 'UTC'; SET DateStyle = 'ISO, YMD'; "
                                            "SET extra_float_digits = 3; SET lock_timeout = %1%2")
                                 .arg(qMax(1, lockTimeoutMs))
                                 .arg(readOnly ? QStringLiteral("; SET default_transaction_read_only = on") : QString())
                                 .toUtf8();
    PGresult* r = Pq().PQexec(conn, setup.constData());
    // The settings go as one string, so any refusal fails the whole setup and its message is
    // returned.
    const bool ok = Pq().PQresultStatus(r) == PGRES_COMMAND_OK;
    const QString message = QString::fromUtf8(Pq().PQresultErrorMessage(r)).trimmed();
    Pq().PQclear(r);
    return ok ? QString() : message;
}

PGconn* Connect(const QString& url, int lockTimeoutMs, bool readOnly)
{
    QUARRY_PROC("pgsql.Connect");
    const QString source = QStringLiteral("DbEngine.OpenDatabase");
    const QByteArray conninfo = url.toUtf8();
    // A server that does not answer is given up on after a while rather than never.
    const bool hasTimeout = url.contains(QLatin1String("connect_timeout="));
    // The whole URL goes in as dbname and the final 1 tells libpq to expand it, so its host, user
    // and options apply. When the URL sets its own connect_timeout, the null second keyword ends
    // the list there.
    const char* keywords[] = {"dbname", hasTimeout ? nullptr : "connect_timeout", nullptr};
    const char* values[] = {conninfo.constData(), hasTimeout ? nullptr : "10", nullptr};
    PGconn* conn = Pq().PQconnectdbParams(keywords, values, 1);
    if (!conn)
        throw CQuarryError(3007, source, QStringLiteral("Out of memory."));
    if (Pq().PQstatus(conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(Pq().PQerrorMessage(conn)).trimmed();
        Pq().PQfinish(conn);
        const QString where = Shown(url);
        // The failure is classed by libpq's message text: a missing database first, then refused
        // credentials or roles; anything else counts as not reachable.
        if (message.contains(QLatin1String("database \"")) && message.contains(QLatin1String("does not exist")))
            throw CQuarryError(DatabaseNotFound, source,
                               QStringLiteral("The library database of '%1' was not found: %2").arg(where, message));
        if (message.contains(QLatin1String("authentication failed")) ||
            message.contains(QLatin1String("no password supplied")) || message.contains(QLatin1String("pg_hba.conf")) ||
            (message.contains(QLatin1String("role \"")) && message.contains(QLatin1String("does not exist"))) ||
            message.contains(QLatin1String("permission denied for database")))
            throw CQuarryError(LoginRefused, source,
                               QStringLiteral("The server of '%1' refused the login: %2").arg(where, message));
        throw CQuarryError(ServerNotReachable, source,
                           QStringLiteral("The server of '%1' cannot be reached: %2").arg(where, message));
    }
    // A connection whose session cannot be set up is closed, not returned half set up.
    const QString refused = SetUpSession(conn, lockTimeoutMs, readOnly);
    if (!refused.isEmpty()) {
        Pq().PQfinish(conn);
        throw CQuarryError(ServerNotReachable, source,
                           QStringLiteral("The server of '%1' refused the session: %2").arg(Shown(url), refused));
    }
    return conn;
}

// A session that the server ended (a restart, its administrator) while nothing of ours was under way is replaced
// before the next statement, so that a window left open goes on. Inside a transaction it is not: the statements
// before the loss are gone, and the caller must hear of it and roll back; the next statement after that reconnects.
static void TakeUpLostSession(DbConnection& conn, const QString& source)
{
    // At depth zero no transaction of ours is open; inside one, a lost session is left for the
    // next statement to report as an error.
    if (conn.transactionDepth > 0)
        return;
    // Between statements nothing of ours is pending: whatever the socket holds is the server's farewell (its last
    // message, then the end of the stream), which only shows when it is read.
    for (int reads = 0; reads < 8 && Pq().PQstatus(conn.pg) == CONNECTION_OK; ++reads) {
        pollfd waiting{Pq().PQsocket(conn.pg), POLLIN, 0};
        if (::poll(&waiting, 1, 0) <= 0 || Pq().PQconsumeInput(conn.pg) == 0)
            break;
    }
    if (Pq().PQstatus(conn.pg) == CONNECTION_OK)
        return;
    // PQreset reconnects with the same parameters; the new session has none of the old settings or
    // locks, so both are taken again.
    Pq().PQreset(conn.pg);
    const QString where = Shown(conn.path);
    if (Pq().PQstatus(conn.pg) != CONNECTION_OK)
        throw CQuarryError(ServerNotReachable, source,
                           QStringLiteral("The server of '%1' cannot be reached: %2")
                               .arg(where, QString::fromUtf8(Pq().PQerrorMessage(conn.pg)).trimmed()));
    const QString refused = SetUpSession(conn.pg, conn.lockTimeoutMs, conn.readOnly);
    if (!refused.isEmpty())
        throw CQuarryError(ServerNotReachable, source,
                           QStringLiteral("The server of '%1' refused the session: %2").arg(where, refused));
    TakeLibraryLock(conn);
}

// The try forms never wait: a key held in a conflicting mode gives false at once. Shared holders
// exclude only an exclusive one, and an exclusive one excludes all. A false answer or no row
// throws InUse.
void TakeLibraryLock(DbConnection& conn)
{
    const QString source = QStringLiteral("DbEngine.OpenDatabase");
    dbutil::Statement lock(conn,
                           conn.exclusive ? QStringLiteral("SELECT pg_try_advisory_lock(?::bigint)")
                                          : QStringLiteral("SELECT pg_try_advisory_lock_shared(?::bigint)"),
                           source);
    lock.Bind(1, LibraryLockKey);
    if (!lock.Step() || lock.Value(0).toLongLong() == 0)
        throw CQuarryError(QuarryErr::InUse, source,
                           QStringLiteral("Could not use '%1'; library already in use.").arg(Shown(conn.path)));
}

QByteArray TextOf(const QVariant& v, bool& isNull, bool& isBinary)
{
    // Both flags are reset on every call, so callers need not clear them.
    isNull = false;
    isBinary = false;
    if (!v.isValid() || v.isNull()) {
        isNull = true;
        return QByteArray();
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        // Yes is -1 as in the file engine, and Value reads a server boolean back as -1 or 0.
        return v.toBool() ? QByteArrayLiteral("-1") : QByteArrayLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QByteArray::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits are enough to give back the same double.
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // A date is sent as the start of its day; an invalid date or date-time goes as NULL.
        const QDateTime dt = v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        if (!dt.isValid()) {
            isNull = true;
            return QByteArray();
        }
        // Sent in UTC to the millisecond with an explicit +00 offset, so the session's time zone
        // does not shift it.
        return (dt.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral("+00")).toLatin1();
    }
    case QMetaType::QByteArray:
        // Bytes go in binary format, so they need no escaping.
        isBinary = true;
        return v.toByteArray();
    default:
        // Everything else, strings included, goes as the UTF-8 text of its QVariant string form.
        return v.toString().toUtf8();
    }
}

PGresult* Run(DbConnection& conn, const QString& sql, const QVariantList& params, const QString& source)
{
    conn.Require("pgsql.Run");
    TakeUpLostSession(conn, source);
    const QByteArray text = sql.toUtf8();
    const int n = int(params.size());
    const auto count = static_cast<size_t>(n);
    // values owns the bytes that pointers refers to and must outlive PQexecParams; a null pointer
    // sends SQL NULL.
    std::vector<QByteArray> values(count);
    std::vector<const char*> pointers(count);
    std::vector<int> lengths(count);
    std::vector<int> formats(count);
    for (int i = 0; i < n; ++i) {
        bool isNull = false;
        bool isBinary = false;
        values[size_t(i)] = TextOf(params.at(i), isNull, isBinary);
        pointers[size_t(i)] = isNull ? nullptr : values[size_t(i)].constData();
        lengths[size_t(i)] = int(values[size_t(i)].size());
        formats[size_t(i)] = isBinary ? 1 : 0;
    }
    // A failed statement spoils the whole transaction on the server; a file's transaction goes on after one. Inside a
    // transaction each statement gets a savepoint, so that a failure undoes that statement alone, as with a file.
    const bool guard = conn.transactionDepth > 0 && !IsTransactionControl(sql);
    // Transaction statements themselves get no savepoint, since they begin or end the transaction
    // the savepoint would live in.
    if (guard)
        Simple(conn.pg, "SAVEPOINT quarry_statement");
    PGresult* r =
        Pq().PQexecParams(conn.pg, text.constData(), n, nullptr, pointers.data(), lengths.data(), formats.data(), 0);
    const ExecStatusType status = Pq().PQresultStatus(r);
    if (r && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)) {
        if (guard)
            Simple(conn.pg, "RELEASE SAVEPOINT quarry_statement");
        // The caller owns the result and must pass it to Free.
        return r;
    }
    // The error is built before the result is freed, since ErrorOf reads its fields.
    const CQuarryError error = ErrorOf(conn, r, source);
    Pq().PQclear(r);
    // Rolling back to the savepoint keeps the transaction usable. On a lost connection there is
    // nothing to roll back, and the error alone is thrown.
    if (guard && Pq().PQstatus(conn.pg) == CONNECTION_OK) {
        Simple(conn.pg, "ROLLBACK TO SAVEPOINT quarry_statement");
        Simple(conn.pg, "RELEASE SAVEPOINT quarry_statement");
    }
    throw error;
}

PGresult* RunTranslated(DbConnection& conn, const QString& sql, const QVariantList& params, const QString& source)
{
    // Rewrites the program's statement in the server's dialect, then runs it as Run does.
    return Run(conn, DialectSql::ForServer(sql), params, source);
}

void Free(PGresult* result)
{
    // Statements of a file free "no result" too, which must not load the client library.
    if (result)
        Pq().PQclear(result);
}

QVariant Value(PGresult* r, int row, int column)
{
    // NULL comes back as an invalid QVariant.
    if (Pq().PQgetisnull(r, row, column))
        return QVariant();
    const char* text = Pq().PQgetvalue(r, row, column);
    const int length = Pq().PQgetlength(r, row, column);
    switch (Pq().PQftype(r, column)) {
    case BoolOid:
        // Booleans read as -1 or 0 as qlonglong, matching how TextOf sends them.
        return QVariant(qlonglong(text[0] == 't' ? -1 : 0));
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
    case XidOid:
        // oid and xid are read as qlonglong as well.
        return QVariant(QByteArray(text, length).toLongLong());
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return QVariant(QByteArray(text, length).toDouble());
    case DateOid:
    case TimestampOid:
    case TimestampTzOid:
        return QVariant(ReadStamp(text, length));
    case ByteaOid: {
        size_t size = 0;
        // Text results hold bytea escaped; PQunescapeBytea returns a fresh buffer, which is freed
        // with PQfreemem once copied into the QByteArray.
        unsigned char* bytes = Pq().PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        const QByteArray value(reinterpret_cast<const char*>(bytes), qsizetype(size));
        Pq().PQfreemem(bytes);
        return QVariant(value);
    }
    default:
        // Any other type is returned as its UTF-8 text.
        return QVariant(QString::fromUtf8(text, length));
    }
}

QString ColumnName(PGresult* r, int column)
{
    return QString::fromUtf8(Pq().PQfname(r, column));
}

QString DeclType(PGresult* r, int column)
{
    // Names a server type by the file engine's declared type names; oid and xid fall to TEXT here,
    // though Value reads them as numbers.
    switch (Pq().PQftype(r, column)) {
    case BoolOid:
        return QStringLiteral("YESNO");
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
        return QStringLiteral("INTEGER");
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return QStringLiteral("DOUBLE");
    case DateOid:
    case TimestampOid:
    case TimestampTzOid:
        return QStringLiteral("DATETIME");
    case ByteaOid:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

int Rows(PGresult* r)
{
    return Pq().PQntuples(r);
}

int Columns(PGresult* r)
{
    return Pq().PQnfields(r);
}

int Changes(PGresult* r)
{
    // PQcmdTuples gives an empty text for commands without a row count, which toInt turns into 0.
    return QByteArray(Pq().PQcmdTuples(r)).toInt();
}

bool InTransaction(const DbConnection& conn)
{
    const PGTransactionStatusType s = Pq().PQtransactionStatus(conn.pg);
    // PQTRANS_INERROR counts: a failed transaction stays open until it is rolled back.
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void Disconnect(PGconn* conn)
{
    // The server ends a closed session in its own time; until then the session's share of the library would still
    // be held, and an exclusive open made right after this (ours or anyone's) refused. Let go of it first, and wait
    // for the answer.
    const PGTransactionStatusType state = Pq().PQtransactionStatus(conn);
    // In a failed transaction the server would refuse the unlock, and an active or unknown state
    // cannot take another statement; in those cases the locks last until the server ends the
    // session.
    if (Pq().PQstatus(conn) == CONNECTION_OK && (state == PQTRANS_IDLE || state == PQTRANS_INTRANS))
        Simple(conn, "SELECT pg_advisory_unlock_all()");
    Pq().PQfinish(conn);
}
} // namespace pgsql

std::unique_ptr<Database> DbEngine::OpenServerDatabase(const QString& url, bool exclusive, bool readOnly)
{
    QUARRY_PROC("DbEngine.OpenServerDatabase");
    // The path, read-only flag, exclusive flag and lock timeout are stored on the connection so
    // that TakeUpLostSession and TakeLibraryLock can redo the setup from them later.
    std::unique_ptr<Database> database(new Database());
    DbConnection& c = *database->m_conn;
    c.path = url;
    c.readOnly = readOnly;
    c.exclusive = exclusive;
    c.lockTimeoutMs = m_busyTimeoutMs;
    c.pg = pgsql::Connect(url, m_busyTimeoutMs, readOnly);
    // As with a file: every open shares the library, and an exclusive open needs everyone else gone.
    try {
        // A refused lock closes the connection before the error goes on, so a Database is returned
        // only with its lock taken.
        pgsql::TakeLibraryLock(c);
    } catch (...) {
        c.Close();
        throw;
    }
    return database;
}
