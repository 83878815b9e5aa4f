// Another Quarry user in another process, for tests and the stress tool: it opens the libraries named by the
// settings (QUARRY_SETTINGS_DIR) or a file given by path, writes through the store as the program does, and prints
// one line for every write that was saved, so that the caller can check nothing was lost or doubled.
//   quarry_peer add PATH TITLE [BUSY_MS]     adds one row; exit 0 saved, 2 locked out, 1 anything else
//   quarry_peer open PATH                    opens the file; prints the error number and text when it cannot
//   quarry_peer write NAME COUNT MAXWAIT ID...
//       COUNT writes through the store: even ones add a procedure under the first ID (a category), odd ones append a
//       token to the notes of one of the other IDs, after the change check. Prints "A id title", "U id token",
//       "F number" for a write that failed, and at the end "R retries S stamp-conflicts".
//   quarry_peer compact PATH STAGE            compacts the plain library at PATH; at STAGE of the compaction it prints
//       "at STAGE" and waits for a line on its input, so that the caller can kill it exactly there
//   quarry_peer hold PATH [PASSWORD]         opens the file as the program does, prints "held" and keeps it open
//       until a line arrives on its input
//   quarry_peer check LOG...                 checks the user library against the logs of writers; prints
//       "operations N retries R conflicts S lost L doubled D integrity TEXT" and exits 0 only when all is well
#include "app/CQuarryError.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

namespace
{
int Add(const QStringList& args)
{
    if (args.size() > 4)
        DbEngine::Instance().SetBusyTimeoutMs(args.at(4).toInt());
    try {
        auto db = DbEngine::Instance().OpenDatabase(args.at(2), false, false);
        db->Execute(
            QStringLiteral("INSERT INTO tblItemDetails (Title, Type, ParentID, CategoryID) VALUES (?, 0, -1, -1)"),
            {args.at(3)});
        db->Close();
    } catch (const CQuarryError& e) {
        std::fprintf(stderr, "%ld %s\n", e.Number(), qPrintable(e.Description()));
        return e.Number() == QuarryErr::RowLocked ? 2 : 1;
    }
    return 0;
}

int Open(const QString& path)
{
    try {
        DbEngine::Instance().OpenDatabase(path, false, false)->Close();
    } catch (const CQuarryError& e) {
        std::printf("%ld %s\n", e.Number(), qPrintable(e.Description()));
        return 3;
    }
    return 0;
}

void Say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int Write(const QStringList& args)
{
    const QString name = args.at(2);
    const int count = args.at(3).toInt();
    const int maxWait = args.at(4).toInt();
    QList<qint32> ids;
    for (int i = 5; i < args.size(); ++i)
        ids << args.at(i).toInt();
    if (ids.size() < 2)
        return 1;
    // The program's own wait for a lock; a short one would fail plain reads while the other writer commits.
    DbEngine::Instance().SetBusyTimeoutMs(2000);
    CDataProvider dp;
    int retries = 0;
    int stampConflicts = 0;
    dp.SetRandomSource([maxWait](int) { return int(QRandomGenerator::global()->bounded(maxWait + 1)); });
    dp.SetRetryWait([&retries](int ms) {
        ++retries;
        QThread::msleep(static_cast<unsigned long>(ms));
    });
    const qint32 category = ids.first();
    for (int i = 0; i < count; ++i) {
        try {
            if (i % 2 == 0) {
                CItemDetails d;
                d.Title = QStringLiteral("%1-%2").arg(name).arg(i);
                d.Type = ItemType::Procedure;
                d.ParentID = QString::number(category);
                d.CategoryID = category;
                d.Code = QStringLiteral("Public Sub X%1()\r\nEnd Sub\r\n").arg(i);
                const qint32 id = dp.AddProcedureMember(d, true, true, true, name);
                Say(QStringLiteral("A %1 %2").arg(id).arg(d.Title));
                continue;
            }
            const qint32 id = ids.at(1 + (i / 2) % (ids.size() - 1));
            const QString token = QStringLiteral("%1.%2;").arg(name).arg(i);
            for (;;) {
                dp.SetCurrentItemDetail(id, false);
                Recordset* row = dp.CurrentItemDetails();
                if (!row)
                    throw CQuarryError(QuarryErr::RowDeleted, QStringLiteral("peer"), QStringLiteral("gone"));
                const QDateTime stamp = CDataProvider::StampOf(*row);
                CItemDetails d;
                d.Title = ZLSIfNull(row->Field(QStringLiteral("Title")));
                d.Description = ZLSIfNull(row->Field(QStringLiteral("Description")));
                d.Type = row->Field(QStringLiteral("Type")).toInt();
                d.Declaration = YesNo(row->Field(QStringLiteral("Declaration")));
                d.ReadOnly = YesNo(row->Field(QStringLiteral("ReadOnly")));
                d.Notes = ZLSIfNull(row->Field(QStringLiteral("Notes"))) + token;
                try {
                    dp.UpdateProcedureMember(d, false, true, false, name, stamp);
                    Say(QStringLiteral("U %1 %2").arg(id).arg(token));
                    break;
                } catch (const CQuarryError& e) {
                    if (e.Number() != QuarryErr::StampChanged)
                        throw;
                    // Somebody saved in between: look again, as the user would after the question.
                    ++stampConflicts;
                }
            }
        } catch (const CQuarryError& e) {
            Say(QStringLiteral("F %1").arg(e.Number()));
        }
    }
    Say(QStringLiteral("R %1 S %2").arg(retries).arg(stampConflicts));
    return 0;
}

int Check(const QStringList& args)
{
    CDataProvider dp;
    Database& db = *dp.UserDatabase();
    int operations = 0, retries = 0, conflicts = 0, lost = 0, doubled = 0, failed = 0;
    QHash<qint32, QStringList> tokens;
    for (int i = 2; i < args.size(); ++i) {
        QFile log(args.at(i));
        if (!log.open(QIODevice::ReadOnly))
            return 1;
        for (const QByteArray& raw : log.readAll().split('\n')) {
            const QStringList f = QString::fromUtf8(raw).split(QLatin1Char(' '));
            if (f.first() == QLatin1String("A") && f.size() == 3) {
                ++operations;
                auto rs = db.OpenRecordset(QStringLiteral("SELECT ItemID FROM tblItemDetails WHERE Title = ?"),
                                           RecordsetType::Snapshot, {f.at(2)});
                int found = 0;
                bool sameId = false;
                for (; !rs->Eof(); rs->MoveNext()) {
                    ++found;
                    sameId = sameId || rs->Field(0).toInt() == f.at(1).toInt();
                }
                lost += (found == 0 || !sameId) ? 1 : 0;
                doubled += found > 1 ? 1 : 0;
            } else if (f.first() == QLatin1String("U") && f.size() == 3) {
                ++operations;
                tokens[f.at(1).toInt()] << f.at(2);
            } else if (f.first() == QLatin1String("R") && f.size() == 4) {
                retries += f.at(1).toInt();
                conflicts += f.at(3).toInt();
            } else if (f.first() == QLatin1String("F")) {
                ++failed;
            }
        }
    }
    for (auto it = tokens.cbegin(); it != tokens.cend(); ++it) {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT Notes FROM tblItemDetails WHERE ItemID = ?"),
                                   RecordsetType::Snapshot, {it.key()});
        const QString notes = rs->Eof() ? QString() : ZLSIfNull(rs->Field(0));
        for (const QString& token : it.value()) {
            const int n = int(notes.count(token));
            lost += n == 0 ? 1 : 0;
            doubled += n > 1 ? 1 : 0;
        }
        // Nothing written that nobody reported.
        doubled += int(notes.count(QLatin1Char(';'))) > int(it.value().size()) ? 1 : 0;
    }
    QString integrity;
    if (db.IsServer()) {
        // A server keeps its pages sound itself; what can go wrong here is an item whose parent is gone.
        auto orphans = db.OpenRecordset(
            QStringLiteral("SELECT count(*) FROM tblItemDetails i WHERE i.ParentID > 0 AND i.InternalCodeParent = 0 "
                           "AND NOT EXISTS (SELECT 1 FROM tblItemDetails p WHERE p.ItemID = i.ParentID)"),
            RecordsetType::Snapshot);
        const qlonglong n = orphans->Field(0).toLongLong();
        integrity = n == 0 ? QStringLiteral("ok") : QStringLiteral("%1-orphans").arg(n);
    } else {
        auto check = db.OpenRecordset(QStringLiteral("PRAGMA integrity_check"), RecordsetType::Snapshot);
        integrity = check->Field(0).toString();
    }
    std::printf("operations %d retries %d conflicts %d failed %d lost %d doubled %d integrity %s\n", operations,
                retries, conflicts, failed, lost, doubled, qPrintable(integrity));
    return (lost == 0 && doubled == 0 && integrity == QLatin1String("ok")) ? 0 : 4;
}
int Hold(const QStringList& args)
{
    const QString connect = args.size() > 3 ? QStringLiteral(";PWD=") + args.at(3) : QString();
    auto db = DbEngine::Instance().OpenDatabase(args.at(2), false, connect.isEmpty() ? false : true, connect);
    std::printf("held\n");
    std::fflush(stdout);
    std::getchar();
    db->Close();
    return 0;
}

int Compact(const QStringList& args)
{
    const QByteArray stage = args.at(3).toUtf8();
    CDataProvider::SetCompactionProbe([stage](const char* reached) {
        if (stage != reached)
            return;
        std::printf("at %s\n", reached);
        std::fflush(stdout);
        std::getchar();
    });
    std::printf("size %lld\n", static_cast<long long>(CDataProvider::CompactDatabase(args.at(2))));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString command = args.value(1);
    try {
        if (command == QLatin1String("add") && args.size() >= 4)
            return Add(args);
        if (command == QLatin1String("open") && args.size() == 3)
            return Open(args.at(2));
        if (command == QLatin1String("write") && args.size() >= 7)
            return Write(args);
        if (command == QLatin1String("hold") && (args.size() == 3 || args.size() == 4))
            return Hold(args);
        if (command == QLatin1String("compact") && args.size() == 4)
            return Compact(args);
        if (command == QLatin1String("check") && args.size() >= 3)
            return Check(args);
    } catch (const CQuarryError& e) {
        std::fprintf(stderr, "%ld %s (%s)\n", e.Number(), qPrintable(e.Description()), qPrintable(e.Source()));
        return 1;
    }
    std::fprintf(stderr, "usage: quarry_peer add PATH TITLE [BUSY_MS] | open PATH | write NAME COUNT MAXWAIT ID... | "
                         "hold PATH [PASSWORD] | compact PATH STAGE | check LOG...\n");
    return 1;
}
