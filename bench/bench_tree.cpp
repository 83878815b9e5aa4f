// Loading a user library of some 20,000 items into the browser tree.
#include "bench_common.h"

#include "browse/ucItems.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <exception>

namespace
{
const QString LoadingMessage = QStringLiteral("Loading");

// The library file is built once for the benchmarks that read it.
const BenchLibrary& TreeUserLibrary()
{
    static BenchLibrary library;
    static const bool built = [] {
        auto db = library.CreateUserLibrary();
        BuildBenchUserLibrary(*db, TreeLibraryShape());
        db->Close();
        return true;
    }();
    Q_UNUSED(built);
    return library;
}

struct TreeFixture
{
    std::unique_ptr<CDataProvider> provider;
    std::unique_ptr<ucItems> tree;
    std::unique_ptr<Recordset> empty;
    long rows = 0;

    TreeFixture()
    {
        provider = TreeUserLibrary().OpenProvider();
        rows = provider->UserTreeItems()->RecordCount();
        tree = std::make_unique<ucItems>(provider.get());
        tree->resize(320, 700);
        tree->show();
        QCoreApplication::processEvents();
        empty = provider->UserDatabase()->OpenRecordset(
            QStringLiteral("SELECT ItemID, Type, ParentID, Title, InternalCode, InternalCodeParent, Declaration "
                           "FROM tblItemDetails WHERE 0"),
            RecordsetType::Snapshot);
    }

    // Loading an empty set empties the tree.
    void Clear()
    {
        tree->LoadBrowserTreeUser(*empty, LoadingMessage);
        QCoreApplication::processEvents();
    }
};

// The call the program makes after loading the built-in categories: the query and every node.
void BM_AppendBrowserTreeUser(benchmark::State& state)
{
    try {
        TreeFixture f;
        for (auto _ : state) {
            f.tree->AppendBrowserTreeUser(*f.provider->UserTreeItems(), LoadingMessage);
            state.PauseTiming();
            state.counters["nodes"] = f.tree->NodeCount();
            f.Clear();
            state.ResumeTiming();
        }
        state.counters["rows"] = double(f.rows);
        state.SetItemsProcessed(state.iterations() * f.rows);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// The user-only view: the tree emptied first, then the same load. The tree is full when each iteration starts, so
// emptying it is part of the figure.
void BM_LoadBrowserTreeUser(benchmark::State& state)
{
    try {
        TreeFixture f;
        f.tree->LoadBrowserTreeUser(*f.provider->UserTreeItems(), LoadingMessage);
        for (auto _ : state) {
            f.tree->LoadBrowserTreeUser(*f.provider->UserTreeItems(), LoadingMessage);
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        state.counters["nodes"] = f.tree->NodeCount();
        state.counters["rows"] = double(f.rows);
        state.SetItemsProcessed(state.iterations() * f.rows);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// The store's share of the load: the same query, every row read, no tree.
void BM_UserTreeItemsQuery(benchmark::State& state)
{
    try {
        auto provider = TreeUserLibrary().OpenProvider();
        long rows = 0;
        for (auto _ : state) {
            auto rs = provider->UserTreeItems();
            rows = rs->RecordCount();
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
                for (int i = 0; i < 7; ++i)
                    benchmark::DoNotOptimize(rs->Field(i));
            }
        }
        state.counters["rows"] = double(rows);
        state.SetItemsProcessed(state.iterations() * rows);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
} // namespace

BENCHMARK(BM_UserTreeItemsQuery)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AppendBrowserTreeUser)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadBrowserTreeUser)->Unit(benchmark::kMillisecond)->Iterations(5);
