#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>

// Growable text buffer for long texts assembled from many small pieces (rich-text bodies, class views,
// exported code). The buffer is padded well ahead of the text so that an append rarely reallocates.
class CConcat
{
public:
    // Smallest step by which the buffer grows.
    static constexpr qsizetype GrowthStep = 50000;

    CConcat() = default;

    // Hot path: called once per token by the generators, so it carries no procedure guard.
    void Append(QStringView s)
    {
        const qsizetype n = s.size();
        if (m_used + n >= m_buffer.size())
            Grow(n);
        std::copy(s.begin(), s.end(), m_buffer.data() + m_used);
        m_used += n;
    }

    // The text appended so far.
    QString Text() const;
    // Replaces the whole buffer; further appends go after this text.
    void SetText(const QString& text);

    qsizetype Length() const { return m_used; }
    // Length of the padded buffer, text plus blanks not used yet.
    qsizetype BufferLength() const { return m_buffer.size(); }

private:
    void Grow(qsizetype needed);

    QString m_buffer;
    qsizetype m_used = 0;
};
