/*
 * Runs one search over the built-in library, the user library or both, chosen by CodeBase, and
 * turns the found records into result rows. Run asks CUserQuery for each library's recordset, with
 * the user library's going through UserQuery so that CSearchIndex can narrow it to candidate ids.
 * It then copies every record into a FoundRow and collects the category and parent ids each
 * library must name. Titles reads those names in batches, and the rows are assembled as
 * "Parent.Title" where the item type calls for it. The sort, field-list and date helpers prepare
 * the criteria and order the results.
 */
#include "search/CSearchRun.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "search/CSearchIndex.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>

namespace
{
// A found row as read, before its names are looked up.
struct FoundRow
{
    qint32 ItemID;
    bool Internal;
    qint32 CategoryID;
    bool InternalCategory;
    int Type;
    qint32 ParentID;
    bool InternalParent;
    QString Title;
    QString Description;
};

// Only these three item types show their parent's title in front of their own; the other types
// show the title alone.
bool NeedsParent(int type)
{
    return type == ItemType::Procedure || type == ItemType::Member || type == ItemType::Property;
}

// A recordset with both Eof and Bof set has no records, so MoveFirst is not called on it. The
// internal flag marks which library the rows came from, because the recordset does not carry that.
void ReadRows(Recordset& rs, bool internal, QList<FoundRow>& rows)
{
    if (rs.Eof() && rs.Bof())
        return;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        rows.append(
            {rs.Field(QStringLiteral("ItemID")).toInt(), internal, rs.Field(QStringLiteral("CategoryID")).toInt(),
             YesNo(rs.Field(QStringLiteral("InternalCategory"))), rs.Field(QStringLiteral("Type")).toInt(),
             rs.Field(QStringLiteral("ParentID")).toInt(), YesNo(rs.Field(QStringLiteral("InternalCodeParent"))),
             ZLSIfNull(rs.Field(QStringLiteral("Title"))), ZLSIfNull(rs.Field(QStringLiteral("Description")))});
    }
}

// The titles of the items of ids in one library, read a slice at a time: a category or a parent shared by many
// finds is read once, and only its title.
QHash<qint32, QString> Titles(Database* db, const QSet<qint32>& ids)
{
    QHash<qint32, QString> titles;
    // A missing library or an empty id set costs no query and yields an empty map, so every lookup
    // into it falls back to an empty title.
    if (!db || ids.isEmpty())
        return titles;
    QList<qint32> all(ids.begin(), ids.end());
    // Batches keep the IN list short. For example, 1200 ids become three queries of 500, 500 and
    // 200 ids.
    constexpr qsizetype Slice = 500;
    for (qsizetype start = 0; start < all.size(); start += Slice) {
        QStringList numbers;
        for (qsizetype i = start; i < std::min(all.size(), start + Slice); ++i)
            numbers << QString::number(all.at(i));
        // The numbers are the library's own ids, not typed text.
        auto rs = db->OpenRecordset(QStringLiteral("SELECT ItemID, Title FROM tblItemDetails WHERE ItemID IN (%1)")
                                        .arg(numbers.join(QLatin1Char(','))),
                                    RecordsetType::Snapshot, {}, true);
        // A batch with no matching ids adds nothing and moves on to the next one.
        if (rs->Eof())
            continue;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            titles.insert(rs->Field(0).toInt(), ZLSIfNull(rs->Field(1)));
    }
    return titles;
}
} // namespace

QStringList CSearchRun::Fields(bool code, bool example, bool notes, bool description)
{
    // Title comes first and cannot be switched off, so no search ever has an empty field list.
    QStringList fields{QStringLiteral("Title")};
    if (code)
        fields << QStringLiteral("[Code]");
    if (example)
        fields << QStringLiteral("[Example]");
    if (notes)
        fields << QStringLiteral("[Notes]");
    if (description)
        fields << QStringLiteral("[Description]");
    return fields;
}

QString CSearchRun::QueryDate(const QDate& date)
{
    // The C locale keeps the digits and separators the same whatever the user's locale is, so the
    // query text always has the same form.
    return QLocale::c().toString(date, QStringLiteral("M/d/yyyy"));
}

QString CSearchRun::QueryEndDate(const QDate& date)
{
    return QueryDate(date.addDays(1));
}

bool CSearchRun::TextLess(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

void CSearchRun::SortRows(QList<CFoundItem>& rows, int column)
{
    // Column 1 picks the item text, 2 the description, and any other value the category.
    const auto text = [column](const CFoundItem& r) -> const QString& {
        return column == 1 ? r.Item : column == 2 ? r.Description : r.Category;
    };
    // A stable sort keeps rows whose chosen text compares equal in the order Run produced them:
    // built-in finds first, then user finds.
    std::stable_sort(rows.begin(), rows.end(),
                     [&text](const CFoundItem& a, const CFoundItem& b) { return TextLess(text(a), text(b)); });
}

QStringList CSearchRun::InternalFields(const QStringList& fields)
{
    QStringList list = fields;
    // Every "[Notes]" entry is removed; the other fields keep their order.
    list.removeAll(QStringLiteral("[Notes]"));
    return list;
}

std::unique_ptr<Recordset> CSearchRun::UserQuery(Database& db, const Criteria& c, CSearchIndex* index)
{
    QUARRY_PROC("CSearchRun.UserQuery");
    CUserQuery query;
    const QString sql =
        query.UserSql(c.Fields, c.SearchText, c.WholeWords, c.CategoryID, DbBool(c.InternalCategory), c.Filters);
    // Without an index, with a server library, or when the index cannot narrow the search, the
    // unchanged query text runs.
    QString dialect = sql;
    // A library on a server is searched there, whole: building the index would bring every item's text over the
    // network, and again after any change a teammate commits.
    if (index && !db.IsServer()) {
        if (index->Stale(&db))
            index->Build(db);
        QVector<qint32> candidates;
        // When Candidates fails, or names more than MaxCandidates ids, the query runs over the
        // whole library.
        if (index->Candidates(query.WordList(), c.Fields, c.WholeWords, candidates) &&
            candidates.size() <= MaxCandidates) {
            // The query's own condition, whole and unchanged, over the items that can match it: the engine reads
            // those rows by their ids instead of every row of the file. The numbers are ours, not typed.
            const QString where = QStringLiteral("\r\nWHERE ");
            // UserSql puts its WHERE right after a CR LF, so the first occurrence of this marker
            // is the query's own condition.
            const qsizetype at = sql.indexOf(where);
            if (at >= 0) {
                QString list;
                // Seven characters per id is an estimate: six digits and a comma.
                list.reserve(candidates.size() * 7);
                for (const qint32 id : std::as_const(candidates)) {
                    if (!list.isEmpty())
                        list += QLatin1Char(',');
                    list += QString::number(id);
                }
                // The original condition and every filter after it are wrapped in one pair of
                // parentheses, so a top-level OR cannot escape the id limit. For example, "WHERE
                // (a) OR (b)" becomes "WHERE ItemID IN (3,17) AND ((a) OR (b))".
                dialect = sql.left(at) + where + QStringLiteral("ItemID IN (") + list + QStringLiteral(") AND (") +
                          sql.mid(at + where.size()) + QLatin1Char(')');
            }
        }
    }
    try {
        return db.OpenDialectRecordset(dialect);
    } catch (const CQuarryError&) {
        // Text the engine cannot read has no result.
        return nullptr;
    }
}

bool CSearchRun::Run(CDataProvider& provider, const Criteria& c, QList<CFoundItem>& rows, CSearchIndex* index)
{
    QUARRY_PROC("CSearchRun.Run");
    rows.clear();
    CUserQuery query;
    const int internalCategory = DbBool(c.InternalCategory);
    std::unique_ptr<Recordset> builtIn;
    std::unique_ptr<Recordset> user;
    // CodeBase 2 searches both libraries, 0 only the built-in one and 1 only the user one. Any
    // other value searches neither, so Run returns false.
    if ((c.CodeBase == 0 || c.CodeBase == 2) && provider.InternalDatabase())
        builtIn = query.Execute(*provider.InternalDatabase(), InternalFields(c.Fields), c.SearchText, c.WholeWords,
                                c.CategoryID, internalCategory);
    if ((c.CodeBase == 1 || c.CodeBase == 2) && provider.UserDatabase())
        user = UserQuery(*provider.UserDatabase(), c, index);
    // False only when no requested library produced a recordset, either because it is absent or
    // because the engine rejected the text. A result with no records still returns true with empty
    // rows.
    if (!builtIn && !user)
        return false;
    QList<FoundRow> found;
    if (builtIn)
        ReadRows(*builtIn, true, found);
    if (user)
        ReadRows(*user, false, found);
    // Both recordsets are released once their rows are copied, before Titles opens its own
    // queries.
    builtIn.reset();
    user.reset();

    // The index is the row's internal flag: slot 0 holds ids in the user library and slot 1 ids in
    // the built-in library, and titles below follows the same layout.
    QSet<qint32> wanted[2]; // [internal]
    for (const FoundRow& r : std::as_const(found)) {
        wanted[r.InternalCategory].insert(r.CategoryID);
        if (NeedsParent(r.Type))
            wanted[r.InternalParent].insert(r.ParentID);
    }
    const QHash<qint32, QString> titles[2] = {Titles(provider.UserDatabase(), wanted[0]),
                                              Titles(provider.InternalDatabase(), wanted[1])};
    rows.reserve(found.size());
    for (const FoundRow& r : std::as_const(found)) {
        CFoundItem item;
        item.Key = MakeKey(r.ItemID, r.Internal);
        // An id missing from the map gives an empty category.
        item.Category = titles[r.InternalCategory].value(r.CategoryID);
        item.Item = r.Title;
        if (NeedsParent(r.Type)) {
            const QString parent = titles[r.InternalParent].value(r.ParentID);
            // When the parent's title cannot be found, the item shows its own title without a dot.
            if (!parent.isEmpty())
                item.Item = parent + QLatin1Char('.') + r.Title;
        }
        item.Description = r.Description;
        rows.append(std::move(item));
    }
    return true;
}

QStringList CSearchRun::UserNames(Database& userDatabase)
{
    QUARRY_PROC("CSearchRun.UserNames");
    // UNION removes duplicates across the three sources, so a name that is both creator and editor
    // appears once, sorted by the trailing ORDER BY.
    auto rs = userDatabase.OpenRecordset(
        QStringLiteral("select distinct CreatedBy as UserName from tblItemDetails where CreatedBy is not null "
                       "union select distinct User as UserName from tblBookmarks where User is not null "
                       "union select distinct ModifiedBy as UserName from tblItemDetails where ModifiedBy is not null "
                       "order by UserName"),
        RecordsetType::Snapshot, {}, true);
    QStringList names;
    if (rs->Eof() && rs->Bof())
        return names;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        names << ZLSIfNull(rs->Field(0));
    return names;
}
