#include "store/engine/DbConnection.h"

#include "app/CQuarryError.h"

#include <QDateTime>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

void DbConnection::Close()
{
    if (db) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    if (lockFd >= 0) {
        ::flock(lockFd, LOCK_UN);
        ::close(lockFd);
        lockFd = -1;
    }
    transactionDepth = 0;
}

void DbConnection::Require(const char* source) const
{
    if (!db)
        throw CQuarryError(3420, QString::fromLatin1(source), QStringLiteral("Object invalid or no longer set."));
}

namespace dbutil
{
long NumberFor(int rc)
{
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
    const long number = NumberFor(rc);
    QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (number == QuarryErr::RowLocked)
        text = QStringLiteral("Could not update; currently locked by another user.");
    throw CQuarryError(number, source, text);
}

Statement::Statement(sqlite3* db, const QString& sql, const QString& source) : m_db(db), m_source(source)
{
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        Fail(db, rc, source);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::Bind(const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i)
        Bind(i + 1, params.at(i));
}

void Statement::Bind(int index, const QVariant& v)
{
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (v.metaType().id()) {
        case QMetaType::Bool:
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
            rc = sqlite3_bind_text16(m_stmt, index, DateToText(v.toDateTime()).utf16(), -1, SQLITE_TRANSIENT);
            break;
        case QMetaType::QDate:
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
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(m_stmt);
    Fail(m_db, rc, m_source);
}

void Statement::Reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::ColumnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::ColumnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

QString Statement::DeclType(int i) const
{
    const char* t = sqlite3_column_decltype(m_stmt, i);
    return t ? QString::fromLatin1(t).toUpper() : QString();
}

QVariant Statement::Value(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT: {
        const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(m_stmt, i));
        const int bytes = sqlite3_column_bytes16(m_stmt, i);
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

QString DateToText(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QVariant FromColumn(const QVariant& raw, const QString& declType)
{
    if (raw.isValid() && declType == QLatin1String("DATETIME") && raw.metaType().id() == QMetaType::QString) {
        const QDateTime dt = QDateTime::fromString(raw.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (dt.isValid())
            return QVariant(dt);
    }
    return raw;
}
} // namespace dbutil
