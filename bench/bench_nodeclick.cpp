// From a click on a node to a filled code page, for a class of 200 members.
#include "bench_common.h"

#include "browse/ucDetailInformation.h"
#include "browse/ucDetailPane.h"
#include "browse/ucQuarry.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/modItemKeys.h"
#include "syntax/CRTFSyntax.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <exception>
#include <stdexcept>

namespace
{
constexpr int ClassMembers = 200;
// Both libraries in the tree, as the program starts by default.
constexpr int ViewBoth = 2;

struct ClickFixture
{
    BenchLibrary library;
    std::unique_ptr<CDataProvider> provider;
    std::unique_ptr<ucQuarry> quarry;
    QString classKey;
    QString memberKey;
    QString otherKey;

    ClickFixture()
    {
        BuildLibrary();
        provider = library.OpenProvider();
        quarry = std::make_unique<ucQuarry>(provider.get());
        quarry->resize(1000, 700);
        quarry->show();
        quarry->LoadQuarry(ViewBoth);
        // The code page on show, so that the rich text is written into the box rather than kept for later.
        quarry->DetailPane()->SetView(ucDetailPane::PageCode);
        QCoreApplication::processEvents();
    }

    ~ClickFixture()
    {
        // The window reads the provider while it goes.
        quarry.reset();
        provider.reset();
    }

    void BuildLibrary()
    {
        // Procedures of ordinary length (the class view is the sum of its members' bodies).
        QList<const BenchProcedure*> typical;
        for (const BenchProcedure& p : BenchProcedures())
            if (p.Lines >= 10 && p.Lines <= 22)
                typical.append(&p);
        if (typical.isEmpty())
            throw std::runtime_error("no procedures of ordinary length in the library sources");

        CRTFSyntax syntax(BenchReservedWords());
        auto db = library.CreateUserLibrary();
        BenchLibraryWriter writer(*db);
        db->BeginTrans();
        const qint32 category = writer.AddCategory(QStringLiteral("Large Classes"));
        const qint32 cls = writer.AddModule(category, true, QStringLiteral("CLargeClass"));
        const QString declarations =
            QStringLiteral("Option Explicit\r\n\r\nPrivate m_colItems As Collection\r\nPrivate m_lngCount As Long\r\n");
        writer.AddCode(cls, category, ItemType::Member, true, 0, QStringLiteral("(Declarations)"), declarations,
                       syntax.GenerateBody(declarations));
        for (int i = 0; i < ClassMembers; ++i) {
            const BenchProcedure& p = *typical.at(i % typical.size());
            const bool property = p.Kind == QLatin1String("Property");
            const qint32 id = writer.AddCode(cls, category, property ? ItemType::Property : ItemType::Member, false,
                                             property ? 1 : 2, p.Name + QString::number(i + 1), p.Code,
                                             syntax.GenerateBody(p.Code));
            if (i == 0)
                memberKey = MakeKey(id, false);
        }
        classKey = MakeKey(cls, false);
        const qint32 mod = writer.AddModule(category, false, QStringLiteral("modOther"));
        const BenchProcedure& p = *typical.constFirst();
        otherKey = MakeKey(writer.AddCode(mod, category, ItemType::Procedure, false, 1, p.Name, p.Code,
                                          syntax.GenerateBody(p.Code)),
                           false);
        db->CommitTrans();
        db->Close();
    }

    QPlainTextEdit* CodeBox() const { return quarry->DetailPane()->CtlCode()->TextBox(); }

    // What a shown window does next: ask the document's size (the scroll bars do) and paint what is in view.
    void LayOutAndPaint() const
    {
        QPlainTextEdit* box = CodeBox();
        benchmark::DoNotOptimize(box->document()->documentLayout()->documentSize());
        box->viewport()->repaint();
    }
};

// A repeated key is not shown again, so every timed click follows an untimed click on another item.
void RunClicks(benchmark::State& state, ClickFixture& f, const QString& key)
{
    const bool paint = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.quarry->SyncToCategoryKey(f.otherKey, true);
        if (paint)
            f.LayOutAndPaint();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        f.quarry->SyncToCategoryKey(key, true);
        if (paint)
            f.LayOutAndPaint();
    }
    if (f.quarry->KeyOnShow() != key)
        state.SkipWithError("the item did not come on show");
    state.counters["rtf_chars"] = double(f.quarry->DetailPane()->CodeRTF().size());
    state.counters["lines"] = double(f.CodeBox()->document()->blockCount());
}

// Arg 0: up to the filled document; arg 1: laid out and painted as well.
void BM_NodeClickClass200(benchmark::State& state)
{
    try {
        ClickFixture f;
        RunClicks(state, f, f.classKey);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// One member of the same class, for scale.
void BM_NodeClickMember(benchmark::State& state)
{
    try {
        ClickFixture f;
        RunClicks(state, f, f.memberKey);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
} // namespace

BENCHMARK(BM_NodeClickClass200)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Iterations(20);
BENCHMARK(BM_NodeClickMember)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Iterations(50);
