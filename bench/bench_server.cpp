/*
 * Gives the benchmarks the address of a PostgreSQL copy of the large user library, named after
 * DatabaseName on the server that QUARRY_BENCH_PG gives. The database is created when the server
 * lacks it. The server copy is compared with the file library by item count. When the counts
 * differ, the program's copy-library command fills the server from the file before the address is
 * returned.
 */
#include "bench_server.h"

#include "bench_common.h"

#include "app/CQuarryError.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"

#include <QProcess>
#include <QUrl>
#include <stdexcept>

namespace
{
const QString DatabaseName = QStringLiteral("quarry_bench100k");

// Counts the rows of tblItemDetails at a location opened read-only, or gives -1 when the table is
// absent or the count yields no row.
qlonglong ItemsIn(const QString& location)
{
    auto db = DbEngine::Instance().OpenDatabase(location, false, true);
    if (!db->TableNames().contains(QStringLiteral("tblItemDetails"), Qt::CaseInsensitive))
        return -1;
    auto rs = db->OpenRecordset(QStringLiteral("SELECT count(*) FROM tblItemDetails"), RecordsetType::Snapshot);
    return rs->Eof() ? -1 : rs->Field(0).toLongLong();
}
} // namespace

QString LargeServerLibrary()
{
    // Worked out once per process, and if the lambda throws, C++ runs it again on the next call.
    static const QString url = [] {
        const QString server = qEnvironmentVariable("QUARRY_BENCH_PG");
        if (server.isEmpty())
            throw std::runtime_error("QUARRY_BENCH_PG names no server (see bench/README.md)");
        QUrl target(server);
        // The database name replaces any path of the server URL.
        target.setPath(QLatin1Char('/') + DatabaseName);
        const QString library = target.toString();
        const QString file = LargeUserLibraryFolder() + UCDBFileName;
        try {
            auto admin = DbEngine::Instance().OpenDatabase(server, false, false);
            auto rs = admin->OpenRecordset(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"),
                                           RecordsetType::Snapshot, {DatabaseName});
            if (rs->Field(0).toLongLong() == 0)
                admin->Execute(QStringLiteral("CREATE DATABASE ") + DatabaseName);
            // Equal counts mean an earlier copy is still complete, so the copy below is skipped.
            if (ItemsIn(library) == ItemsIn(file))
                return library;
        } catch (const CQuarryError& e) {
            throw std::runtime_error("the benchmark server: " + e.Description().toStdString());
        }
        QProcess copy;
        copy.start(QStringLiteral(QUARRY_EXE), {QStringLiteral("copy-library"), QStringLiteral("--replace"), file,
                                                library});
        // waitForFinished(-1) waits with no time limit, and a crash or a nonzero exit both count
        // as failure.
        if (!copy.waitForFinished(-1) || copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0)
            throw std::runtime_error("could not copy the large library to the server: " +
                                     copy.readAllStandardError().toStdString());
        return library;
    }();
    return url;
}
