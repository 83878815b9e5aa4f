#include "syntax/CConcat.h"

#include "app/CProcGuard.h"

QString CConcat::Text() const
{
    QUARRY_PROC("CConcat.Text");
    // Shared until either side changes.
    return m_text;
}

void CConcat::SetText(const QString& text)
{
    QUARRY_PROC("CConcat.SetText");
    m_text = text;
    m_length = text.size();
}

void CConcat::Grow(qsizetype needed)
{
    // The visible rule: the buffer gains max(needed, GrowthStep) blanks. Behind it the storage doubles, so that
    // a text of many megabytes is not copied once per step. The blanks are only reserved: a short text touches
    // no more memory than it takes.
    m_length += std::max(needed, GrowthStep);
    if (m_length > m_text.capacity())
        m_text.reserve(std::max(m_length, 2 * m_text.capacity()));
}
