// Several writer processes hammer one user library the way a team on a shared folder would, then every write that
// was reported saved is checked against the library. Prints the figures: operations, retries, conflicts, lost.
//   quarry_stress [--server URL] [WRITERS [WRITES_EACH [ITEMS]]]   defaults: 4 writers, 1000 writes each, 5 items
// With --server the writers share a new database on that server (URL names a database whose user may make
// databases); beside them one more writer works on a library file of its own, which is then copied across to a
// second new database with "quarry copy-library" and checked there. Both databases are dropped at the end.
#include "app/CQuarryError.h"
#include "store/CDataProvider.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
struct Library
{
    QString settings; // the settings folder that names it
    QString location; // a folder or a connection string
    QStringList ids;  // the category, then the shared items
};

QProcessEnvironment EnvironmentFor(const QString& settings)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUARRY_SETTINGS_DIR"), settings);
    return env;
}

// Settings of their own naming the built-in library of the build and this user library, and the rows the writers
// share (none when items is below zero).
Library Prepare(const QString& settings, const QString& location, const QString& builtIn, int items)
{
    QDir().mkpath(settings);
    const QByteArray before = qgetenv("QUARRY_SETTINGS_DIR");
    qputenv("QUARRY_SETTINGS_DIR", QFile::encodeName(settings));
    SetICDBPath(builtIn);
    SetUCDBPath(location);
    Library library{settings, location, {}};
    if (items >= 0) {
        CDataProvider dp;
        CItemDetails d;
        d.Title = QStringLiteral("Stress");
        const qint32 category = dp.AddCategory(d, QStringLiteral("stress"));
        library.ids << QString::number(category);
        for (int i = 0; i < items; ++i) {
            d.Title = QStringLiteral("Shared%1").arg(i);
            d.Type = ItemType::Procedure;
            d.ParentID = QString::number(category);
            d.CategoryID = category;
            library.ids << QString::number(dp.AddProcedureMember(d, true, true, true, QStringLiteral("stress")));
        }
    }
    qputenv("QUARRY_SETTINGS_DIR", before);
    return library;
}

std::unique_ptr<QProcess> StartWriter(const Library& library, const QString& name, int count, const QString& log)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(EnvironmentFor(library.settings));
    p->setStandardOutputFile(log);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(QUARRY_PEER),
             QStringList{QStringLiteral("write"), name, QString::number(count), QStringLiteral("500")} + library.ids);
    return p;
}

// The peer's check of a library against writers' logs; prints its line and returns whether all was well.
bool Check(const QString& settings, const QStringList& logs, const char* what)
{
    QProcess check;
    check.setProcessEnvironment(EnvironmentFor(settings));
    check.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    check.start(QStringLiteral(QUARRY_PEER), QStringList{QStringLiteral("check")} + logs);
    check.waitForFinished(-1);
    std::printf("%s: %s\n", what, qPrintable(QString::fromUtf8(check.readAllStandardOutput()).trimmed()));
    return check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
}

QString DatabaseUrl(const QString& server, const QString& name)
{
    QUrl url(server);
    url.setPath(QLatin1Char('/') + name);
    return url.toString();
}

void Admin(const QString& server, const QString& sql)
{
    DbEngine::Instance().OpenDatabase(server, false, false)->Execute(sql);
}

void Figures(const char* what, int writers, int count, int items, qint64 ms)
{
    std::printf("%s: writers %d, writes each %d, shared items %d, %.1f s (%.0f writes/s)\n", what, writers, count,
                items, double(ms) / 1000.0, double(writers) * count * 1000.0 / double(qMax<qint64>(ms, 1)));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString server;
    if (args.value(0) == QLatin1String("--server")) {
        server = args.value(1);
        args = args.mid(2);
        if (server.isEmpty()) {
            std::fprintf(stderr, "usage: quarry_stress [--server URL] [WRITERS [WRITES_EACH [ITEMS]]]\n");
            return 2;
        }
    }
    const int writers = args.value(0, QStringLiteral("4")).toInt();
    const int count = args.value(1, QStringLiteral("1000")).toInt();
    const int items = args.value(2, QStringLiteral("5")).toInt();

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    if (!QFile::copy(QStringLiteral(QUARRY_BINARY_DIR "/qrryic60.mdb"), folder + ICDBFileName)) {
        std::fprintf(stderr, "quarry_stress: build the program first (no %s)\n", QUARRY_BINARY_DIR "/qrryic60.mdb");
        return 1;
    }
    // An empty user library file, made as the build makes one.
    QProcess make;
    make.start(QStringLiteral(QUARRY_MKCODEBASE), {QStringLiteral("--user-only"), QStringLiteral("--out"), dir.path()});
    if (!make.waitForFinished(60000) || make.exitCode() != 0 || !QFile::exists(folder + UCDBFileName)) {
        std::fprintf(stderr, "quarry_stress: could not make a user library\n");
        return 1;
    }

    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString shared = QStringLiteral("quarry_stress_") + pid;
    const QString copied = shared + QStringLiteral("_copy");
    bool good = true;
    try {
        Library library;
        Library file;
        if (server.isEmpty()) {
            library = Prepare(folder + QStringLiteral("settings"), folder, folder, items);
        } else {
            Admin(server, QStringLiteral("CREATE DATABASE ") + shared);
            if (!CreateUserLibraryIfMissing(DatabaseUrl(server, shared)))
                throw CQuarryError(QuarryErr::NotALibrary, QStringLiteral("quarry_stress"),
                                   QStringLiteral("could not make the library on the server"));
            library = Prepare(folder + QStringLiteral("settings"), DatabaseUrl(server, shared), folder, items);
            file = Prepare(folder + QStringLiteral("file-settings"), folder, folder, items);
        }

        QElapsedTimer clock;
        clock.start();
        QStringList logs;
        std::vector<std::unique_ptr<QProcess>> running;
        for (int w = 0; w < writers; ++w) {
            logs << folder + QStringLiteral("w%1.log").arg(w);
            running.push_back(StartWriter(library, QStringLiteral("w%1").arg(w), count, logs.last()));
        }
        QElapsedTimer fileClock;
        fileClock.start();
        const QString fileLog = folder + QStringLiteral("file.log");
        std::unique_ptr<QProcess> fileWriter;
        if (!server.isEmpty())
            fileWriter = StartWriter(file, QStringLiteral("f"), count, fileLog);
        qint64 fileMs = 0;
        if (fileWriter) {
            fileWriter->waitForFinished(-1);
            fileMs = fileClock.elapsed();
        }
        for (auto& p : running)
            p->waitForFinished(-1);
        const qint64 ms = clock.elapsed();

        Figures(server.isEmpty() ? "file" : "server", writers, count, items, ms);
        good = Check(library.settings, logs, server.isEmpty() ? "file" : "server");
        if (!server.isEmpty()) {
            Figures("file beside it", 1, count, items, fileMs);
            // The file writer's library goes across to the server, and the writes it reported are looked for there.
            Admin(server, QStringLiteral("CREATE DATABASE ") + copied);
            QElapsedTimer copyClock;
            copyClock.start();
            QProcess copy;
            copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            copy.start(QStringLiteral(QUARRY_CLI), {QStringLiteral("copy-library"), folder + UCDBFileName,
                                                    DatabaseUrl(server, copied)});
            copy.waitForFinished(-1);
            std::printf("copied across in %.1f s\n", double(copyClock.elapsed()) / 1000.0);
            if (copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0) {
                good = false;
            } else {
                const Library across =
                    Prepare(folder + QStringLiteral("copy-settings"), DatabaseUrl(server, copied), folder, -1);
                good = Check(across.settings, {fileLog}, "file copied across") && good;
            }
        }
    } catch (const CQuarryError& e) {
        std::fprintf(stderr, "quarry_stress: %s\n", qPrintable(e.Description()));
        good = false;
    }
    if (!server.isEmpty()) {
        for (const QString& name : {shared, copied}) {
            try {
                Admin(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            } catch (const CQuarryError& e) {
                std::fprintf(stderr, "quarry_stress: %s\n", qPrintable(e.Description()));
            }
        }
    }
    return good ? 0 : 4;
}
