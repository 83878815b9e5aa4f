/*
 * Turns search text into the library engine's query text and opens it. BuildWordList tokenizes the
 * text into words, AND and OR, NOT and parentheses, inserting AND between adjacent words.
 * MakeWhereString renders each word as an OR of Like tests over the chosen fields. InternalSql and
 * UserSql put a SELECT in front of that condition and append the category and, for the user
 * library, the author and date filters. Execute and ExecuteUser open the result through
 * OpenQuietly. The word list stays in the object afterwards, and callers read it through WordList.
 */
#include "search/CUserQuery.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "store/engine/Database.h"
#include "store/engine/Recordset.h"
#include "syntax/CTokenizer.h"

namespace
{
const QString CRLF = QStringLiteral("\r\n");
const QString Table = QStringLiteral("tblItemDetails");

QString Doubled(QString text)
{
    // Doubling each quote keeps the text inside one quoted literal; for example, say "hi" becomes
    // say ""hi"".
    return text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
}

// Opens a text with errors kept quiet: a text the engine rejects simply has no result.
std::unique_ptr<Recordset> OpenQuietly(Database& db, const QString& sql)
{
    try {
        // A CQuarryError from the engine becomes nullptr; other exceptions still propagate.
        return db.OpenDialectRecordset(sql);
    } catch (const CQuarryError&) {
        return nullptr;
    }
}
} // namespace

bool CUserQuery::IsOperator(QString& token)
{
    QUARRY_PROC("CUserQuery.IsOperator");
    // The token is rewritten to upper case, so "or" and "Or" enter the query as OR.
    const QString upper = token.toUpper();
    if (upper == QLatin1String("AND") || upper == QLatin1String("OR")) {
        token = upper;
        return true;
    }
    return false;
}

bool CUserQuery::IsModifier(QString& token)
{
    QUARRY_PROC("CUserQuery.IsModifier");
    if (token.toUpper() == QLatin1String("NOT")) {
        token = QStringLiteral("NOT");
        return true;
    }
    return false;
}

// A phrase loses its enclosing quotes; inside it a doubled quote stands for one quote and a doubled backslash (the
// tokenizer doubles them) for one backslash, so that a phrase finds exactly what it says.
QString CUserQuery::StripQuotes(const QString& token)
{
    // An unquoted token loses every quote character it contains.
    if (!token.startsWith(QLatin1Char('"'))) {
        QString s = token;
        s.remove(QLatin1Char('"'));
        return s;
    }
    QString s = token.mid(1);
    // Inside, quotes come in pairs: an odd run at the end holds the closing quote.
    qsizetype trailing = 0;
    while (trailing < s.size() && s.at(s.size() - 1 - trailing) == QLatin1Char('"'))
        ++trailing;
    // Example: the token "say ""hi""" (opening quote plus three closing ones) leaves a run of
    // three after the first character is cut. Three is odd, so one quote is dropped, and the pairs
    // then collapse to give say "hi". An even run means the phrase was never closed, and all of it
    // is kept.
    if (trailing % 2 == 1)
        s.chop(1);
    s.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    s.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return s;
}

void CUserQuery::BuildWordList(const QString& searchText)
{
    QUARRY_PROC("CUserQuery.BuildWordList");
    m_words.clear();
    CTokenizer tokenizer;
    tokenizer.SetText(searchText);
    int depth = 0;
    QString token;
    QString type;
    while (tokenizer.GetNextToken(token, type)) {
        // Separators other than parentheses are dropped.
        if (type == QLatin1String("Sep")) {
            if (token == QLatin1String("(")) {
                ++depth;
                m_words.append({QStringLiteral("("), Parenthesis});
            } else if (token == QLatin1String(")")) {
                --depth;
                // A closing parenthesis that would take the depth below zero is left out. Its text
                // ") " carries a space so that the operator after it stays separate.
                if (depth >= 0)
                    m_words.append({QStringLiteral(") "), Parenthesis});
            }
            continue;
        }
        if (IsOperator(token)) {
            m_words.append({token, Operator});
        } else if (IsModifier(token)) {
            m_words.append({token, Modifier});
        } else if (!token.isEmpty()) {
            const QString word = StripQuotes(token);
            // Two words in a row are joined by an implied AND, so "foo bar" searches for foo AND
            // bar. A word that follows an operator, NOT or a parenthesis gets no AND.
            if (!m_words.isEmpty() && m_words.last().kind == Word)
                m_words.append({QStringLiteral("AND"), Operator});
            m_words.append({word, Word});
        }
    }
    // Parentheses still open at the end of the text are closed, so the condition is balanced.
    for (; depth > 0; --depth)
        m_words.append({QStringLiteral(")"), Parenthesis});
}

QString CUserQuery::BuildWhereFields(const QStringList& fields, const QString& searchWord, bool wholeWords)
{
    QUARRY_PROC("CUserQuery.BuildWhereFields");
    // A quote in the word is doubled, so the text stays one literal.
    const QString word = Doubled(searchWord);
    // Without whole words, each field is tested for the word anywhere in it. For example, fields
    // Title and [Code] with the word foo give (Title Like "*foo*" OR [Code] Like "*foo*").
    if (!wholeWords) {
        QStringList parts;
        for (const QString& f : fields)
            parts << f + QStringLiteral(" Like \"*") + word + QStringLiteral("*\"");
        return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
    }
    // The word ending the field, beginning it, between blanks, alone, and at the start or end of a line (the
    // library's line ends are CR LF).
    const QStringList patterns = {QStringLiteral("* ") + word,
                                  word + QStringLiteral(" *"),
                                  QStringLiteral("* ") + word + QStringLiteral(" *"),
                                  word,
                                  QStringLiteral("*") + CRLF + word + QStringLiteral(" *"),
                                  QStringLiteral("* ") + word + CRLF + QStringLiteral("*")};
    // Each field gets a group of six Like tests joined by OR, and the groups of all fields are
    // joined by OR again.
    QStringList groups;
    for (const QString& f : fields) {
        QString group;
        for (int i = 0; i < patterns.size(); ++i) {
            group += (i == 0 ? QStringLiteral("(") : QStringLiteral(" OR (")) + f + QStringLiteral(" Like \"") +
                     patterns.at(i) + QStringLiteral("\") ");
        }
        groups << group;
    }
    return QLatin1Char('(') + groups.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
}

QString CUserQuery::MakeWhereString(const QStringList& fields, bool wholeWords) const
{
    QUARRY_PROC("CUserQuery.MakeWhereString");
    QString where = QStringLiteral("WHERE ");
    for (const Entry& e : m_words) {
        switch (e.kind) {
        // Each word becomes a parenthesised group ending in a space, and each operator or NOT gets
        // a space after it. For example, "foo OR bar" gives "WHERE (…foo…) OR (…bar…) ".
        case Word:
            where += BuildWhereFields(fields, e.text, wholeWords);
            break;
        case Operator:
        case Modifier:
            where += e.text + QLatin1Char(' ');
            break;
        default:
            where += e.text;
            break;
        }
    }
    return where;
}

QString CUserQuery::BuildWhereString(const QStringList& fields, const QString& searchText, bool wholeWords)
{
    QUARRY_PROC("CUserQuery.BuildWhereString");
    // The word list is rebuilt from this text first, so WordList afterwards matches the condition
    // just produced; CSearchRun reads it right after UserSql.
    BuildWordList(searchText);
    return MakeWhereString(fields, wholeWords);
}

QString CUserQuery::InternalSql(const QStringList& fields, const QString& searchText, bool wholeWords,
                                qint32 categoryID, int internalCategory)
{
    QString sql = QStringLiteral("SELECT ItemID, Title, Description, Code, Type, ParentID, InternalCodeParent, "
                                 "CategoryID, InternalCategory") +
                  CRLF + QStringLiteral("FROM ") + Table + CRLF + BuildWhereString(fields, searchText, wholeWords);
    // A CategoryID of -1 means no category filter. Otherwise both the id and the internal flag
    // must match, because ids of the two libraries can coincide.
    if (categoryID != -1)
        sql += CRLF + QStringLiteral("AND (CategoryID = ") + QString::number(categoryID) +
               QStringLiteral(" AND InternalCategory = ") + QString::number(internalCategory) + QLatin1Char(')') + CRLF;
    sql += QStringLiteral("ORDER BY tblItemDetails.ParentID, tblItemDetails.Declaration, ") + CRLF +
           QStringLiteral("tblItemDetails.ProcType, tblItemDetails.Title; ");
    return sql;
}

QString CUserQuery::UserSql(const QStringList& fields, const QString& searchText, bool wholeWords, qint32 categoryID,
                            int internalCategory, const UserFilters& f)
{
    QString sql = QStringLiteral("SELECT ItemID, Title, Description, Code, Type, ParentID, InternalCodeParent,"
                                 "CategoryID, InternalCategory") +
                  CRLF + QStringLiteral("FROM ") + Table + CRLF + BuildWhereString(fields, searchText, wholeWords);
    if (categoryID != -1)
        sql += CRLF + QStringLiteral("AND (CategoryID = ") + QString::number(categoryID) +
               QStringLiteral(" AND InternalCategory = ") + QString::number(internalCategory) + QLatin1Char(')');
    // Each enabled filter adds one more AND condition. Names are quote-doubled; dates are inserted
    // between # marks exactly as given, in the form CSearchRun::QueryDate produces.
    if (f.filterCreatedBy)
        sql += CRLF + QStringLiteral("AND (CreatedBy = \"") + Doubled(f.createdBy) + QStringLiteral("\")");
    if (f.filterModifiedBy)
        sql += CRLF + QStringLiteral("AND (ModifiedBy = \"") + Doubled(f.modifiedBy) + QStringLiteral("\")");
    if (f.filterCreateDate)
        sql += CRLF + QStringLiteral("AND (DateCreated Between #") + f.createdStart + QStringLiteral("# AND #") +
               f.createdEnd + QStringLiteral("#)");
    if (f.filterModifyDate)
        sql += CRLF + QStringLiteral("AND (DateModified Between #") + f.modifiedStart + QStringLiteral("# AND #") +
               f.modifiedEnd + QStringLiteral("#)");
    return sql;
}

std::unique_ptr<Recordset> CUserQuery::Execute(Database& db, const QStringList& fields, const QString& searchText,
                                               bool wholeWords, qint32 categoryID, int internalCategory)
{
    QUARRY_PROC("CUserQuery.Execute");
    // Returns nullptr instead of throwing when the engine rejects the built text.
    return OpenQuietly(db, InternalSql(fields, searchText, wholeWords, categoryID, internalCategory));
}

std::unique_ptr<Recordset> CUserQuery::ExecuteUser(Database& db, const QStringList& fields, const QString& searchText,
                                                   bool wholeWords, qint32 categoryID, int internalCategory,
                                                   const UserFilters& filters)
{
    QUARRY_PROC("CUserQuery.ExecuteUser");
    return OpenQuietly(db, UserSql(fields, searchText, wholeWords, categoryID, internalCategory, filters));
}
