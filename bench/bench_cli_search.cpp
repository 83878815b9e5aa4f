// "quarry search" on the large user library (100,040 items) beside the window's search of the same words, in the
// same run: the command as a whole process (start, both libraries opened, the search, the rows printed), and the
// window's result list filling from the same search, the first time in a session (its word index built) and after.
#include "bench_common.h"
#include "bench_server.h"

#include "search/CSearchRun.h"
#include "search/ucQueryResults.h"
#include "store/CDataProvider.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace
{
struct CliCase
{
    const char* text;
    bool wholeWords;
};
// Words of many sizes of result, looked for in titles, code, notes and descriptions.
const CliCase CliCases[] = {
    {"Unicode", false},
    {"Replace", false},
    {"Open Binary Close", true},
    {"Exit", true},
};

CSearchRun::Criteria CriteriaOf(const CliCase& c)
{
    CSearchRun::Criteria criteria;
    criteria.Fields = CSearchRun::Fields(true, false, true, true);
    criteria.SearchText = QString::fromLatin1(c.text);
    criteria.WholeWords = c.wholeWords;
    return criteria;
}

QStringList CommandOf(const CliCase& c)
{
    QStringList args{QStringLiteral("search"), QStringLiteral("--code"), QStringLiteral("--notes"),
                     QStringLiteral("--description")};
    if (c.wholeWords)
        args << QStringLiteral("--whole-words");
    return args << QStringLiteral("--") << QString::fromLatin1(c.text);
}

// Runs the command to its end; returns the number of result lines.
int RunCommand(const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUARRY_EXE), args);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() > 1)
        throw std::runtime_error("quarry search failed: " + process.readAllStandardError().toStdString());
    return int(process.readAllStandardOutput().count('\n'));
}

// The whole command, process start to end, with the settings naming the large library.
// "server" 1: the same library on the server of QUARRY_BENCH_PG.
QString LibraryOf(const benchmark::State& state, int argument)
{
    return state.range(argument) != 0 ? LargeServerLibrary() : LargeUserLibraryFolder();
}

void BM_CliSearch(benchmark::State& state)
{
    try {
        const CliCase& c = CliCases[state.range(0)];
        // Points the settings (shared with the command through the environment) at the libraries.
        auto provider = OpenBenchProvider(LibraryOf(state, 1));
        provider.reset();
        const QStringList args = CommandOf(c);
        int lines = RunCommand(args); // the files in the page cache
        for (auto _ : state)
            lines = RunCommand(args);
        state.SetLabel(c.text);
        state.counters["found"] = lines;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_CliSearch)
    ->ArgNames({"words", "server"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The window's search of the same words: the result list filled, sorted and shown. /1 is a window's first search of
// the session (the word index of the user library built in it); /0 a later one.
void BM_CliSearch_Window(benchmark::State& state)
{
    try {
        const CliCase& c = CliCases[state.range(0)];
        const bool first = state.range(1) != 0;
        auto provider = OpenBenchProvider(LibraryOf(state, 2));
        const CSearchRun::Criteria criteria = CriteriaOf(c);
        std::unique_ptr<ucQueryResults> results;
        const auto fresh = [&]() {
            results = std::make_unique<ucQueryResults>(provider.get());
            results->resize(900, 300);
            results->show();
            QCoreApplication::processEvents();
        };
        fresh();
        results->ExecuteQuery(criteria); // the files in the page cache
        for (auto _ : state) {
            if (first) {
                state.PauseTiming();
                fresh();
                state.ResumeTiming();
            }
            results->ExecuteQuery(criteria);
            QCoreApplication::processEvents();
        }
        // Both ways find the same number of items.
        const int found = results->Count();
        if (RunCommand(CommandOf(c)) != found)
            throw std::runtime_error("the command and the window found different numbers of items");
        state.SetLabel(c.text);
        state.counters["found"] = found;
        results.reset();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_CliSearch_Window)
    ->ArgNames({"words", "first", "server"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
