/*
 * Stands in for the user at every prompt in a test. It installs itself as the prompter for as long
 * as it lives. Each question it is asked is appended to public lists that a test can inspect
 * afterwards. Its replies come from public queues that a test fills before the code under test
 * runs. Replies are taken first in, first out, one per prompt, so a test queues them in the order
 * the prompts will arrive.
 */
#pragma once

#include "platform/Prompter.h"

#include <QColor>
#include <QFont>
#include <QQueue>
#include <QStringList>

// A prompter for tests: records every message and picker title, and answers from queues. An empty queue answers
// with the first button (OK / Yes) and empty picks.
class ScriptedPrompter : public Prompter
{
public:
    struct Message
    {
        QString text;
        int style;
        QString title;
        int helpTopic;
    };

    // Installing in the constructor and clearing in the destructor limits the scripted answers to
    // the life of the object that owns this prompter.
    ScriptedPrompter() { Prompter::Install(this); }
    ~ScriptedPrompter() override { Prompter::Install(nullptr); }

    int MsgBox(const QString& text, int style, const QString& title, int helpTopic) override
    {
        messages.append({text, style, title, helpTopic});
        if (!answers.isEmpty())
            return answers.dequeue();
        // With no queued answer, the button set in the low three bits decides: Yes for the two
        // sets that offer it, OK for any other.
        const int buttons = style & 0x7;
        return (buttons == Msg::YesNo || buttons == Msg::YesNoCancel) ? Msg::Yes : Msg::OK;
    }
    QString BrowseForFolder(const QString& title, const QString&) override
    {
        pickerTitles << title;
        return folders.isEmpty() ? QString() : folders.dequeue();
    }
    QString OpenFileName(const QString& title, const QString&, const QString&) override
    {
        pickerTitles << title;
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString SaveFileName(const QString& title, const QString&, const QString&) override
    {
        pickerTitles << title;
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString SaveFileNameAt(const QString& title, const QString& filter, const QString& suggested,
                           int filterIndex) override
    {
        saveFilters << filter;
        saveSuggestions << suggested;
        saveFilterIndexes << filterIndex;
        // Records the extra arguments, then delegates, so the title and the returned name come
        // from the same list and queue as SaveFileName.
        return SaveFileName(title, filter, suggested);
    }
    bool ChooseFont(QFont& font) override
    {
        // Font and colour choices leave no record. An empty queue reports the choice as cancelled
        // and leaves the argument untouched.
        if (fonts.isEmpty())
            return false;
        font = fonts.dequeue();
        return true;
    }
    bool ChooseColor(QColor& color) override
    {
        if (colors.isEmpty())
            return false;
        color = colors.dequeue();
        return true;
    }
    bool InputText(const QString& prompt, const QString&, QString& value) override
    {
        pickerTitles << prompt;
        if (texts.isEmpty())
            return false;
        value = texts.dequeue();
        return true;
    }

    QList<Message> messages;
    QStringList pickerTitles;
    QQueue<int> answers;
    QQueue<QString> folders;
    QQueue<QString> files;
    QStringList saveFilters;
    QStringList saveSuggestions;
    QList<int> saveFilterIndexes;
    QQueue<QFont> fonts;
    QQueue<QColor> colors;
    QQueue<QString> texts;
};
