/*
 * Sends export text out of the program through a scratch folder that only this user can use.
 * ScratchFolder tries $XDG_RUNTIME_DIR and then the generic cache location. In each it makes a
 * "quarry" subfolder and accepts it only when lstat shows a real directory, owned by the current
 * uid, with no group or other access. OpenInTextEditor writes the text as UTF-8 with CR LF and
 * starts an editor through Shell. MailText uses a mailto: URL when the encoded URL fits
 * MaxMailtoLength, and otherwise attaches the body as a .txt file through xdg-email.
 */
#include "exchange/CExportTargets.h"

#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "exchange/CExportFile.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A folder that only this user can write into: a directory (not a link), owned by us, no access for others.
bool IsPrivateFolder(const QString& path)
{
    // lstat rather than stat, so a symbolic link is judged as a link and fails S_ISDIR instead of
    // being followed; the 077 mask rejects any group or other permission bit.
    struct stat st = {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// Looser than IsPrivateFolder: others may read but not write, so mode 0755 passes while 0775 or
// 0757 fails.
bool IsOwnedFolder(const QString& path)
{
    struct stat st = {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 022) == 0;
}
} // namespace

QString ExportTargets::ScratchFolder(QString* message)
{
    QUARRY_PROC("ExportTargets.ScratchFolder");
    QStringList bases;
    // The runtime folder is used only when it is itself private.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime))
        bases << runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) {
        // mkpath's result is ignored; IsOwnedFolder decides whether the cache folder can be used.
        QDir().mkpath(cache);
        if (IsOwnedFolder(cache))
            bases << cache;
    }
    // Runtime folder first, cache second; the first base whose "quarry" folder passes the check
    // wins.
    for (const QString& base : std::as_const(bases)) {
        const QString folder = base + QStringLiteral("/quarry");
        // mkdir with 0700 fails when anything is there already; what is there must then pass the check.
        mkdir(QFile::encodeName(folder).constData(), 0700);
        if (IsPrivateFolder(folder))
            return folder;
    }
    if (message)
        *message = QStringLiteral("There is no private folder for scratch files: the runtime folder ($XDG_RUNTIME_DIR) "
                                  "and the cache folder are missing or can be written by other users.");
    return QString();
}

QString ExportTargets::EditorScratchFile(QString* message)
{
    const QString folder = ScratchFolder(message);
    // The file name is the long application name with no extension, so each call reuses and
    // overwrites the same file.
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + CResourceFile::Instance().strLongAppName();
}

bool ExportTargets::OpenInTextEditor(const QString& text, QString* message)
{
    QUARRY_PROC("ExportTargets.OpenInTextEditor");
    const QString path = EditorScratchFile(message);
    if (path.isEmpty())
        return false;
    // UTF-8 here, unlike the Windows-1252 export files, so no character is lost in the editor
    // copy.
    if (!WriteFileAtomic(path, ExportFile::WithCrLf(text).toUtf8(), message))
        return false;
    if (!Shell::OpenInTextEditor(path)) {
        if (message)
            *message = QStringLiteral("No text editor could be started for \"%1\". Set $VISUAL or $EDITOR, or choose "
                                      "a program for text files on the desktop.")
                           .arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

Mail::MailResult ExportTargets::MailText(const QString& subject, const QString& body)
{
    QUARRY_PROC("ExportTargets.MailText");
    // The limit is measured on the encoded URL, so percent escapes count; the recipient is always
    // empty.
    if (Mail::MailtoUrl(QString(), subject, body).toEncoded().size() <= MaxMailtoLength)
        return Mail::Compose(QString(), subject, body);
    Mail::MailResult result;
    QString message;
    const QString folder = ScratchFolder(&message);
    QString name = subject;
    // Any character other than letters, digits, "_", space and "-" becomes "_", so "Q&A: list"
    // becomes "Q_A_ list".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_ -]")), QStringLiteral("_"));
    const QString path = folder + QLatin1Char('/') +
                         (name.isEmpty() ? CResourceFile::Instance().strShortAppName() : name) + QStringLiteral(".txt");
    // A missing scratch folder or a failed write is reported as Mail::LoginFailed, with the
    // message explaining why.
    if (folder.isEmpty() || !WriteFileAtomic(path, ExportFile::WithCrLf(body).toUtf8(), &message)) {
        result.Number = Mail::LoginFailed;
        result.Description = message;
        return result;
    }
    // The attachment carries the body; xdg-email is given only the subject and the file path.
    if (!Shell::StartProgram(QStringLiteral("xdg-email"),
                             {QStringLiteral("--subject"), subject, QStringLiteral("--attach"), path})) {
        result.Number = Mail::LoginFailed;
        result.Description = QStringLiteral("The desktop's mail program (xdg-email) could not be started.");
    }
    return result;
}
