#pragma once

#include "platform/Mail.h"

#include <QString>

// The export's targets outside the program: the user's text editor and the mail program.
namespace ExportTargets
{
// A folder of the user's own for scratch files: the runtime folder, else the cache folder, with a "quarry"
// folder made private (0700) and checked to be a real folder owned by this user, so no other user can have put a
// file or a link there first. Empty with a message when there is none.
QString ScratchFolder(QString* message);
// The scratch file for the text editor: the folder above and the application's long name.
QString EditorScratchFile(QString* message);
// Writes text to the scratch file (UTF-8, CR LF) and opens it in the text editor. False with a message when the file
// cannot be written or no editor could be started.
bool OpenInTextEditor(const QString& text, QString* message);
// The longest mailto: URL handed to the desktop; longer bodies go as an attached file.
constexpr int MaxMailtoLength = 2000;
// A new message with subject and body; a body too long for a mailto: URL is attached as a file.
Mail::MailResult MailText(const QString& subject, const QString& body);
} // namespace ExportTargets
