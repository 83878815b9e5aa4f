#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class Database;
class Recordset;

// Turns the user's search criteria into the query text of each library and opens the result. Words may be combined
// with AND, OR, NOT and parentheses and may be quoted phrases; each is matched against the title and the chosen
// fields. The text is the library engine's dialect; it runs with every literal bound as a value.
class CUserQuery
{
public:
    enum WordKind
    {
        Word = 1,
        Operator = 2,
        Parenthesis = 3,
        Modifier = 4
    };
    struct Entry
    {
        QString text;
        int kind = 0;
        bool operator==(const Entry& o) const { return text == o.text && kind == o.kind; }
    };

    // The result of the built-in library, or nullptr when the engine rejects the text (no result).
    std::unique_ptr<Recordset> Execute(Database& db, const QStringList& fields, const QString& searchText,
                                       bool wholeWords, qint32 categoryID, int internalCategory);
    struct UserFilters
    {
        bool filterCreatedBy = false;
        QString createdBy;
        bool filterModifiedBy = false;
        QString modifiedBy;
        bool filterCreateDate = false;
        QString createdStart, createdEnd;
        bool filterModifyDate = false;
        QString modifiedStart, modifiedEnd;
    };
    std::unique_ptr<Recordset> ExecuteUser(Database& db, const QStringList& fields, const QString& searchText,
                                           bool wholeWords, qint32 categoryID, int internalCategory,
                                           const UserFilters& filters);

    // The query texts themselves.
    QString InternalSql(const QStringList& fields, const QString& searchText, bool wholeWords, qint32 categoryID,
                        int internalCategory);
    QString UserSql(const QStringList& fields, const QString& searchText, bool wholeWords, qint32 categoryID,
                    int internalCategory, const UserFilters& filters);

    QString BuildWhereString(const QStringList& fields, const QString& searchText, bool wholeWords);
    void BuildWordList(const QString& searchText);
    QString MakeWhereString(const QStringList& fields, bool wholeWords) const;
    static QString BuildWhereFields(const QStringList& fields, const QString& word, bool wholeWords);
    static bool IsOperator(QString& token);
    static bool IsModifier(QString& token);
    static QString StripQuotes(const QString& token);

    const QList<Entry>& WordList() const { return m_words; }

private:
    QList<Entry> m_words;
};
