// Colouring while typing: the item dialogs' code box colours each line with the generator's own rules.
#include "bench_common.h"

#include "edit/modCodeColours.h"
#include "edit/ui/CItemTextBox.h"
#include "syntax/CRTFSyntax.h"

#include <benchmark/benchmark.h>
#include <exception>

namespace
{
// The longest procedure of the library sources, as a big item's code.
QString LongestProcedure()
{
    QString longest;
    for (const BenchProcedure& p : BenchProcedures()) {
        if (p.Code.size() > longest.size())
            longest = p.Code;
    }
    return longest;
}

// Every line of the library sources through the span reader, one call per line as the highlighter makes them.
void BM_ColourSpans_PerLine(benchmark::State& state)
{
    try {
        const QStringList lines = BenchLibrarySource().split(QStringLiteral("\r\n"));
        CRTFSyntax syntax(BenchReservedWords());
        qint64 spans = 0;
        for (auto _ : state) {
            for (const QString& line : lines)
                spans += ColourSpans(syntax, line).size();
        }
        benchmark::DoNotOptimize(spans);
        state.counters["lines"] = double(lines.size());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// A whole procedure put into a code box: filling it colours every line.
void BM_CodeBox_Fill(benchmark::State& state)
{
    try {
        const QString code = LongestProcedure();
        CItemTextBox box;
        box.MakeCodeBox(BenchReservedWords());
        for (auto _ : state) {
            box.SetText(code);
            benchmark::DoNotOptimize(box.document());
        }
        state.counters["lines"] = double(code.count(QStringLiteral("\r\n")) + 1);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
} // namespace

BENCHMARK(BM_ColourSpans_PerLine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CodeBox_Fill)->Unit(benchmark::kMillisecond)->Iterations(20);
