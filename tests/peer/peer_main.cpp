// A second Quarry user in another process: opens a user library and writes to it, so tests can check what two
// processes sharing one file see of each other.
//   quarry_peer add PATH TITLE [BUSY_MS]   adds one item; exit 0 saved, 2 locked out, 1 anything else
//   quarry_peer open PATH                  opens the library; prints the error number and text when it cannot
#include "app/CQuarryError.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("open")) {
        try {
            DbEngine::Instance().OpenDatabase(args.at(2), false, false)->Close();
        } catch (const CQuarryError& e) {
            std::printf("%ld %s\n", e.Number(), qPrintable(e.Description()));
            return 3;
        }
        return 0;
    }
    if (args.size() < 4 || args.at(1) != QLatin1String("add")) {
        std::fprintf(stderr, "usage: quarry_peer add PATH TITLE [BUSY_MS] | open PATH\n");
        return 1;
    }
    if (args.size() > 4)
        DbEngine::Instance().SetBusyTimeoutMs(args.at(4).toInt());
    try {
        auto db = DbEngine::Instance().OpenDatabase(args.at(2), false, false);
        db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, Type, ParentID, CategoryID) VALUES (?, 0, -1, -1)"),
                    {args.at(3)});
        db->Close();
    } catch (const CQuarryError& e) {
        std::fprintf(stderr, "%ld %s\n", e.Number(), qPrintable(e.Description()));
        return e.Number() == QuarryErr::RowLocked ? 2 : 1;
    }
    return 0;
}
