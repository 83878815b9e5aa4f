#pragma once

#include "platform/Prompter.h"

#include <functional>

// The prompter of the command line: nobody is there to answer, so every message goes to standard error and every
// question gets the answer that changes nothing (Cancel, No, Abort; no folder, file, font, colour or text).
class CCliPrompter : public Prompter
{
public:
    using Writer = std::function<void(const QString& text)>;
    explicit CCliPrompter(Writer writer) : m_writer(std::move(writer)) {}

    int MsgBox(const QString& text, int style, const QString& title = QString(), int helpTopic = 0) override;
    QString BrowseForFolder(const QString& title, const QString& startFolder = QString()) override;
    QString OpenFileName(const QString& title, const QString& filter, const QString& folder) override;
    QString SaveFileName(const QString& title, const QString& filter, const QString& suggested) override;
    bool ChooseFont(QFont& font) override;
    bool ChooseColor(QColor& color) override;
    bool InputText(const QString& prompt, const QString& title, QString& value) override;

    // The answer a message box of this style gets.
    static int Answer(int style);

private:
    Writer m_writer;
};
