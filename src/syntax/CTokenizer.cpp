/*
 * Splits a search text into tokens for a caller that repeatedly calls GetNextToken until it
 * returns false. The text and a moving index into it are shared between calls, and SetText starts
 * over at the first character. A keyword list, set beforehand with SetKeyWords, decides whether a
 * word is reported as "Keyword" or "None". For example, `ab "c""d" (x)` followed by CR LF gives
 * these tokens in order: ab, a blank, "c""d", a blank, (, x, ) and an empty CrLf token.
 */
#include "syntax/CTokenizer.h"

#include "app/CProcGuard.h"

namespace
{
constexpr char16_t Quote = u'"';
constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';
} // namespace

void CTokenizer::SetText(const QString& text)
{
    QUARRY_PROC("CTokenizer.Text");
    m_text = text;
    // Resetting the index here means tokens of the old text are never mixed with the new one.
    m_position = 0;
}

bool CTokenizer::IsSeparator(QChar c) const
{
    return c == QLatin1Char('"') || c == QLatin1Char(' ') || c == QLatin1Char('(') || c == QLatin1Char(')');
}

bool CTokenizer::GetNextToken(QString& token, QString& tokenType)
{
    QUARRY_PROC("CTokenizer.GetNextToken");
    // A CrLf token comes back empty because nothing is appended to the cleared string.
    token.clear();
    const int length = int(m_text.size());
    if (m_position >= length)
        return false;
    const QChar c = m_text.at(m_position);
    if (c == QLatin1Char(' ')) {
        tokenType = QStringLiteral("Sep");
        while (m_position < length && m_text.at(m_position) == QLatin1Char(' '))
            token += m_text.at(m_position++);
        return true;
    }
    if (c == Quote) {
        tokenType = QStringLiteral("String");
        token += c;
        ++m_position;
        for (;;) {
            while (m_position < length && m_text.at(m_position) != CR && m_text.at(m_position) != Quote) {
                const QChar ch = m_text.at(m_position++);
                token += ch;
                // Backslashes inside a phrase are doubled.
                if (ch == QLatin1Char('\\'))
                    token += ch;
            }
            // A phrase with no closing quote ends at the end of the text and is still returned as
            // a String token.
            if (m_position >= length)
                break;
            // In this case the stop is either CR or a quote, since the inner loop ran until one of
            // them or until the end of the text.
            const QChar stop = m_text.at(m_position);
            token += stop;
            // A line end ends the phrase (and is read again as a line-end token).
            if (stop == CR)
                break;
            ++m_position;
            // A doubled quote continues the phrase.
            if (m_position < length && m_text.at(m_position) == Quote) {
                token += m_text.at(m_position++);
                continue;
            }
            break;
        }
        return true;
    }
    if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
        tokenType = QStringLiteral("Sep");
        token = c;
        ++m_position;
        return true;
    }
    if (c == CR) {
        tokenType = QStringLiteral("CrLf");
        ++m_position;
        if (m_position < length && m_text.at(m_position) == LF)
            ++m_position;
        return true;
    }
    // A word ends at CR, a blank, a quote or a parenthesis, so LF and other characters stay inside
    // the word.
    while (m_position < length && m_text.at(m_position) != CR && !IsSeparator(m_text.at(m_position)))
        token += m_text.at(m_position++);
    tokenType = FindKeyWord(token) ? QStringLiteral("Keyword") : QStringLiteral("None");
    return true;
}

void CTokenizer::SetKeyWords(const QStringList& keywords)
{
    QUARRY_PROC("CTokenizer.SetKeyWords");
    m_keywords = keywords;
}

bool CTokenizer::FindKeyWord(const QString& word) const
{
    QUARRY_PROC("CTokenizer.FindKeyWord");
    // Because of this upper-casing, matching ignores the case of the word, but the list itself
    // must already be upper-case.
    const QString upper = word.toUpper();
    int low = 0;
    int high = int(m_keywords.size()) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        // This is a binary search with a case-sensitive compare, so m_keywords must be sorted
        // ascending in that same order. For example, with the list AND, NOT, OR and the word "or":
        // middle 1 gives NOT, which is less than OR, so low becomes 2; middle 2 then matches. An
        // empty list makes high -1, so the result is false.
        const int order = QString::compare(upper, m_keywords.at(middle), Qt::CaseSensitive);
        if (order == 0)
            return true;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return false;
}
