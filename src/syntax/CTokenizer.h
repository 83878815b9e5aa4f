#pragma once

#include <QString>
#include <QStringList>

// Splits one text into the tokens of a search: words, quoted phrases, runs of blanks, single parentheses and line
// ends. A small scanner with a moving position; the colouring has its own.
class CTokenizer
{
public:
    void SetText(const QString& text);
    QString Text() const { return m_text; }

    // Reads the next token; false at the end of the text. tokenType is "Sep", "String", "CrLf", "Keyword" or "None".
    bool GetNextToken(QString& token, QString& tokenType);

    // Keywords are upper-case words in ascending binary order.
    void SetKeyWords(const QStringList& keywords);
    bool FindKeyWord(const QString& word) const;

private:
    bool IsSeparator(QChar c) const;

    QString m_text;
    int m_position = 0;  // 0-based index of the next character
    QStringList m_keywords;
};
