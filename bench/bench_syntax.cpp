// Colouring throughput: CRTFSyntax::GenerateBody over the shipped library sources, repeated to a megabyte or more.
#include "bench_common.h"

#include "syntax/CRTFSyntax.h"

#include <benchmark/benchmark.h>
#include <exception>

namespace
{
constexpr qsizetype MinimumSourceBytes = 1024 * 1024;

QString MegabyteOfSource()
{
    const QString once = BenchLibrarySource();
    QString text;
    while (text.toUtf8().size() < MinimumSourceBytes)
        text += once;
    return text;
}

// The whole text in one call: the cost per character, with nothing else in the way.
void BM_GenerateBody_Whole(benchmark::State& state)
{
    try {
        const QString code = MegabyteOfSource();
        const qint64 bytes = code.toUtf8().size();
        CRTFSyntax syntax(BenchReservedWords());
        qint64 rtfBytes = 0;
        for (auto _ : state) {
            const QString rtf = syntax.GenerateBody(code);
            rtfBytes = rtf.size();
            benchmark::DoNotOptimize(rtf.constData());
        }
        state.SetBytesProcessed(state.iterations() * bytes);
        state.counters["source_bytes"] = double(bytes);
        state.counters["rtf_chars"] = double(rtfBytes);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// One call per procedure, as the program colours code when an item is saved: the same text in small pieces.
void BM_GenerateBody_PerProcedure(benchmark::State& state)
{
    try {
        const QList<BenchProcedure>& procedures = BenchProcedures();
        QStringList pieces;
        qint64 bytes = 0;
        while (bytes < MinimumSourceBytes) {
            for (const BenchProcedure& p : procedures) {
                pieces << p.Code;
                bytes += p.Code.toUtf8().size();
            }
        }
        CRTFSyntax syntax(BenchReservedWords());
        for (auto _ : state) {
            for (const QString& piece : pieces) {
                const QString rtf = syntax.GenerateBody(piece);
                benchmark::DoNotOptimize(rtf.constData());
            }
        }
        state.SetBytesProcessed(state.iterations() * bytes);
        state.counters["calls"] = double(pieces.size());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
} // namespace

BENCHMARK(BM_GenerateBody_Whole)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GenerateBody_PerProcedure)->Unit(benchmark::kMillisecond)->Iterations(10);
