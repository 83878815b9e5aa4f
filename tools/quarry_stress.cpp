// Several writer processes hammer one user library the way a team on a shared folder would, then every write that
// was reported saved is checked against the file. Prints the figures: operations, retries, conflicts, lost.
//   quarry_stress [WRITERS [WRITES_EACH [ITEMS]]]      defaults: 4 writers, 1000 writes each, 5 shared items
#include "app/CQuarryError.h"
#include "store/CDataProvider.h"
#include "store/engine/DbEngine.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int writers = args.value(1, QStringLiteral("4")).toInt();
    const int count = args.value(2, QStringLiteral("1000")).toInt();
    const int items = args.value(3, QStringLiteral("5")).toInt();

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    qputenv("QUARRY_SETTINGS_DIR", QFile::encodeName(dir.path()));
    if (!QFile::copy(QStringLiteral(QUARRY_BINARY_DIR "/qrryic60.mdb"), folder + ICDBFileName)) {
        std::fprintf(stderr, "quarry_stress: build the program first (no %s)\n", QUARRY_BINARY_DIR "/qrryic60.mdb");
        return 1;
    }
    // An empty user library, made as the build makes one.
    QProcess make;
    make.start(QStringLiteral(QUARRY_MKCODEBASE), {QStringLiteral("--user-only"), QStringLiteral("--out"), dir.path()});
    if (!make.waitForFinished(60000) || make.exitCode() != 0 || !QFile::exists(folder + UCDBFileName)) {
        std::fprintf(stderr, "quarry_stress: could not make a user library\n");
        return 1;
    }
    SetICDBPath(folder);
    SetUCDBPath(folder);
    QStringList ids;
    try {
        CDataProvider dp;
        CItemDetails d;
        d.Title = QStringLiteral("Stress");
        const qint32 category = dp.AddCategory(d, QStringLiteral("stress"));
        ids << QString::number(category);
        for (int i = 0; i < items; ++i) {
            d.Title = QStringLiteral("Shared%1").arg(i);
            d.Type = ItemType::Procedure;
            d.ParentID = QString::number(category);
            d.CategoryID = category;
            ids << QString::number(dp.AddProcedureMember(d, true, true, true, QStringLiteral("stress")));
        }
    } catch (const CQuarryError& e) {
        std::fprintf(stderr, "quarry_stress: %s\n", qPrintable(e.Description()));
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    QStringList logs;
    std::vector<std::unique_ptr<QProcess>> running;
    for (int w = 0; w < writers; ++w) {
        auto p = std::make_unique<QProcess>();
        logs << folder + QStringLiteral("w%1.log").arg(w);
        p->setStandardOutputFile(logs.last());
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(QUARRY_PEER),
                 QStringList{QStringLiteral("write"), QStringLiteral("w%1").arg(w), QString::number(count),
                             QStringLiteral("500")} +
                     ids);
        running.push_back(std::move(p));
    }
    for (auto& p : running)
        p->waitForFinished(-1);
    const qint64 ms = clock.elapsed();

    QProcess check;
    check.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    check.start(QStringLiteral(QUARRY_PEER), QStringList{QStringLiteral("check")} + logs);
    check.waitForFinished(-1);
    const QString result = QString::fromUtf8(check.readAllStandardOutput()).trimmed();
    std::printf("writers %d, writes each %d, shared items %d, %.1f s (%.0f writes/s)\n%s\n", writers, count, items,
                double(ms) / 1000.0, double(writers) * count * 1000.0 / double(qMax<qint64>(ms, 1)),
                qPrintable(result));
    return check.exitCode();
}
