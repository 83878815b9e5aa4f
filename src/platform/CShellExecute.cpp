/*
 * Launches documents, folders, mail, web addresses and printing through the Shell helpers and
 * returns their results. LaunchProgram instead starts a detached process and stores its id in
 * m_pid, which StillExecuting probes. Only a successful LaunchProgram changes m_pid, so after a
 * failed launch, StillExecuting still reports on the previous program.
 */
#include "platform/CShellExecute.h"

#include "app/CProcGuard.h"
#include "platform/Shell.h"

#include <QProcess>
#include <QUrl>

#include <signal.h>

bool CShellExecute::Explore(const QString& folder)
{
    QUARRY_PROC("CShellExecute.Explore");
    return Shell::ExploreFolder(folder);
}

bool CShellExecute::LaunchDocument(const QString& path)
{
    QUARRY_PROC("CShellExecute.LaunchDocument");
    return Shell::OpenDocument(path);
}

bool CShellExecute::LaunchEmail(const QString& address)
{
    QUARRY_PROC("CShellExecute.LaunchEmail");
    return Shell::OpenUrl(QUrl(QStringLiteral("mailto:") + address));
}

bool CShellExecute::LaunchFolder(const QString& folder)
{
    QUARRY_PROC("CShellExecute.LaunchFolder");
    return Shell::OpenDocument(folder);
}

bool CShellExecute::LaunchProgram(const QString& commandLine)
{
    QUARRY_PROC("CShellExecute.LaunchProgram");
    // Quotes group words: `"a b" c` gives two words. A blank line yields no words and starts
    // nothing.
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return false;
    const QString program = words.takeFirst();
    // Detached, so it outlives this object and leaves no process for us to reap; its id is enough to ask about it.
    qint64 pid = 0;
    if (!QProcess::startDetached(program, words, QString(), &pid))
        return false;
    m_pid = pid;
    return true;
}

bool CShellExecute::LaunchURL(const QString& url)
{
    QUARRY_PROC("CShellExecute.LaunchURL");
    return Shell::OpenUrl(QUrl(url));
}

bool CShellExecute::PrintDocument(const QString& path)
{
    QUARRY_PROC("CShellExecute.PrintDocument");
    return Shell::StartProgram(QStringLiteral("lp"), {path});
}

bool CShellExecute::StillExecuting() const
{
    // Signal 0 sends nothing and only tests whether the process exists and may be signalled; a
    // reused id would also count.
    return m_pid > 0 && ::kill(static_cast<pid_t>(m_pid), 0) == 0;
}
