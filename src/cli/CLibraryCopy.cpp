/*
 * Copies a library's tables row by row from a source opened for reading into a target, checking
 * each table's row count on both sides before committing. Copy checks that the source and target
 * differ, that a source file exists and that it holds a library, then hands the work to ToServer
 * or ToFile. A server target is emptied and filled in one transaction, which is rolled back on any
 * failure. A file target is built as a new file beside it and renamed over the original only after
 * its transaction has committed and the file is closed. Either way, a target that holds rows is
 * refused when replace is not given.
 */
#include "cli/CLibraryCopy.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "store/CDataProvider.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/PgServer.h"
#include "store/engine/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace
{
// The status of the refusal of a target that already holds rows.
constexpr long TargetNotEmpty = 3204;
// The source named with every error thrown here.
const QString Source = QStringLiteral("LibraryCopy.Copy");

// A location as messages show it: a server location goes through pgsql::Shown, and a file path
// gets the platform's separators.
QString Shown(const QString& location)
{
    return pgsql::IsServerUrl(location) ? pgsql::Shown(location) : QDir::toNativeSeparators(location);
}

qlonglong CountOf(Database& db, const QString& table)
{
    auto rs = db.OpenRecordset(QStringLiteral("SELECT count(*) FROM ") + table, RecordsetType::Snapshot, {}, true);
    // A recordset with no row is taken as a count of zero.
    return rs->Eof() ? 0 : rs->Field(0).toLongLong();
}

bool HasTable(const Database& db, const QString& table)
{
    // Letter case is ignored because a server stores an unquoted table name in lower case.
    return db.TableNames().contains(table, Qt::CaseInsensitive);
}

// Every row of every table the source has, then the counts compared; the caller commits or throws it all away.
QList<LibraryCopy::TableCount> CopyRows(Database& from, Database& to)
{
    QList<LibraryCopy::TableCount> counts;
    // A table the source lacks is skipped and gets no entry in the counts.
    for (const QString& table : LibraryCopy::Tables()) {
        if (!HasTable(from, table))
            continue;
        auto rs = from.OpenRecordset(QStringLiteral("SELECT * FROM ") + table, RecordsetType::Snapshot, {}, true);
        QStringList names;
        QStringList marks;
        static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        for (int i = 0; i < rs->FieldCount(); ++i) {
            // Names come from the source's schema; a library's are plain words, and nothing else goes into the text.
            if (!plainName.match(rs->FieldName(i)).hasMatch())
                throw CQuarryError(QuarryErr::NotALibrary, Source,
                                   QStringLiteral("%1 has a column named '%2', which no code library has; nothing was "
                                                  "changed.")
                                       .arg(table, rs->FieldName(i)));
            // Brackets quote each name in the column list, and the values only ever go in as bound
            // parameters.
            names << QLatin1Char('[') + rs->FieldName(i) + QLatin1Char(']');
            marks << QStringLiteral("?");
        }
        // Many rows to a statement: a server is then not waited for once a row. The bound values of one statement
        // stay well under what either engine takes.
        const int columns = int(names.size());
        // Rows per statement keep the bound values at 900 or fewer, with at least 1 row and at
        // most 200. With 7 columns, 900/7 gives 128 rows, or 896 values. With 3 columns, 300 is
        // cut to 200. With more than 900 columns, each statement carries one row.
        const int perStatement = qBound(1, 900 / qMax(1, columns), 200);
        const QString row = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        const auto insertOf = [&](int rows) {
            QStringList all;
            for (int i = 0; i < rows; ++i)
                all << row;
            return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                .arg(table, names.join(QStringLiteral(", ")), all.join(QStringLiteral(", ")));
        };
        // Built once, since every statement of a table but the last has the full number of rows.
        const QString fullInsert = insertOf(perStatement);
        qlonglong copied = 0;
        QVariantList values;
        int pending = 0;
        const auto flush = [&] {
            if (pending == 0)
                return;
            // Only the final, shorter batch needs its own statement text.
            to.Execute(pending == perStatement ? fullInsert : insertOf(pending), values);
            copied += pending;
            values.clear();
            pending = 0;
        };
        for (; !rs->Eof(); rs->MoveNext()) {
            for (int i = 0; i < columns; ++i)
                values << rs->Field(i);
            if (++pending == perStatement)
                flush();
        }
        // Sends the rows left after the last full batch, and does nothing when none are left.
        flush();
        const qlonglong expected = CountOf(from, table);
        const qlonglong found = CountOf(to, table);
        // Both sides are checked: copied against the source's count catches rows the reading
        // missed, and found catches rows the target did not keep or holds besides.
        if (copied != expected || found != expected)
            throw CQuarryError(QuarryErr::Damaged, Source,
                               QStringLiteral("The copy of %1 holds %2 rows where the source holds %3; nothing was "
                                              "changed.")
                                   .arg(table)
                                   .arg(found)
                                   .arg(expected));
        // The reported count is the target's, which equals the source's once the check has passed.
        counts.append({table, found});
    }
    // With false, setval makes the next id handed out exactly max+1: with ids up to 41 the next is
    // 42, and an empty table starts at 1. The names are passed in lower case, which is how the
    // server stores unquoted names.
    if (to.IsServer()) {
        // Ids were copied as they were: the server's numbering goes on after the highest.
        for (const auto& [table, column] : {std::pair{QStringLiteral("tblItemDetails"), QStringLiteral("ItemID")},
                                            std::pair{QStringLiteral("tblOtherDependencies"), QStringLiteral("DepID")}})
            to.Execute(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), (SELECT coalesce(max(%1), 0) + 1 "
                                      "FROM %2), false)")
                           .arg(column, table),
                       {table.toLower(), column.toLower()});
    }
    return counts;
}

// The rows of the target before the copy, for the refusal.
qlonglong RowsIn(Database& db)
{
    qlonglong rows = 0;
    // tblVersion is left out, so a target holding nothing but version rows counts as empty.
    for (const QString& table : LibraryCopy::Tables())
        if (HasTable(db, table) && table != QLatin1String("tblVersion"))
            rows += CountOf(db, table);
    return rows;
}

void RefuseUnlessEmpty(Database& db, const QString& to, bool replace)
{
    // With replace, the rows are not counted, and the copy puts them out of place.
    if (replace)
        return;
    if (const qlonglong rows = RowsIn(db); rows > 0)
        throw CQuarryError(TargetNotEmpty, Source,
                           QStringLiteral("'%1' already holds %2 rows; give --replace to put the copy in their place. "
                                          "Nothing was changed.")
                               .arg(Shown(to))
                               .arg(rows));
}

QList<LibraryCopy::TableCount> ToServer(Database& from, const QString& to, bool replace)
{
    if (!CreateServerLibraryIfMissing(to))
        DbEngine::Instance().OpenDatabase(to, false, false); // throws the reason
    auto db = DbEngine::Instance().OpenDatabase(to, true, false);
    // The check comes before the transaction, so a refusal leaves nothing to roll back.
    RefuseUnlessEmpty(*db, to, replace);
    db->BeginTrans();
    try {
        // Every table the target has is emptied, tblVersion included, so the copied version rows
        // are the only ones and a failed copy gets the old rows back with the rollback.
        for (const QString& table : LibraryCopy::Tables())
            if (HasTable(*db, table))
                db->Execute(QStringLiteral("DELETE FROM ") + table);
        const auto counts = CopyRows(from, *db);
        db->CommitTrans();
        return counts;
    } catch (...) {
        // Any failure, a count mismatch included, undoes the deletes as well as the rows written,
        // and the error goes on to the caller.
        db->Rollback();
        throw;
    }
}

QList<LibraryCopy::TableCount> ToFile(Database& from, const QString& to, bool replace)
{
    const QFileInfo target(to);
    if (target.exists()) {
        // Nobody may have it open while it is replaced.
        auto db = DbEngine::Instance().OpenDatabase(to, true, true);
        // The target is opened here only to count its rows, and nothing is written to it.
        RefuseUnlessEmpty(*db, to, replace);
    } else if (!target.absoluteDir().exists()) {
        throw CQuarryError(QuarryErr::PathNotValid, Source,
                           QStringLiteral("The folder of '%1' does not exist.").arg(Shown(to)));
    }
    QString temp;
    {
        // In the same folder, so that the rename below cannot cross file systems.
        QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                               QStringLiteral("-copy-XXXXXX"));
        if (!reserve.open())
            throw CQuarryError(QuarryErr::NoPermission, Source,
                               QStringLiteral("Could not write in the folder of '%1'.").arg(Shown(to)));
        // The temporary file serves only to get a free, writable name, and QTemporaryFile removes
        // it when the block ends.
        temp = reserve.fileName();
    }
    // The name must be free again for CreateDatabase, which makes the file itself.
    QFile::remove(temp);
    QList<LibraryCopy::TableCount> counts;
    try {
        // The target is untouched until the rename, so any failure here only needs the temporary
        // file deleted.
        auto db = DbEngine::Instance().CreateDatabase(temp);
        CreateLibrarySchema(*db);
        db->BeginTrans();
        // Any version rows the new schema holds are removed, so only the source's remain and the
        // count of tblVersion matches.
        db->Execute(QStringLiteral("DELETE FROM tblVersion"));
        counts = CopyRows(from, *db);
        db->CommitTrans();
        // Closed before the rename, so the file is complete when it takes the target's place.
        db->Close();
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    try {
        // The absolute path is passed, so a relative target lands where it was checked.
        CDataProvider::ReplaceFileDurably(temp, target.absoluteFilePath(), Source);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    return counts;
}
} // namespace

// The order in which the tables are copied; tblVersion comes last.
const QStringList& LibraryCopy::Tables()
{
    static const QStringList tables{QStringLiteral("tblItemDetails"),       QStringLiteral("tblDependencies"),
                                    QStringLiteral("tblOtherDependencies"), QStringLiteral("tblBookMarks"),
                                    QStringLiteral("tblReservedWords"),     QStringLiteral("tblVersion")};
    return tables;
}

QList<LibraryCopy::TableCount> LibraryCopy::Copy(const QString& from, const QString& to, bool replace)
{
    QUARRY_PROC("LibraryCopy.Copy");
    const bool fromServer = pgsql::IsServerUrl(from);
    const bool toServer = pgsql::IsServerUrl(to);
    // Two server locations are the same when they show alike, and two files are the same when
    // their absolute paths are equal; a file and a server are never the same.
    if (fromServer == toServer && (fromServer ? pgsql::Shown(from) == pgsql::Shown(to)
                                              : QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath()))
        throw CQuarryError(QuarryErr::InvalidArgument, Source, QStringLiteral("The source and the target are one."));
    // Checked before opening, so a missing file is reported as not found rather than through the
    // engine.
    if (!fromServer && !QFileInfo::exists(from))
        throw CQuarryError(QuarryErr::FileNotFound, Source,
                           QStringLiteral("Could not find file '%1'.").arg(Shown(from)));
    // Nobody writes to the source while it is read.
    auto source = DbEngine::Instance().OpenDatabase(from, true, true);
    // A readable database that is not a library is refused before anything is created at the
    // target.
    if (!IsLibrarySchema(*source))
        throw CQuarryError(QuarryErr::NotALibrary, Source,
                           QStringLiteral("'%1' holds no code library.").arg(Shown(from)));
    return toServer ? ToServer(*source, to, replace) : ToFile(*source, to, replace);
}
