#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class CQuarryError;

// What the error log needs to know about the libraries. The store fills it in through a provider that start-up
// installs; the handler never reaches into the store itself, and writes empty values when nothing is installed.
struct CErrLogDbFacts
{
    QString CodeBaseVersion;  // Version of the built-in library
    QString InternalCodePath; // the built-in library file
    QString UserCodePath;     // the user library file
    QString WorkgroupPath;    // the engine's workgroup file
    QString EngineVersion;    // shown on the "DAO Version" line
    // Runtime components of the engine for the file versions section, e.g. {"SQLCipher", "3.4.1"}.
    QList<std::pair<QString, QString>> Components;
};

// The process-wide error handler: the procedure stack every procedure registers on, and the error log.
//
// The handler is the stack, so its own members do not register on it: a guard inside Push, Pop or the log writer
// would recurse or show up in the very stack being reported.
class CErrHandler
{
public:
    static CErrHandler& Instance();

    // --- the procedure stack
    void Push(const QString& qualifiedName);
    void Pop();
    int Depth() const { return m_depth; }
    // Slot i of the stack (0..MaxProcStackItems+2); empty when unused.
    QString StackSlot(int i) const;
    // Pops until the depth is at most depth, clearing every slot above it.
    void UnwindTo(int depth);
    // The names of levels 1 to depth, outermost first; levels past MaxProcStackItems are represented by the name in
    // the last slot, as the stack keeps them.
    QStringList Chain(int depth) const;

    int MaxProcStackItems() const { return m_maxItems; }
    // Re-creates the stack with room for n names; the names that still fit and the depth are kept.
    void SetMaxProcStackItems(int n);

    // --- configuration
    // When off, the log leaves out the machine description (system information and file versions).
    bool IncludeExpandedInfo() const { return m_includeExpandedInfo; }
    void SetIncludeExpandedInfo(bool on) { m_includeExpandedInfo = on; }
    bool DisplayMsgOnError() const { return m_displayMsgOnError; }
    void SetDisplayMsgOnError(bool on) { m_displayMsgOnError = on; }
    // Tracing was never wired to anything: it reads false whatever is set.
    bool TraceExecution() const { return false; }
    void SetTraceExecution(bool) {}
    // The log file. Only a file path is accepted: nothing in this program keeps errors in a table.
    QString Destination() const { return m_destination; }
    void SetDestination(const QString& path) { m_destination = path; }
    QString AppName() const { return m_appName; }
    void SetAppName(const QString& name) { m_appName = name; }
    // How every part of the program starts it: the log in DefaultLogPath(programFolder), no message of its own (the
    // presenter decides what is shown), and the program's name in the log.
    void UseDefaultLog(const QString& programFolder, const QString& appName)
    {
        SetDestination(DefaultLogPath(programFolder));
        SetDisplayMsgOnError(false);
        SetAppName(appName);
    }
    // What the program was doing, for the log and the message; empty unless a caller sets it.
    QString CurrentOperation() const { return m_currentOperation; }
    void SetCurrentOperation(const QString& text) { m_currentOperation = text; }

    // --- the last error handled
    long ErrNumber() const { return m_errNumber; }
    long ErrLine() const { return m_errLine; }
    QString ErrDescription() const { return m_errDescription; }
    QString ErrProcedure() const { return m_errProcedure; }
    QString ErrSource() const { return m_errSource; }
    // The full text of the last log, and the part of it that the error window mails (sections 3 to 7).
    QString LastLogText() const { return m_lastLog; }
    QString ErrorReport() const { return m_lastReport; }
    // "The following error has occurred in procedure: ..." as the message box and the error window show it.
    QString ErrorMessageText() const;

    // Deletes the log file.
    void ClearLog();

    // Handles an error that no procedure expected: records it, writes the log, shows the optional message and
    // then the error window (through the presenter). Never re-entered, never throws. An error of ours brings the
    // chain of procedures where it arose, which takes the place of the stack.
    void HandleError(const CQuarryError& error);
    void HandleError(long number, const QString& source, const QString& description, long line = 0);

    // Writes the log for an error that the program goes on from (a library it cannot use at start-up), without the
    // error window.
    void LogError(const CQuarryError& error);

    // Runs fn and routes any exception to HandleError: wraps every entry point the event loop calls. When the
    // presenter returns (only tests' presenters do), the stack is unwound to where fn started.
    static void Guarded(const std::function<void()>& fn);

    // The window (or test) that shows a handled error; set by the program at start-up.
    using Presenter = std::function<void(long number, const QString& source, const QString& description)>;
    void SetPresenter(Presenter p) { m_presenter = std::move(p); }

    // The library facts for the log; set by start-up once the store exists.
    using DbFactsProvider = std::function<CErrLogDbFacts()>;
    void SetDbFactsProvider(DbFactsProvider p) { m_dbFacts = std::move(p); }

    // The clock the log's date line reads; tests fix it.
    using Clock = std::function<QDateTime()>;
    void SetClock(Clock c) { m_clock = std::move(c); }

    bool Handling() const { return m_handling; }
    // Once the program is ending after an error, later errors (raised while the windows close) are ignored so
    // that the log keeps the first one.
    void SetProgramEnding() { m_programEnding = true; }
    bool ProgramEnding() const { return m_programEnding; }

    // Back to a fresh handler (empty stack, idle, defaults): for tests.
    void Reset();

    // path of fileName in folder when that folder is writable, else in the user's data folder (created on
    // demand). Start-up uses it for the log: DefaultLogPath(program folder).
    static QString WritablePath(const QString& folder, const QString& fileName);
    static QString DefaultLogPath(const QString& programFolder);

    // "###,###,###,###,###": digits grouped by commas, and nothing at all for zero.
    static QString FormatNumber(qint64 n);
    // A log label: padded to 18 characters, then ": ".
    static QString Label(const QString& name);

private:
    CErrHandler();
    QString BuildLog(QString* report) const;
    void ShowChain(const QStringList& chain);

    int m_maxItems = 50;
    int m_depth = 0;
    QStringList m_stack;
    bool m_handling = false;
    bool m_programEnding = false;
    bool m_includeExpandedInfo = true;
    bool m_displayMsgOnError = true;
    QString m_destination;
    QString m_appName;
    QString m_currentOperation;
    long m_errNumber = 0;
    long m_errLine = 0;
    QString m_errDescription;
    QString m_errProcedure;
    QString m_errSource;
    QString m_lastLog;
    QString m_lastReport;
    Presenter m_presenter;
    DbFactsProvider m_dbFacts;
    Clock m_clock;
};
