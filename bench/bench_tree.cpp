// Loading a user library of some 20,000 items into the browser tree.
#include "bench_common.h"

#include "browse/ucItems.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"
#include "syntax/CRTFSyntax.h"

#include <QCoreApplication>
#include <QHash>
#include <benchmark/benchmark.h>
#include <exception>
#include <stdexcept>

namespace
{
constexpr int Categories = 20;
constexpr int ModulesPerCategory = 50;
constexpr int ProceduresPerModule = 18; // and a declarations section: 19 rows under each module or class

const QString LoadingMessage = QStringLiteral("Loading");

// Real procedures of the shipped sources, modules' under modules and classes' under classes, with their coloured
// bodies made once per distinct procedure (the tree never reads them, but they make the rows as long as real ones).
struct CodePool
{
    QList<const BenchProcedure*> moduleProcs;
    QList<const BenchProcedure*> classProcs;
    QHash<const BenchProcedure*, QString> rtf;

    CodePool()
    {
        CRTFSyntax syntax(BenchReservedWords());
        for (const BenchProcedure& p : BenchProcedures()) {
            (p.FromClass ? classProcs : moduleProcs).append(&p);
            rtf.insert(&p, syntax.GenerateBody(p.Code));
        }
        if (moduleProcs.isEmpty() || classProcs.isEmpty())
            throw std::runtime_error("the library sources lack modules or classes");
    }
};

void BuildLargeUserLibrary(Database& db)
{
    static const char* const names[Categories] = {
        "Strings",  "Files",    "Math",     "Dates",     "Collections", "Settings", "Registry",
        "Windows",  "Forms",    "Controls", "Graphics",  "Printing",    "Network",  "Database",
        "Sound",    "Security", "Errors",   "Debugging", "Clipboard",   "Shell"};
    const CodePool pool;
    const QString declarations = QStringLiteral("Option Explicit\r\n\r\nPrivate m_lngCount As Long\r\n");
    CRTFSyntax syntax(BenchReservedWords());
    const QString declarationsRtf = syntax.GenerateBody(declarations);

    BenchLibraryWriter writer(db);
    db.BeginTrans();
    int next = 0;
    for (int c = 0; c < Categories; ++c) {
        const QString category = QString::fromLatin1(names[c]);
        const qint32 categoryID = writer.AddCategory(category);
        for (int m = 0; m < ModulesPerCategory; ++m) {
            // A third of them classes, as in the shipped library.
            const bool isClass = m % 3 == 2;
            const QString title = (isClass ? QStringLiteral("C") : QStringLiteral("mod")) + category +
                                  QString::number(m + 1).rightJustified(2, QLatin1Char('0'));
            const qint32 moduleID = writer.AddModule(categoryID, isClass, title);
            writer.AddCode(moduleID, categoryID, isClass ? ItemType::Member : ItemType::Procedure, true, 0,
                           QStringLiteral("(Declarations)"), declarations, declarationsRtf);
            const QList<const BenchProcedure*>& procs = isClass ? pool.classProcs : pool.moduleProcs;
            for (int p = 0; p < ProceduresPerModule; ++p, ++next) {
                const BenchProcedure* proc = procs.at(next % procs.size());
                const bool property = proc->Kind == QLatin1String("Property");
                const int type = !isClass ? ItemType::Procedure : (property ? ItemType::Property : ItemType::Member);
                const int procType = isClass && !property ? 2 : 1;
                // Names repeat across modules but never within one.
                writer.AddCode(moduleID, categoryID, type, false, procType,
                               proc->Name + QString::number(p + 1), proc->Code, pool.rtf.value(proc));
            }
        }
    }
    db.CommitTrans();
}

// The library file is built once for the benchmarks that read it.
const BenchLibrary& LargeUserLibrary()
{
    static BenchLibrary library;
    static const bool built = [] {
        auto db = library.CreateUserLibrary();
        BuildLargeUserLibrary(*db);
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
        provider = LargeUserLibrary().OpenProvider();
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
        auto provider = LargeUserLibrary().OpenProvider();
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
