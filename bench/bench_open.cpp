// Opening the libraries, with a user library of 100,040 items (some 278 MB): the engine's open of each file, the
// data provider, the tree query and the parent look-ups of the tree load. Arg "cold" 1 empties the page cache before
// every iteration (untimed), so that what the step reads comes from the disk. Times are wall-clock times.
#include "bench_common.h"

#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <exception>
#include <stdexcept>

namespace
{
QString LargeUserLibraryPath()
{
    return LargeUserLibraryFolder() + UCDBFileName;
}

QString BuiltInLibraryPath()
{
    return QStringLiteral(QUARRY_BINARY_DIR "/") + ICDBFileName;
}

// Runs one step per iteration, cold or warm, and says how much of the file the step read from the disk.
template <typename Step> void Measure(benchmark::State& state, const QString& file, Step step)
{
    const bool cold = state.range(0) != 0;
    if (cold && !DropPageCache()) {
        state.SkipWithError("the page cache cannot be emptied here (needs root)");
        return;
    }
    if (!cold)
        step(); // the file in the cache, as after an earlier run
    qint64 read = 0;
    double cached = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            DropPageCache();
            state.ResumeTiming();
        }
        const qint64 before = StorageBytesRead();
        step();
        state.PauseTiming();
        read += StorageBytesRead() - before;
        if (cold)
            cached += CachedFraction(file);
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(QFileInfo(file).size()) / 1e6;
    state.counters["read_MB"] = double(read) / 1e6 / double(state.iterations());
    if (cold)
        state.counters["file_read_pct"] = 100.0 * cached / double(state.iterations());
}

// The engine's open and close of the large user library, read-write as the program opens it.
void BM_OpenUserLibrary100k(benchmark::State& state)
{
    try {
        const QString path = LargeUserLibraryPath();
        Measure(state, path, [&] { DbEngine::Instance().OpenDatabase(path, false, false)->Close(); });
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// The engine's open and close of the built-in library: keyed, read-only.
void BM_OpenBuiltInLibrary(benchmark::State& state)
{
    try {
        const QString path = BuiltInLibraryPath();
        const QString connect = QStringLiteral(";PWD=") + GetICDBPassword();
        Measure(state, path, [&] { DbEngine::Instance().OpenDatabase(path, false, true, connect)->Close(); });
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// The data provider made and released: both libraries opened and every cursor set up. Arg "large" 1 uses the
// large user library, 0 an empty one.
void BM_DataProvider(benchmark::State& state)
{
    try {
        const bool large = state.range(1) != 0;
        BenchLibrary empty;
        if (!large)
            empty.CreateUserLibrary()->Close();
        const QString folder = large ? LargeUserLibraryFolder() : empty.Folder();
        Measure(state, folder + UCDBFileName, [&] { OpenBenchProvider(folder).reset(); });
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// The user tree query on the large library with every row read: what the tree load asks of the store.
void BM_UserTreeItems100k(benchmark::State& state)
{
    try {
        auto provider = OpenBenchProvider(LargeUserLibraryFolder());
        long rows = 0;
        Measure(state, LargeUserLibraryPath(), [&] {
            auto rs = provider->UserTreeItems();
            rows = rs->RecordCount();
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
                for (int i = 0; i < 7; ++i)
                    benchmark::DoNotOptimize(rs->Field(i));
            }
        });
        state.counters["rows"] = double(rows);
        state.SetItemsProcessed(state.iterations() * rows);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// The look-ups of the tree load: a declarations section comes before its module in the tree order, so each module
// and class is read through the look-up cursor, and the tree reads its seven columns from it.
void BM_ParentLookups100k(benchmark::State& state)
{
    try {
        auto provider = OpenBenchProvider(LargeUserLibraryFolder());
        QList<qint32> parents;
        {
            auto rs = provider->UserDatabase()->OpenRecordset(
                QStringLiteral("SELECT ItemID FROM tblItemDetails WHERE Type IN (3, 5) ORDER BY ItemID"),
                RecordsetType::Snapshot);
            for (; !rs->Eof(); rs->MoveNext())
                parents << qint32(rs->Field(0).toLongLong());
        }
        static const QStringList columns{QStringLiteral("ItemID"),       QStringLiteral("Type"),
                                         QStringLiteral("ParentID"),     QStringLiteral("Title"),
                                         QStringLiteral("InternalCode"), QStringLiteral("InternalCodeParent"),
                                         QStringLiteral("Declaration")};
        Measure(state, LargeUserLibraryPath(), [&] {
            for (const qint32 id : parents) {
                Recordset* up = provider->TempCurrentItemDetail(id, false);
                if (up->NoMatch())
                    throw std::runtime_error("a module is missing");
                for (const QString& column : columns)
                    benchmark::DoNotOptimize(up->Field(column));
            }
        });
        state.counters["lookups"] = double(parents.size());
        state.SetItemsProcessed(state.iterations() * parents.size());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
} // namespace

BENCHMARK(BM_OpenUserLibrary100k)
    ->ArgName("cold")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_OpenBuiltInLibrary)
    ->ArgName("cold")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_DataProvider)
    ->ArgNames({"cold", "large"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_UserTreeItems100k)
    ->ArgName("cold")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_ParentLookups100k)->ArgName("cold")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
