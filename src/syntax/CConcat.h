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
        if (m_text.size() + n >= m_length)
            Grow(n);
        m_text.append(s);
    }

    // The text appended so far.
    QString Text() const;
    // Replaces the whole buffer; further appends go after this text.
    void SetText(const QString& text);

    qsizetype Length() const { return m_text.size(); }
    // Length of the padded buffer, text plus blanks not used yet.
    qsizetype BufferLength() const { return m_length; }

private:
    void Grow(qsizetype needed);

    // The text itself; the padding is storage reserved behind it, never written until text fills it.
    QString m_text;
    qsizetype m_length = 0;
};
