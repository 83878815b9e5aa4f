// Writes the large user library of the benchmarks (100,040 items, some 278 MB) into a folder, so that the figures
// can be repeated by hand: point "UCPath" at the folder and start the program.
#include "bench_common.h"

#include "app/CQuarryError.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/modDatabasePaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mkbenchlibrary FOLDER\n");
        return 2;
    }
    const QString folder = WithTrailingSeparator(QDir(args.at(1)).absolutePath());
    const QString path = folder + UCDBFileName;
    // A library that is there is somebody's: it is never overwritten.
    if (QFile::exists(path)) {
        std::fprintf(stderr, "mkbenchlibrary: %s exists already\n", qPrintable(path));
        return 1;
    }
    QDir().mkpath(folder);
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        DbEngine::Instance().SetDurableWrites(false);
        {
            auto db = DbEngine::Instance().CreateDatabase(partial);
            CreateLibrarySchema(*db);
            BuildBenchUserLibrary(*db, LargeLibraryShape());
            db->Close();
        }
        if (!QFile::rename(partial, path)) {
            std::fprintf(stderr, "mkbenchlibrary: cannot put %s in place\n", qPrintable(path));
            return 1;
        }
    } catch (const CQuarryError& e) {
        QFile::remove(partial);
        std::fprintf(stderr, "mkbenchlibrary: %s (%ld)\n", qPrintable(e.Description()), e.Number());
        return 1;
    } catch (const std::exception& e) {
        QFile::remove(partial);
        std::fprintf(stderr, "mkbenchlibrary: %s\n", e.what());
        return 1;
    }
    std::printf("mkbenchlibrary: %s: %lld items, %lld bytes\n", qPrintable(path), LargeLibraryShape().Rows(),
                QFileInfo(path).size());
    return 0;
}
