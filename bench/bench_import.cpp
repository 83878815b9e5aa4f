// Importing a module of 20,000 lines and 1,000 procedures: the parse alone, the parse with the one transaction that
// writes the module and its items, and the whole Import command (dialog scripted, tree and detail pane included).
#include "bench_common.h"

#include "browse/ucItems.h"
#include "browse/ucQuarry.h"
#include "edit/frmImport.h"
#include "exchange/CAdlarParser.h"
#include "exchange/CImportPlan.h"
#include "platform/ui/CModalRunner.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/modItemKeys.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace
{
// 20 + 1,000 × 20 = 20,020 lines in the module, the figure reported as "lines".
constexpr int Procedures = 1000;
constexpr int LinesPerProcedure = 20;
constexpr int DeclarationLines = 20;

// Body lines of real code from the shipped sources, without the lines that begin or end a procedure.
QStringList BodyPool()
{
    // Matches procedure headers with any modifiers, End Sub, Function and Property, and the
    // Attribute, VERSION, BEGIN and END lines of a file's header, ignoring case.
    static const QRegularExpression boundary(
        QStringLiteral("^\\s*((Public|Private|Friend|Static)\\s+)*(Sub|Function|Property)\\s|^\\s*End\\s+(Sub|"
                       "Function|Property)\\b|^\\s*(Attribute|VERSION|BEGIN|END)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList pool;
    for (const QString& line : BenchLibrarySource().split(QStringLiteral("\r\n"))) {
        // Drops blank lines, and also lines ending in "_", since such a line would continue into
        // whatever pool line follows it.
        if (!line.trimmed().isEmpty() && !line.trimmed().endsWith(QLatin1Char('_')) && !boundary.match(line).hasMatch())
            pool << line;
    }
    // The pool is reused modulo its size, but fewer than 100 lines throws.
    if (pool.size() < 100)
        throw std::runtime_error("the library sources hold too little code");
    return pool;
}

// 20 declaration lines, then 1,000 procedures of 20 lines each: a comment block of two lines, a declaration
// continued over two lines, 14 lines of body, End and a blank line.
QString LargeModule()
{
    const QStringList pool = BodyPool();
    QStringList lines;
    lines << QStringLiteral("Attribute VB_Name = \"modLarge\"") << QStringLiteral("Option Explicit");
    // i starts at 2 because the Attribute and Option Explicit lines come first, so 18 constants
    // make 20 declaration lines.
    for (int i = 2; i < DeclarationLines; ++i)
        lines << QStringLiteral("Private Const LARGE_%1 As Long = %1 ' a constant").arg(i);
    int next = 0;
    for (int p = 0; p < Procedures; ++p) {
        // Procedures 0, 3, 6 and so on are Functions returning Long; the rest are Subs.
        const bool function = p % 3 == 0;
        lines << QStringLiteral("' Procedure %1 of the large module.").arg(p) << QStringLiteral("' Keep it short.");
        lines << QStringLiteral("Public %1 Proc%2(ByVal strText As String, _")
                     .arg(function ? QStringLiteral("Function") : QStringLiteral("Sub"))
                     .arg(p);
        lines << QStringLiteral("    Optional ByVal lngStart As Long = 1)%1")
                     .arg(function ? QStringLiteral(" As Long") : QString());
        // LinesPerProcedure − 6 = 14 body lines; next carries on across procedures, so bodies
        // differ until the pool wraps.
        for (int b = 0; b < LinesPerProcedure - 6; ++b)
            lines << pool.at(next++ % pool.size());
        lines << (function ? QStringLiteral("End Function") : QStringLiteral("End Sub")) << QString();
    }
    // The trailing CR LF ends the final blank line like all the others.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Members are destroyed in reverse order, so the provider goes before the folders that hold its
// files.
struct ImportFixture
{
    BenchLibrary library;
    QTemporaryDir sources;
    QString path;
    qint32 category = 0;
    std::unique_ptr<CDataProvider> provider;

    ImportFixture()
    {
        path = sources.filePath(QStringLiteral("modLarge.bas"));
        QFile file(path);
        // Written as Latin-1 bytes; throws when the file cannot be opened or the write fails.
        if (!file.open(QIODevice::WriteOnly) || file.write(LargeModule().toLatin1()) < 0)
            throw std::runtime_error("cannot write the large module");
        file.close();
        {
            // The database is released at the end of this scope, before OpenProvider opens the
            // same file.
            auto db = library.CreateUserLibrary();
            BenchLibraryWriter writer(*db);
            category = writer.AddCategory(QStringLiteral("Imports"));
        }
        provider = library.OpenProvider();
    }
};

void BM_Import_Parse(benchmark::State& state)
{
    ImportFixture f;
    for (auto _ : state) {
        // A new parser each iteration, so no state carries over between parses.
        CAdlarParser parser;
        parser.SetCodeFile(f.path);
        benchmark::DoNotOptimize(parser.CodeModule().Members.size());
        // Expects exactly 1,000 members and marks the run as failed otherwise.
        if (parser.CodeModule().Members.size() != Procedures)
            state.SkipWithError("the parser did not find every procedure");
    }
    state.counters["lines"] = DeclarationLines + Procedures * LinesPerProcedure;
}

void BM_Import_ParseAndWrite(benchmark::State& state)
{
    ImportFixture f;
    int n = 0;
    for (auto _ : state) {
        CAdlarParser parser;
        parser.SetCodeFile(f.path);
        // Each iteration takes a new name, modLarge1, modLarge2 and so on, and adds a further
        // module to the category.
        const CImportPlan plan = CImportPlan::Build(parser.CodeModule(), QStringLiteral("modLarge%1").arg(++n),
                                                    ItemType::Module, f.category, false);
        QList<qint32> ids;
        f.provider->AddClassModuleWithChildren(plan.ClassModule, plan.Children, QStringLiteral("bench"), &ids);
        // Expects 1,001 ids.
        if (ids.size() != Procedures + 1)
            state.SkipWithError("not every item was written");
    }
}

void BM_Import_Command(benchmark::State& state)
{
    ImportFixture f;
    auto quarry = std::make_unique<ucQuarry>(f.provider.get());
    quarry->resize(1000, 700);
    quarry->show();
    quarry->LoadQuarry(2);
    // Selecting the category makes the import put the new module under it.
    quarry->SyncToCategoryKey(MakeKey(f.category, false), true);
    QCoreApplication::processEvents();
    int n = 0;
    // Answers every modal dialog: the import dialog is given the file and a new name and then OK
    // is clicked; any other dialog is rejected.
    CModalRunner::SetScript([&](QDialog& d) {
        auto* dialog = qobject_cast<frmImport*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->SetFile(f.path);
        dialog->txtItemName->setText(QStringLiteral("modLarge%1").arg(++n));
        dialog->cmdOK->click();
        return dialog->result();
    });
    for (auto _ : state) {
        quarry->ImportClassModule();
        QCoreApplication::processEvents();
        // Untimed check: the new module's node is on show with 1,001 children.
        state.PauseTiming();
        const QTreeWidgetItem* node = quarry->Items()->Node(quarry->KeyOnShow());
        if (!node || node->childCount() != Procedures + 1)
            state.SkipWithError("the new module is not on show with all its items");
        // The next import goes into the category again.
        quarry->SyncToCategoryKey(MakeKey(f.category, false), true);
        state.ResumeTiming();
    }
    // Clears the script so later dialogs are not answered by it, then destroys the window before
    // the fixture's provider goes.
    CModalRunner::SetScript({});
    quarry.reset();
}
} // namespace

BENCHMARK(BM_Import_Parse)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Import_ParseAndWrite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Import_Command)->Unit(benchmark::kMillisecond)->Iterations(5);
