#pragma once

#include "search/CUserQuery.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class CDataProvider;
class CSearchIndex;
class Database;
class Recordset;

// One row of the search results: the found item's key and the three texts the list shows.
struct CFoundItem
{
    QString Key;
    QString Category;
    QString Item; // a procedure, member or property as "Parent.Title"
    QString Description;
};

// Runs a search over the libraries the view shows and turns the found rows into result rows.
class CSearchRun
{
public:
    struct Criteria
    {
        QStringList Fields; // "Title", then "[Code]", "[Example]", "[Notes]", "[Description]" as chosen
        QString SearchText;
        bool WholeWords = false;
        qint32 CategoryID = -1;
        bool InternalCategory = false;
        CUserQuery::UserFilters Filters;
        int CodeBase = 2; // 0 built-in only, 1 user only, 2 both
    };

    // The fields a search looks in: the title always, then the chosen ones in this order.
    static QStringList Fields(bool code, bool example, bool notes, bool description);
    // A date as the queries compare it; an end date counts its whole day, so it is the next day's start.
    static QString QueryDate(const QDate& date);
    static QString QueryEndDate(const QDate& date);
    // The order of the result list: by one column (0 category, 1 item, 2 description), letter case ignored, rows
    // that compare equal kept as found.
    static bool TextLess(const QString& a, const QString& b);
    static void SortRows(QList<CFoundItem>& rows, int column);

    // Built-in items have no user notes: their query leaves that field out.
    static QStringList InternalFields(const QStringList& fields);

    // Fills rows with the built-in library's finds, then the user library's, each in the order its query returns.
    // False when neither query produced a result (the engine could not read the text). With an index, the user
    // library's query runs only over the items the index names (the index is rebuilt first when the library changed).
    static bool Run(CDataProvider& provider, const Criteria& criteria, QList<CFoundItem>& rows,
                    CSearchIndex* index = nullptr);

    // The user library's query of the criteria, over the candidates of index when it can name them.
    static std::unique_ptr<Recordset> UserQuery(Database& userDatabase, const Criteria& criteria, CSearchIndex* index);

    // Above this many candidates the query runs over the whole library: the list of them would outgrow the gain.
    static constexpr int MaxCandidates = 40000;

    // The user names recorded in the user library (creators, editors, bookmark owners), each once, sorted.
    static QStringList UserNames(Database& userDatabase);
};
