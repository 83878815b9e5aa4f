#include "syntax/CConcat.h"

#include "app/CProcGuard.h"

QString CConcat::Text() const
{
    QUARRY_PROC("CConcat.Text");
    return QString(m_buffer.constData(), m_used);
}

void CConcat::SetText(const QString& text)
{
    QUARRY_PROC("CConcat.SetText");
    m_buffer = text;
    m_used = text.size();
}

void CConcat::Grow(qsizetype needed)
{
    // The visible rule: the buffer gains max(needed, GrowthStep) blanks. Behind it the storage doubles, so that
    // a text of many megabytes is not copied once per step.
    const qsizetype newLength = m_buffer.size() + std::max(needed, GrowthStep);
    if (newLength > m_buffer.capacity())
        m_buffer.reserve(std::max(newLength, 2 * m_buffer.capacity()));
    m_buffer.resize(newLength, QLatin1Char(' '));
}
