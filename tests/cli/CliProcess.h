#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <ostream>
#include <string>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// One run of the real program: its exit status (-1 when it crashed or hung) and what it wrote.
struct Ran
{
    int status = -1;
    QString out;
    QString err;
};

inline QProcessEnvironment NoDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// The program started with a command, without a display; the settings folder is the test's.
inline void StartQuarry(QProcess& p, const QStringList& args, const QProcessEnvironment& env = NoDisplay())
{
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUARRY_EXE), args);
}

inline Ran Finish(QProcess& p)
{
    Ran r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not finish");
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline Ran Quarry(const QStringList& args, const QProcessEnvironment& env = NoDisplay())
{
    QProcess p;
    StartQuarry(p, args, env);
    return Finish(p);
}

inline std::string Describe(const Ran& r)
{
    return QStringLiteral("status %1\nstdout: %2\nstderr: %3").arg(r.status).arg(r.out, r.err).toStdString();
}
