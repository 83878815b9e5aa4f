#pragma once

#include "platform/Prompter.h"

#include <functional>

// The program's prompter: Qt's message boxes and pickers, owned by the active window.
class CQtPrompter : public Prompter
{
public:
    int MsgBox(const QString& text, int style, const QString& title = QString(), int helpTopic = 0) override;
    QString BrowseForFolder(const QString& title, const QString& startFolder = QString()) override;
    QString BrowseForLibraryLocation(const QString& title, const QString& startFolder = QString()) override;
    QString OpenFileName(const QString& title, const QString& filter, const QString& folder) override;
    QString SaveFileName(const QString& title, const QString& filter, const QString& suggested) override;
    QString SaveFileNameAt(const QString& title, const QString& filter, const QString& suggested,
                           int filterIndex) override;
    bool ChooseFont(QFont& font) override;
    bool ChooseColor(QColor& color) override;
    bool InputText(const QString& prompt, const QString& title, QString& value) override;

    // What the Help button of a message box opens (set once the help window exists).
    static void SetHelpHandler(std::function<void(int topic)> handler);
    // "Name (*.a)|*.a|..." as Qt's ";;"-separated filter list.
    static QString QtFilter(const QString& filter);
};
