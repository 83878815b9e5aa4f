/*
 * Routes every desktop action through Perform. Perform either calls a launcher set by SetLauncher
 * or does the real work: it starts a detached process or opens a URL with QDesktopServices.
 * OpenDocument and ExploreFolder become file: URLs through OpenUrl. OpenInTextEditor takes a
 * program from VISUAL or EDITOR, puts terminal editors inside a terminal, and otherwise falls back
 * to the desktop opener.
 */
#include "platform/Shell.h"

#include "app/CProcGuard.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace
{
Shell::Launcher& InstalledLauncher()
{
    static Shell::Launcher launcher;
    return launcher;
}

bool Perform(const Shell::Launch& launch)
{
    QUARRY_PROC("Shell.Perform");
    // An empty std::function tests false, so a cleared launcher falls through to the real
    // hand-off.
    if (const Shell::Launcher& hook = InstalledLauncher())
        return hook(launch);
    if (launch.What == Shell::Launch::StartProgram)
        return QProcess::startDetached(launch.Target, launch.Arguments);
    // Target holds the URL's encoded form as Latin-1 text, so fromEncoded rebuilds the same URL.
    return QDesktopServices::openUrl(QUrl::fromEncoded(launch.Target.toLatin1()));
}
bool IsTerminalEditor(const QString& program)
{
    static const QStringList editors = {
        QStringLiteral("vi"),        QStringLiteral("vim"),    QStringLiteral("nvim"),  QStringLiteral("view"),
        QStringLiteral("nano"),      QStringLiteral("pico"),   QStringLiteral("joe"),   QStringLiteral("jed"),
        QStringLiteral("ne"),        QStringLiteral("mcedit"), QStringLiteral("micro"), QStringLiteral("ed"),
        QStringLiteral("ex"),        QStringLiteral("kak"),    QStringLiteral("hx"),    QStringLiteral("vis"),
        QStringLiteral("emacs-nox"), QStringLiteral("mg"),     QStringLiteral("zile"),  QStringLiteral("helix")};
    // Only the file name is compared, so "/usr/bin/vim" matches "vim".
    return editors.contains(QFileInfo(program).fileName());
}
} // namespace

void Shell::SetLauncher(Launcher launcher)
{
    QUARRY_PROC("Shell.SetLauncher");
    InstalledLauncher() = std::move(launcher);
}

bool Shell::OpenUrl(const QUrl& url)
{
    QUARRY_PROC("Shell.OpenUrl");
    if (!url.isValid() || url.isEmpty())
        return false;
    return Perform(Launch{Launch::DesktopOpen, QString::fromLatin1(url.toEncoded()), {}});
}

bool Shell::OpenDocument(const QString& path)
{
    QUARRY_PROC("Shell.OpenDocument");
    if (path.isEmpty())
        return false;
    return OpenUrl(QUrl::fromLocalFile(path));
}

bool Shell::ExploreFolder(const QString& folder)
{
    QUARRY_PROC("Shell.ExploreFolder");
    // The desktop opens a folder URL in its file manager.
    return OpenDocument(folder);
}

bool Shell::StartProgram(const QString& program, const QStringList& arguments)
{
    QUARRY_PROC("Shell.StartProgram");
    if (program.isEmpty())
        return false;
    return Perform(Launch{Launch::StartProgram, program, arguments});
}

bool Shell::OpenInTextEditor(const QString& path)
{
    QUARRY_PROC("Shell.OpenInTextEditor");
    // VISUAL is tried before EDITOR. A variable that is empty, or that splits into no words, moves
    // on to the next one.
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const QString command = qEnvironmentVariable(variable).trimmed();
        if (command.isEmpty())
            continue;
        // "code --wait" and the like: the first word is the program, the rest its own options.
        QStringList words = QProcess::splitCommand(command);
        if (words.isEmpty())
            continue;
        const QString program = words.takeFirst();
        words << path;
        // An editor that draws in a terminal needs one of its own: this program has none to lend it.
        if (IsTerminalEditor(program)) {
            QString terminal = qEnvironmentVariable("TERMINAL").trimmed();
            if (terminal.isEmpty())
                terminal = QStringLiteral("x-terminal-emulator");
            // With EDITOR="vim -u NONE" and no TERMINAL, this starts x-terminal-emulator -e vim -u
            // NONE <path>.
            return StartProgram(terminal, QStringList{QStringLiteral("-e"), program} + words);
        }
        // The first usable variable decides the outcome whether the program starts or not. The
        // other variable and the desktop opener are not tried.
        return StartProgram(program, words);
    }
    return OpenDocument(path);
}
