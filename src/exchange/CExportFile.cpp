/*
 * Builds the text of an exported Visual Basic source file and writes it to disk. FileText puts the
 * class header first, but only for a ".cls" path. It then adds the declarations, a CR LF and the
 * code, and turns every line end into CR LF. WriteExportFile encodes that text to Windows-1252 and
 * stops with Unencodable when characters are reported and replacement is not allowed. Otherwise it
 * hands the bytes to WriteFileAtomic, which goes through QSaveFile, so the target changes only
 * when commit succeeds.
 */
#include "exchange/CExportFile.h"

#include "app/CProcGuard.h"
#include "exchange/modCp1252.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace
{
// One line end shared by the header, the join in FileText and the normalising in WithCrLf.
const QString CRLF = QStringLiteral("\r\n");
}

QString ExportFile::ClassHeader(const QString& title)
{
    // Each entry gets CRLF appended in the loop below, so the header ends with a line break before
    // the declarations begin.
    const QString lines[] = {
        QStringLiteral("VERSION 1.0 CLASS"),
        QStringLiteral("BEGIN"),
        QStringLiteral("MultiUse = -1  'True"),
        QStringLiteral("End"),
        QStringLiteral("Attribute VB_Name = \"") + title + QLatin1Char('"'),
        QStringLiteral("Attribute VB_GlobalNameSpace = False"),
        QStringLiteral("Attribute VB_Creatable = True"),
        QStringLiteral("Attribute VB_PredeclaredId = False"),
        QStringLiteral("Attribute VB_Exposed = False"),
        QStringLiteral("Attribute VB_Ext_KEY = \"SavedWithClassBuilder\" ,\"No\""),
        QStringLiteral("Attribute VB_Ext_KEY = \"Top_Level\" ,\"Yes\""),
    };
    QString header;
    for (const QString& line : lines)
        header += line + CRLF;
    return header;
}

bool ExportFile::IsClassFile(const QString& path)
{
    // Exactly ".cls", in small letters: the file name's last extension.
    return QFileInfo(path).suffix() == QLatin1String("cls");
}

QString ExportFile::WithCrLf(const QString& text)
{
    QString out;
    // Allows roughly one extra character per 16 for the CRs that lone LFs gain, so most texts need
    // no regrowth.
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A CR followed by LF is taken as one pair, so it stays one break rather than two; for
        // example "a\rb\r\nc\n" becomes "a\r\nb\r\nc\r\n".
        if (c == QLatin1Char('\r')) {
            out += CRLF;
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += CRLF;
        } else {
            out += c;
        }
    }
    return out;
}

QString ExportFile::FileText(const QString& path, const QString& title, const QString& declarations,
                             const QString& code)
{
    // The path alone decides the header; title is used only inside it.
    QString text = IsClassFile(path) ? ClassHeader(title) : QString();
    text += declarations + CRLF + code;
    // Normalising after the join leaves the header's CR LF pairs as they are and fixes lone CR or
    // LF in the declarations and code.
    return WithCrLf(text);
}

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* message)
{
    QUARRY_PROC("CExportFile.WriteFileAtomic");
    QSaveFile file(path);
    // Short-circuits in order: a failed open, a short write or a failed commit all lead to the
    // message and cancel below.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (message) {
            const QString folder = QFileInfo(path).absolutePath();
            QString reason = file.errorString();
            // The folder is checked before the file, and the first match replaces Qt's
            // errorString; when none matches, the errorString is kept.
            if (!QFileInfo(folder).isDir())
                reason = QStringLiteral("the folder does not exist");
            else if (!QFileInfo(folder).isWritable())
                reason = QStringLiteral("the folder is read-only");
            else if (QFileInfo(path).exists() && !QFileInfo(path).isWritable())
                reason = QStringLiteral("the file is read-only");
            *message =
                QStringLiteral("Unable to write the file \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason);
        }
        // Discards the temporary file, so an existing file at path is left as it was.
        file.cancelWriting();
        return false;
    }
    return true;
}

ExportFileResult WriteExportFile(const QString& path, const QString& title, const QString& declarations,
                                 const QString& code, bool replaceUnencodable)
{
    QUARRY_PROC("CExportFile.WriteExportFile");
    ExportFileResult result;
    QString bad;
    // Characters the encoder cannot hold are collected into bad.
    const QByteArray bytes = Cp1252::Encode(ExportFile::FileText(path, title, declarations, code), &bad);
    // With replaceUnencodable set, a non-empty bad is ignored and the encoded bytes are written
    // anyway.
    if (!bad.isEmpty() && !replaceUnencodable) {
        result.Result = ExportFileResult::Unencodable;
        result.Characters = bad;
        result.Message = Cp1252::UnencodableMessage(bad);
        return result;
    }
    // Result keeps its default Failed here, and Message was already filled by WriteFileAtomic.
    if (!WriteFileAtomic(path, bytes, &result.Message))
        return result;
    result.Result = ExportFileResult::Written;
    return result;
}
