#pragma once

#include <QByteArray>
#include <QString>

// The files the export writes, the way Visual Basic opens them as they are: Windows-1252, CR LF line ends, and
// for a file named ".cls" the class header that makes it a class module. The export window and command-line tools
// write through here, so a file is laid out one way only.
namespace ExportFile
{
// The eleven lines (each ended by CR LF) that open a class module file named after title.
QString ClassHeader(const QString& title);
// True when the file's extension (the last dot and the 1 to 3 characters after it) is exactly ".cls".
bool IsClassFile(const QString& path);
// Lone CR and lone LF made CR LF.
QString WithCrLf(const QString& text);
// The whole text of the file: the class header when it applies, the declarations text and CR LF (always, so no
// dependencies gives an empty first line), then the code text.
QString FileText(const QString& path, const QString& title, const QString& declarations, const QString& code);
} // namespace ExportFile

struct ExportFileResult
{
    enum Status
    {
        Written,
        // Characters that Windows-1252 cannot hold; nothing was written. Ask the user, then write again with
        // replacement allowed.
        Unencodable,
        // The file could not be written; Message names the file and the reason. An old file is left as it was.
        Failed,
    };
    Status Result = Failed;
    QString Characters;
    QString Message;
};

// Writes the export file atomically (a temporary file in the same folder renamed over the old one). Characters the
// code page cannot hold stop the write unless replaceUnencodable, when they become "?".
ExportFileResult WriteExportFile(const QString& path, const QString& title, const QString& declarations,
                                 const QString& code, bool replaceUnencodable = false);

// Writes bytes to path atomically; on failure returns false with a message naming the file and the reason.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* message);
