#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CDataProvider;

// The program's commands, run without a window: the table of commands and their options, the reading of the
// arguments against it, help, and what every command shares (the output streams, the opened libraries, the exit
// statuses). The commands themselves are in modCliCommands.
class CCommandLine
{
public:
    // Exit statuses.
    enum Exit
    {
        Done = 0,
        NothingFound = 1,
        BadUsage = 2,
        LibraryUnavailable = 3,
        // Refused or failed, nothing written: a file that cannot be read or written, a name already taken, no
        // permission, a read-only user library, no user name.
        Refused = 4
    };

    struct Option
    {
        QString Name;  // without the leading "--"
        QString Value; // the value's placeholder ("N", "NAME"); empty for a flag
        QString Help;
    };

    // The arguments of one run, read against its command's options.
    struct Arguments
    {
        QStringList Positional;
        QHash<QString, QString> Values; // flags hold an empty text
        bool Has(const QString& option) const { return Values.contains(option); }
        QString Value(const QString& option) const { return Values.value(option); }
    };

    struct Command
    {
        QString Name;
        QString Synopsis; // what follows the command's name in its usage line
        QString Summary;
        QList<Option> Options;
        int MinPositional = 0;
        int MaxPositional = 0; // -1: any number
        std::function<int(CCommandLine&, const Arguments&)> Run;
    };

    // A command's failure: the status to leave with and what to say on standard error.
    struct Failure
    {
        int Status;
        QString Message;
    };

    CCommandLine();
    ~CCommandLine();
    CCommandLine(const CCommandLine&) = delete;
    CCommandLine& operator=(const CCommandLine&) = delete;

    static const QList<Command>& Commands();
    static const Command* Find(const QString& name);
    // Whether the program's first argument asks for the command line rather than the window.
    static bool IsCommandLine(const char* firstArgument);
    // The program run as a command: sets up what the commands share and runs the one named in argv[1].
    static int Main(int argc, char** argv);

    // Runs one command line (the arguments after the program's name) and returns the exit status.
    int Run(const QStringList& arguments);

    // Standard output and standard error, in UTF-8.
    void Out(const QString& text);
    void Err(const QString& text);
    // The libraries, opened on first use the way the window opens them, except that nothing is ever asked: a
    // library that cannot be opened ends the command with LibraryUnavailable and the message of the store.
    CDataProvider& Provider();

    static QString Usage(const Command& command);
    static QString Help(const Command& command);
    static QString ProgramHelp();

private:
    static Arguments Parse(const Command& command, const QStringList& arguments);

    std::unique_ptr<CDataProvider> m_provider;
};
