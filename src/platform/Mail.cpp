/*
 * Builds a mailto: URL from recipient, subject and body and hands it to Shell::OpenUrl, which
 * passes it to the desktop's opener or to an installed launcher. Compose turns a refused hand-off
 * into LoginFailed.
 */
#include "platform/Mail.h"

#include "app/CProcGuard.h"
#include "platform/Shell.h"

namespace {
QByteArray Encode(const QString& text, const QByteArray& keep = QByteArray())
{
    return QUrl::toPercentEncoding(text, keep);
}
} // namespace

QUrl Mail::MailtoUrl(const QString& to, const QString& subject, const QString& body)
{
    QUARRY_PROC("Mail.MailtoUrl");
    // Mail wants CR LF between lines whatever the text came with.
    QString lines = body;
    // Folding CR LF to LF first keeps the next step from turning a CR LF into CR CR LF: "a\r\nb"
    // and "a\nb" both end as "a\r\nb".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));

    // '@' stays literal in the address; other reserved characters are percent-encoded.
    QByteArray encoded = "mailto:" + Encode(to, "@");
    QByteArray query;
    if (!subject.isEmpty())
        query += "subject=" + Encode(subject);
    if (!lines.isEmpty())
        query += (query.isEmpty() ? "" : "&") + QByteArray("body=") + Encode(lines);
    if (!query.isEmpty())
        encoded += '?' + query;
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

Mail::MailResult Mail::Compose(const QString& to, const QString& subject, const QString& body)
{
    QUARRY_PROC("Mail.Compose");
    MailResult result;
    if (!Shell::OpenUrl(MailtoUrl(to, subject, body))) {
        result.Number = LoginFailed;
        result.Description = QStringLiteral("No mail program is set up to open mailto: links");
    }
    return result;
}
