#pragma once

#include <QString>
#include <QUrl>

// Mail goes through the desktop's mail handler: a mailto: URL with the subject and the body, which the user's mail
// program opens as a new message for the user to check and send.
namespace Mail {
// The mail program could not be reached (no handler for mailto: on this desktop).
constexpr long LoginFailed = 32003;

struct MailResult
{
    long Number = 0; // 0 when the message was handed over; QuarryErr::UserCancel, LoginFailed or another failure
    QString Description;
    bool Ok() const { return Number == 0; }
};

// The mailto: URL for a new message; subject and body are percent-encoded, line ends as CR LF.
QUrl MailtoUrl(const QString& to, const QString& subject, const QString& body);

// Opens a new message in the user's mail program. Once the URL is handed over nothing more comes back, so a user
// who discards the message is never seen: UserCancel (32001) is part of the result only for callers' sake.
MailResult Compose(const QString& to, const QString& subject, const QString& body);
} // namespace Mail
