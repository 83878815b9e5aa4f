#pragma once

#include <QString>

// The shell launcher of the main window and the export: documents, folders, mail addresses and web pages go to the
// desktop's opener, programs are started with their process kept so that the caller can ask whether it still runs.
// Each operation tells whether the desktop took it.
class CShellExecute
{
public:
    bool Explore(const QString& folder);
    bool LaunchDocument(const QString& path);
    bool LaunchEmail(const QString& address);
    bool LaunchFolder(const QString& folder);
    // Starts the program (arguments separated as a shell would) and keeps its process.
    bool LaunchProgram(const QString& commandLine);
    bool LaunchURL(const QString& url);
    // Prints through the desktop's print command (lp).
    bool PrintDocument(const QString& path);
    // True while the program of the last LaunchProgram has not ended.
    bool StillExecuting() const;

private:
    qint64 m_pid = 0;
};
