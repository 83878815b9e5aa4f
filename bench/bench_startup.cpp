// Start-up as the user sees it: from starting the program to its main window shown and the event loop turning,
// beside a bare Qt window with a tree and a text box (bench/tools/bare_window.cpp) started the same way in the same
// run. Both programs are told
// by QUARRY_EXIT_WHEN_SHOWN to print the moment of their first event-loop turn after the window is shown and leave.
// Times are wall-clock from just before the start to that moment; "exit_ms" runs on until the process has ended.
#include "bench_common.h"
#include "bench_server.h"

#include "app/CRegistry.h"
#include "store/engine/Database.h"
#include "store/modDatabasePaths.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <exception>
#include <stdexcept>

namespace
{
// A settings folder for the started program: both library folders named, and a user name so that no first-run
// window is asked for.
class StartUpSettings
{
public:
    explicit StartUpSettings(const QString& userFolder)
    {
        if (!m_dir.isValid())
            throw std::runtime_error("cannot make a temporary folder");
        const QByteArray mine = qgetenv("QUARRY_SETTINGS_DIR");
        qputenv("QUARRY_SETTINGS_DIR", m_dir.path().toLocal8Bit());
        SetICDBPath(QStringLiteral(QUARRY_BINARY_DIR "/"));
        SetUCDBPath(userFolder);
        CRegistry(CRegistry::CurrentUser)
            .SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                         QStringLiteral("bench"), CRegistry::KindText);
        qputenv("QUARRY_SETTINGS_DIR", mine);
    }
    QString Folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

struct Run
{
    double shownSeconds = 0;
    double exitSeconds = 0;
};

Run StartOnce(const QString& program, const QString& settings)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUARRY_SETTINGS_DIR"), settings);
    env.insert(QStringLiteral("QUARRY_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 start = QDeadlineTimer::current().deadlineNSecs();
    process.start();
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("the program did not start and leave cleanly: " +
                                 process.readAllStandardError().toStdString());
    const qint64 end = QDeadlineTimer::current().deadlineNSecs();
    qint64 shown = -1;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (line.startsWith("shown "))
            shown = line.mid(6).trimmed().toLongLong();
    if (shown < start)
        throw std::runtime_error("the program never said its window was shown");
    return {double(shown - start) / 1e9, double(end - start) / 1e9};
}

// Each iteration starts the bare window (untimed) and then the program, so that both meet the same load on the machine;
// "bare_ms" is the bare window's time and "ratio" the program's time over it.
void Measure(benchmark::State& state, const QString& settings, const QString& library)
{
    const bool cold = state.range(0) != 0;
    if (cold && !DropPageCache()) {
        state.SkipWithError("the page cache cannot be emptied here (needs root)");
        return;
    }
    const QString program = QStringLiteral(QUARRY_EXE);
    const QString bare = QStringLiteral(BARE_WINDOW_EXE);
    // One start of each untimed: the files in the cache for warm runs, and the settings as after a run.
    StartOnce(bare, settings);
    StartOnce(program, settings);
    double shown = 0;
    double exit = 0;
    double bareShown = 0;
    double cached = 0;
    for (auto _ : state) {
        if (cold)
            DropPageCache();
        bareShown += StartOnce(bare, settings).shownSeconds;
        if (cold)
            DropPageCache();
        const Run run = StartOnce(program, settings);
        state.SetIterationTime(run.shownSeconds);
        shown += run.shownSeconds;
        exit += run.exitSeconds;
        if (cold && !library.isEmpty())
            cached += CachedFraction(library);
    }
    const double n = double(state.iterations());
    state.counters["exit_ms"] = 1000 * exit / n;
    state.counters["bare_ms"] = 1000 * bareShown / n;
    state.counters["ratio"] = shown / bareShown;
    if (cold && !library.isEmpty())
        state.counters["library_read_pct"] = 100.0 * cached / n;
}

// Arg "large" 0: the built-in library and an empty user library; 1: the large user library of 100,040 items.
void BM_StartUp(benchmark::State& state)
{
    try {
        const bool large = state.range(1) != 0;
        BenchLibrary empty;
        if (!large)
            empty.CreateUserLibrary()->Close();
        const QString folder = large ? LargeUserLibraryFolder() : empty.Folder();
        const StartUpSettings settings(folder);
        Measure(state, settings.Folder(), large ? folder + UCDBFileName : QString());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// The large user library on a server ("server" 1) beside the same library in a file ("server" 0), in the same run.
void BM_StartUpServer(benchmark::State& state)
{
    try {
        const bool server = state.range(1) != 0;
        const QString file = LargeUserLibraryFolder();
        const StartUpSettings settings(server ? LargeServerLibrary() : file);
        Measure(state, settings.Folder(), server ? QString() : file + UCDBFileName);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
} // namespace

BENCHMARK(BM_StartUp)
    ->ArgNames({"cold", "large"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

BENCHMARK(BM_StartUpServer)
    ->ArgNames({"cold", "server"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
