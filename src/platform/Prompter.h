#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

// Every message box and picker goes through one prompter: the program installs the one built on Qt dialogs,
// tests install a scripted one that records each message and hands back queued answers.
namespace Msg
{
// Buttons, icons and flags, combined as one style value.
constexpr int OKOnly = 0;
constexpr int OKCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int DefaultButton2 = 256;
constexpr int HelpButton = 16384;
// Answers.
constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace Msg

class Prompter
{
public:
    virtual ~Prompter() = default;

    // A message box; title empty means the application's title. helpTopic > 0 binds the Help button.
    virtual int MsgBox(const QString& text, int style, const QString& title = QString(), int helpTopic = 0) = 0;
    // A folder picker; returns the folder without a trailing separator, or empty text on cancel.
    virtual QString BrowseForFolder(const QString& title, const QString& startFolder = QString()) = 0;
    // Where a user library is: a folder as above, or the connection string of a library on a server
    // ("postgresql://..."). Pickers that know no servers offer the folder only.
    virtual QString BrowseForLibraryLocation(const QString& title, const QString& startFolder = QString())
    {
        return BrowseForFolder(title, startFolder);
    }
    // File pickers; empty text on cancel. filter is "Name (*.ext)|*.ext|..." as the program's tables hold it.
    virtual QString OpenFileName(const QString& title, const QString& filter, const QString& folder) = 0;
    virtual QString SaveFileName(const QString& title, const QString& filter, const QString& suggested) = 0;
    // The same with the filter entry chosen first (from 1); pickers without that choice ignore it.
    virtual QString SaveFileNameAt(const QString& title, const QString& filter, const QString& suggested,
                                   int filterIndex)
    {
        (void)filterIndex;
        return SaveFileName(title, filter, suggested);
    }
    // Font and colour pickers; return false on cancel.
    virtual bool ChooseFont(QFont& font) = 0;
    virtual bool ChooseColor(QColor& color) = 0;
    // A one-line text question; returns false on cancel.
    virtual bool InputText(const QString& prompt, const QString& title, QString& value) = 0;

    // The prompter the program uses now.
    static Prompter& Current();
    // Installs p (not owned); nullptr restores the default one.
    static void Install(Prompter* p);
    // The default one (set by the program at start-up; not owned).
    static void SetDefault(Prompter* p);
};
