#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// The desktop's shell: opening documents, folders and web pages with whatever the user has chosen for them,
// starting programs, and the plain-text editor.
namespace Shell {
// One hand-off to the desktop. Everything this layer does ends in one of these two.
struct Launch
{
    enum Kind
    {
        DesktopOpen,  // Target is a URL (file:, http:, mailto: ...) given to the desktop's opener
        StartProgram, // Target is a program started detached with Arguments
    };
    Kind What = DesktopOpen;
    QString Target;
    QStringList Arguments;
};

// Performs a launch and tells whether the desktop took it. Tests install one that records the calls, so that
// no window, editor or mail program ever opens; nullptr restores the real one.
using Launcher = std::function<bool(const Launch&)>;
void SetLauncher(Launcher launcher);

// A document or a web page, opened as the desktop opens it on a double click.
bool OpenUrl(const QUrl& url);
bool OpenDocument(const QString& path);
// A folder, shown in the desktop's file manager.
bool ExploreFolder(const QString& folder);
// A program with its arguments, not waited for.
bool StartProgram(const QString& program, const QStringList& arguments = QStringList());
// A file in the user's plain-text editor: $VISUAL, else $EDITOR (either may carry its own options), else the
// desktop's opener for the file.
bool OpenInTextEditor(const QString& path);
} // namespace Shell
