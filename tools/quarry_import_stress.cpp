// Several `quarry import` processes at once on one user library, round after round, the way scripts on a team's
// shared folder would run; afterwards every module reported imported is looked for in the file with all its
// procedures, and `quarry check` is run. Prints the figures: files, imported, refused, lost, doubled, incomplete.
// With "same" every process imports the same names, so that each goes in once and the others are refused.
//   quarry_import_stress [PROCESSES [FILES_EACH [ROUNDS [same]]]]   defaults: 2 processes, 25 files each, 4 rounds
#include "app/CQuarryError.h"
#include "app/CRegistry.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// A module as it is saved: declarations and three procedures, so that a file is four items under its module.
const QByteArray ModuleSource = "Attribute VB_Name = \"modText\"\r\n"
                                "Option Explicit\r\n"
                                "Private Const Sep As String = \":\"\r\n"
                                "\r\n"
                                "Public Function Both(ByVal a As String, ByVal b As String) As String\r\n"
                                "    Both = a & Sep & b\r\n"
                                "End Function\r\n"
                                "\r\n"
                                "Public Sub Clear(Optional ByRef n As Long = 0)\r\n"
                                "End Sub\r\n"
                                "\r\n"
                                "Private Function Ticks() As Long\r\n"
                                "    Ticks = 1\r\n"
                                "End Function\r\n";
constexpr int ChildrenEach = 4;
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int processes = args.value(1, QStringLiteral("2")).toInt();
    const int filesEach = args.value(2, QStringLiteral("25")).toInt();
    const int rounds = args.value(3, QStringLiteral("4")).toInt();
    const bool same = args.value(4) == QLatin1String("same");

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    qputenv("QUARRY_SETTINGS_DIR", QFile::encodeName(dir.path()));
    if (!QFile::copy(QStringLiteral(QUARRY_BINARY_DIR "/qrryic60.mdb"), folder + ICDBFileName)) {
        std::fprintf(stderr, "quarry_import_stress: build the program first (no %s)\n",
                     QUARRY_BINARY_DIR "/qrryic60.mdb");
        return 1;
    }
    QProcess make;
    make.start(QStringLiteral(QUARRY_MKCODEBASE), {QStringLiteral("--user-only"), QStringLiteral("--out"), dir.path()});
    if (!make.waitForFinished(60000) || make.exitCode() != 0 || !QFile::exists(folder + UCDBFileName)) {
        std::fprintf(stderr, "quarry_import_stress: could not make a user library\n");
        return 1;
    }
    SetICDBPath(folder);
    SetUCDBPath(folder);
    CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                            QStringLiteral("stress"), CRegistry::KindText);
    qint32 category = -1;
    try {
        CDataProvider dp;
        CItemDetails d;
        d.Title = QStringLiteral("Imports");
        category = dp.AddCategory(d, QStringLiteral("stress"));
    } catch (const CQuarryError& e) {
        std::fprintf(stderr, "quarry_import_stress: %s\n", qPrintable(e.Description()));
        return 1;
    }

    // What each process said: a line per module imported, a message per file refused.
    QSet<QString> reported;
    int refused = 0;
    int importedRuns = 0; // lines reported imported, a name twice if two processes both said so
    int failedRuns = 0;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<QProcess>> running;
        for (int p = 0; p < processes; ++p) {
            QStringList files;
            for (int k = 0; k < filesEach; ++k) {
                const QString path =
                    folder + QStringLiteral("p%1/mod%2_%3_%4.bas").arg(p).arg(same ? 0 : p).arg(round).arg(k);
                QDir().mkpath(QFileInfo(path).absolutePath());
                QFile f(path);
                if (!f.open(QIODevice::WriteOnly) || f.write(ModuleSource) != ModuleSource.size()) {
                    std::fprintf(stderr, "quarry_import_stress: cannot write %s\n", qPrintable(path));
                    return 1;
                }
                files << path;
            }
            auto process = std::make_unique<QProcess>();
            process->start(
                QStringLiteral(QUARRY_EXE),
                QStringList{QStringLiteral("import"), QStringLiteral("--category"), QStringLiteral("Imports (User)")} +
                    files);
            running.push_back(std::move(process));
        }
        for (auto& process : running) {
            process->waitForFinished(-1);
            const QString out = QString::fromUtf8(process->readAllStandardOutput());
            const QString err = QString::fromUtf8(process->readAllStandardError());
            for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                reported.insert(line.section(QLatin1Char('\t'), 3, 3));
                ++importedRuns;
            }
            refused += int(err.count(QStringLiteral(".bas: ")));
            if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
                ++failedRuns;
                // Refused files are counted; anything else is shown.
                if (process->exitCode() != 4)
                    std::fprintf(stderr, "status %d: %s", process->exitCode(), qPrintable(err));
            }
        }
    }
    const qint64 ms = clock.elapsed();

    // Every module in the file, with how often it is there and how many procedures it holds.
    QHash<QString, int> copies;
    int incomplete = 0;
    {
        auto uc = DbEngine::Instance().OpenDatabase(folder + UCDBFileName, false, true);
        auto rs = uc->OpenRecordset(
            QStringLiteral("SELECT m.Title, (SELECT COUNT(*) FROM tblItemDetails c WHERE c.ParentID = m.ItemID AND "
                           "c.InternalCodeParent = 0) FROM tblItemDetails m WHERE m.Type = ? AND m.ParentID = ?"),
            RecordsetType::Snapshot, {ItemType::Module, category}, true);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString title = ZLSIfNull(rs->Field(0));
            ++copies[title];
            if (rs->Field(1).toInt() != ChildrenEach)
                ++incomplete;
        }
    }
    int lost = 0;
    int doubled = 0;
    int unreported = 0;
    for (const QString& title : std::as_const(reported)) {
        if (!copies.contains(title))
            ++lost;
    }
    for (auto i = copies.cbegin(); i != copies.cend(); ++i) {
        if (i.value() > 1)
            doubled += i.value() - 1;
        if (!reported.contains(i.key()))
            ++unreported;
    }
    QProcess check;
    check.start(QStringLiteral(QUARRY_EXE), {QStringLiteral("check")});
    check.waitForFinished(-1);
    const int files = processes * filesEach * rounds;
    std::printf(
        "processes %d, files each %d, rounds %d: %d files, %.1f s (%.1f files/s, %.1f items/s)\n"
        "imported %lld (%d reports), refused %d, runs not clean %d, lost %d, doubled %d, there but not reported %d, "
        "incomplete %d, check %s\n",
        processes, filesEach, rounds, files, double(ms) / 1000.0, files * 1000.0 / double(qMax<qint64>(ms, 1)),
        files * (ChildrenEach + 1) * 1000.0 / double(qMax<qint64>(ms, 1)), qlonglong(reported.size()), importedRuns,
        refused, failedRuns, lost, doubled, unreported, incomplete, check.exitCode() == 0 ? "clean" : "PROBLEMS");
    // With one set of names the imports that each name went in by are the ones reported; every other was refused.
    const int names = same ? files / processes : files;
    const bool ok = lost == 0 && doubled == 0 && unreported == 0 && incomplete == 0 && check.exitCode() == 0 &&
                    (same ? importedRuns + refused == files && int(reported.size()) <= names
                          : int(reported.size()) + refused == files);
    return ok ? 0 : 1;
}
