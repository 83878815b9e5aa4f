/*
 * Runs Quarry without a window. Main turns argv into strings, sets up a core application whose
 * errors and prompts go to standard error, and hands the arguments to Run. Run answers help and
 * version itself, finds the command named by the first argument, lets Parse split the rest into
 * options and positional arguments, and calls that command's handler. A Failure or store error
 * thrown on the way becomes a message on standard error and the exit status. The library is opened
 * on the first call to Provider, so help and usage errors never open one.
 */
#include "cli/CCommandLine.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "cli/CCliPrompter.h"
#include "cli/modCliCommands.h"
#include "store/CDataProvider.h"
#include "store/LibrarySchema.h"
#include "store/modDatabasePaths.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace
{
const QString Program = QStringLiteral("quarry");

// Shared by list, show, search and export, so the option reads the same in each.
QList<CCommandLine::Option> LibraryOption()
{
    return {{QStringLiteral("library"), QStringLiteral("WHICH"),
             QStringLiteral("built-in, user or both (default: the view chosen in the options)")}};
}

// Each command gives its name, synopsis, summary, options, least and most positional arguments (-1
// for no limit), and handler. The list order is the order of the help listing and of Find's
// search.
QList<CCommandLine::Command> MakeCommands()
{
    using O = CCommandLine::Option;
    // These flags are reused by several commands, so their help text stays the same everywhere.
    const O json{QStringLiteral("json"), QString(), QStringLiteral("print one JSON document")};
    const O crlf{QStringLiteral("crlf"), QString(),
                 QStringLiteral("end lines with CR LF as the library keeps them (default: LF)")};
    QList<CCommandLine::Command> commands;
    commands.append({QStringLiteral("list"), QStringLiteral("[CATEGORY[/CLASS]]"),
                     QStringLiteral("the tree of both libraries, or one branch of it: key, type and title, user "
                                    "items marked \" (User)\""),
                     QList<O>{json} + LibraryOption(), 0, 1, &modCliCommands::List});
    commands.append(
        {QStringLiteral("show"), QStringLiteral("KEY|PATH"),
         QStringLiteral("an item's code (a class or module assembled as the Code page shows it), or its "
                        "notes, example or details. PATH is Category/Class/Procedure by titles"),
         QList<O>{{QStringLiteral("notes"), QString(), QStringLiteral("the item's notes")},
                  {QStringLiteral("example"), QString(),
                   QStringLiteral("the example (of a procedure or member: its class's or module's)")},
                  {QStringLiteral("details"), QString(), QStringLiteral("who made it and when, and its dependencies")},
                  json,
                  crlf} +
             LibraryOption(),
         1, 1, &modCliCommands::Show});
    commands.append(
        {QStringLiteral("search"), QStringLiteral("TEXT..."),
         QStringLiteral("the search of the search dialog: words combined with AND, OR, NOT and parentheses, "
                        "\"quoted phrases\"; one result per line: key, category, item, description"),
         QList<O>{
             {QStringLiteral("code"), QString(), QStringLiteral("look in the code too")},
             {QStringLiteral("description"), QString(), QStringLiteral("look in the descriptions too")},
             {QStringLiteral("example"), QString(), QStringLiteral("look in the examples too")},
             {QStringLiteral("notes"), QString(), QStringLiteral("look in the notes too (user items)")},
             {QStringLiteral("whole-words"), QString(), QStringLiteral("match whole words only")},
             {QStringLiteral("category"), QStringLiteral("NAME"),
              QStringLiteral("only this category (a user category as \"NAME (User)\" when both have it)")},
             {QStringLiteral("created-by"), QStringLiteral("NAME"), QStringLiteral("user items made by NAME")},
             {QStringLiteral("modified-by"), QStringLiteral("NAME"), QStringLiteral("user items last changed by NAME")},
             {QStringLiteral("created-since"), QStringLiteral("YYYY-MM-DD"),
              QStringLiteral("user items made on or after the day")},
             {QStringLiteral("created-until"), QStringLiteral("YYYY-MM-DD"),
              QStringLiteral("user items made on or before the day")},
             {QStringLiteral("modified-since"), QStringLiteral("YYYY-MM-DD"),
              QStringLiteral("user items changed on or after the day")},
             {QStringLiteral("modified-until"), QStringLiteral("YYYY-MM-DD"),
              QStringLiteral("user items changed on or before the day")},
             json} +
             LibraryOption(),
         1, -1, &modCliCommands::Search});
    commands.append({QStringLiteral("export"), QStringLiteral("KEY|PATH"),
                     QStringLiteral("the text the export window sends, to standard output or, with --to, to a file "
                                    "written as its File button writes it"),
                     QList<O>{{QStringLiteral("with-dependencies"), QString(),
                               QStringLiteral("the declarations and procedures it needs first")},
                              {QStringLiteral("tab-width"), QStringLiteral("N"),
                               QStringLiteral("indent built-in code by N blanks a level, 0 to 99 (default: the "
                                              "options' tab width)")},
                              {QStringLiteral("no-comments"), QString(),
                               QStringLiteral("leave out whole-line comments of built-in code")},
                              {QStringLiteral("to"), QStringLiteral("FILE"),
                               QStringLiteral("write FILE instead (replaced whole or not at all): Windows-1252, CR LF, "
                                              "and a class header when FILE ends in \".cls\"")},
                              {QStringLiteral("replace-unencodable"), QString(),
                               QStringLiteral("with --to, write characters Windows-1252 cannot hold as \"?\" "
                                              "(default: refuse)")},
                              crlf} +
                         LibraryOption(),
                     1, 1, &modCliCommands::Export});
    commands.append(
        {QStringLiteral("import"), QStringLiteral("FILE..."),
         QStringLiteral("import each source file as a new user class or module with all its procedures, as the Import "
                        "command does; each file goes in whole or not at all. Items are stamped with the user name of "
                        "the settings; a file holding more than code (form data, class attributes) is imported with a "
                        "warning on standard error"),
         QList<O>{{QStringLiteral("category"), QStringLiteral("NAME"),
                   QStringLiteral("the category to file it in (needed; a user category as \"NAME (User)\" when both "
                                  "have it)")},
                  {QStringLiteral("as"), QStringLiteral("module|class"),
                   QStringLiteral("what to make of it (default: a module for \".bas\", a class otherwise)")},
                  {QStringLiteral("name"), QStringLiteral("NAME"),
                   QStringLiteral("the new item's name, for one file (default: the file's name without extension)")}},
         1, -1, &modCliCommands::Import});
    commands.append({QStringLiteral("check"), QString(),
                     QStringLiteral("open both libraries, check their integrity and report counts and problems; "
                                    "exit status 0 when all is well, 1 when there are problems"),
                     QList<O>{json}, 0, 0, &modCliCommands::Check});
    commands.append({QStringLiteral("copy-library"), QStringLiteral("FROM TO"),
                     QStringLiteral("copy a user library between a file and a server (a postgresql:// connection "
                                    "string), all or nothing, checking the row counts"),
                     QList<O>{{QStringLiteral("replace"), QString(),
                               QStringLiteral("put the copy in place of a target that already holds rows")}},
                     2, 2, &modCliCommands::CopyLibrary});
    return commands;
}

void Write(FILE* stream, const QString& text)
{
    // The text goes out as UTF-8 without a flush. Standard output is flushed by Err, the
    // destructor and Main.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}
} // namespace

CCommandLine::CCommandLine() = default;

CCommandLine::~CCommandLine()
{
    // Output a handler wrote is flushed when the command line object ends.
    std::fflush(stdout);
}

const QList<CCommandLine::Command>& CCommandLine::Commands()
{
    // Built once on the first call. Find returns pointers into this list, and they stay valid for
    // the rest of the run.
    static const QList<Command> commands = MakeCommands();
    return commands;
}

const CCommandLine::Command* CCommandLine::Find(const QString& name)
{
    // Exact, case-sensitive comparison. A name not in the table gives nullptr.
    for (const Command& c : Commands()) {
        if (c.Name == name)
            return &c;
    }
    return nullptr;
}

// Decides before any Qt object exists whether the run belongs to the command line. No first
// argument means the window. The help and version words count, and so does any command name,
// decoded from the local 8-bit encoding as Main does.
bool CCommandLine::IsCommandLine(const char* firstArgument)
{
    if (!firstArgument)
        return false;
    for (const char* word : {"--help", "-h", "help", "--version"}) {
        if (std::strcmp(firstArgument, word) == 0)
            return true;
    }
    return Find(QString::fromLocal8Bit(firstArgument)) != nullptr;
}

void CCommandLine::Out(const QString& text)
{
    Write(stdout, text);
}

void CCommandLine::Err(const QString& text)
{
    // Standard output is flushed first, so that when both streams go to one terminal an error
    // appears after the output that came before it.
    std::fflush(stdout);
    Write(stderr, text);
    std::fflush(stderr);
}

CDataProvider& CCommandLine::Provider()
{
    QUARRY_PROC("CCommandLine.Provider");
    // The provider is made only on a command's first request, after the new user's library is
    // created, so commands that never ask for it touch no library.
    if (!m_provider) {
        // As the window does: a new user of an installed program starts with an empty library of their own.
        CreateUserLibraryOfNewUser();
        m_provider = std::make_unique<CDataProvider>(CDataProvider::WhenUnusable::Fail);
    }
    return *m_provider;
}

// For example "usage: quarry list [CATEGORY[/CLASS]] [OPTIONS]". check has no synopsis and gives
// "usage: quarry check [OPTIONS]".
QString CCommandLine::Usage(const Command& command)
{
    QString line = QStringLiteral("usage: ") + Program + QLatin1Char(' ') + command.Name;
    if (!command.Synopsis.isEmpty())
        line += QLatin1Char(' ') + command.Synopsis;
    if (!command.Options.isEmpty())
        line += QStringLiteral(" [OPTIONS]");
    return line + QLatin1Char('\n');
}

QString CCommandLine::Help(const Command& command)
{
    QString text = Usage(command) + QLatin1Char('\n') + command.Summary + QStringLiteral(".\n");
    if (!command.Options.isEmpty())
        text += QStringLiteral("\noptions:\n");
    for (const Option& o : command.Options) {
        QString name = QStringLiteral("  --") + o.Name;
        if (!o.Value.isEmpty())
            name += QLatin1Char(' ') + o.Value;
        // leftJustified pads to 30 characters but does not cut. "  --created-since YYYY-MM-DD" is
        // 28 characters and gets two blanks. A longer entry would push its help text to the right.
        text += name.leftJustified(30) + QLatin1Char(' ') + o.Help + QLatin1Char('\n');
    }
    // --help is listed for every command even though it is not in any option list. Run handles it
    // before Parse.
    text += QStringLiteral("  --help").leftJustified(30) + QStringLiteral(" this text\n");
    text +=
        QStringLiteral("\nAn argument after \"--\" is never read as an option.\n"
                       "Exit status: 0 done, 1 nothing found, 2 bad usage, 3 a library cannot be opened, 4 refused or "
                       "failed (nothing written).\n");
    return text;
}

QString CCommandLine::ProgramHelp()
{
    QString text = QStringLiteral("usage: ") + Program + QStringLiteral(" [COMMAND [ARGUMENTS]]\n\n") +
                   QStringLiteral("Without a command Quarry opens its window; arguments it does not know as a command "
                                  "go to the window.\nWith a command it works without a window, on the libraries "
                                  "and settings the window uses.\n\ncommands:\n");
    for (const Command& c : Commands())
        text += QStringLiteral("  ") + c.Name.leftJustified(8) + QLatin1Char(' ') + c.Summary + QLatin1Char('\n');
    text +=
        QStringLiteral("\n") + Program + QStringLiteral(" COMMAND --help describes a command's options.\n") +
        QStringLiteral("Exit status: 0 done, 1 nothing found, 2 bad usage, 3 a library cannot be opened, 4 refused or "
                       "failed (nothing written).\n");
    return text;
}

CCommandLine::Arguments CCommandLine::Parse(const Command& command, const QStringList& arguments)
{
    QUARRY_PROC("CCommandLine.Parse");
    Arguments parsed;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // Anything not starting with "--" is positional, and so is everything after a bare "--".
        // That includes "-h" and other single-dash words.
        if (optionsEnd || !a.startsWith(QLatin1String("--"))) {
            parsed.Positional.append(a);
            continue;
        }
        if (a.size() == 2) {
            optionsEnd = true;
            continue;
        }
        const qsizetype equals = a.indexOf(QLatin1Char('='));
        // The name runs from after the dashes to the first "=". In "--tab-width=4" the "=" is at
        // 11, so mid(2, 9) gives "tab-width" and the value is "4".
        const QString name = a.mid(2, equals < 0 ? -1 : equals - 2);
        const Option* option = nullptr;
        for (const Option& o : command.Options) {
            if (o.Name == name)
                option = &o;
        }
        // An option is accepted only if the command lists it. Otherwise parsing stops with
        // BadUsage.
        if (!option)
            throw Failure{BadUsage, QStringLiteral("unknown option --") + name};
        if (option->Value.isEmpty()) {
            if (equals >= 0)
                throw Failure{BadUsage, QStringLiteral("--") + name + QStringLiteral(" takes no value")};
            // A flag is stored with an empty value, so handlers test for its key, not its value.
            parsed.Values.insert(name, QString());
        } else if (equals >= 0) {
            parsed.Values.insert(name, a.mid(equals + 1));
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken as the value even if it starts with "--". In "--category
            // --json", the category is "--json".
            parsed.Values.insert(name, arguments.at(++i));
        } else {
            throw Failure{BadUsage, QStringLiteral("--") + name + QStringLiteral(" needs a value ") + option->Value};
        }
    }
    // The count is checked after every option is read. "copy-library a" has 1 of at least 2 and
    // gives "missing FROM TO". A third argument gives "too many arguments".
    if (parsed.Positional.size() < command.MinPositional ||
        (command.MaxPositional >= 0 && parsed.Positional.size() > command.MaxPositional))
        throw Failure{BadUsage, parsed.Positional.size() < command.MinPositional
                                    ? QStringLiteral("missing ") + command.Synopsis
                                    : QStringLiteral("too many arguments")};
    return parsed;
}

int CCommandLine::Run(const QStringList& arguments)
{
    QUARRY_PROC("CCommandLine.Run");
    // value(0) gives an empty string when there are no arguments, so a bare run prints the program
    // help.
    const QString first = arguments.value(0);
    if (first.isEmpty() || first == QLatin1String("--help") || first == QLatin1String("-h") ||
        first == QLatin1String("help")) {
        // "help" followed by an unknown or missing name falls back to the program help and still
        // ends as Done.
        const Command* about = first == QLatin1String("help") ? Find(arguments.value(1)) : nullptr;
        Out(about ? Help(*about) : ProgramHelp());
        return Done;
    }
    if (first == QLatin1String("--version")) {
        Out(QStringLiteral("Quarry ") + QStringLiteral(QUARRY_VERSION) + QLatin1Char('\n'));
        return Done;
    }
    const Command* command = Find(first);
    if (!command) {
        Err(Program + QStringLiteral(": unknown command '") + first + QStringLiteral("'\n") + QStringLiteral("Try '") +
            Program + QStringLiteral(" --help'.\n"));
        return BadUsage;
    }
    const QStringList rest = arguments.mid(1);
    // The scan for --help comes before parsing, so "show --help" prints help even when a required
    // argument is missing or an option is unknown. It stops at "--", so after it "--help" is an
    // ordinary argument.
    for (const QString& a : rest) {
        if (a == QLatin1String("--"))
            break;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            Out(Help(*command));
            return Done;
        }
    }
    // The prefix is, for example, "quarry show: ".
    const QString prefix = Program + QLatin1Char(' ') + command->Name + QStringLiteral(": ");
    try {
        const Arguments parsed = Parse(*command, rest);
        return command->Run(*this, parsed);
    } catch (const Failure& f) {
        // The usage line is added only for BadUsage. The Failure's own status becomes the exit
        // status.
        Err(prefix + f.Message + QLatin1Char('\n') + (f.Status == BadUsage ? Usage(*command) : QString()));
        return f.Status;
    } catch (const CQuarryError& e) {
        // Anything the store raises: a library that cannot be opened, or read.
        Err(prefix + e.Description() + QLatin1Char('\n'));
        return LibraryUnavailable;
    }
}

int CCommandLine::Main(int argc, char** argv)
{
    QUARRY_PROC("CCommandLine.Main");
    QStringList arguments;
    // argv[0], the program itself, is skipped, and each argument is decoded from the local 8-bit
    // encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quarry"));
    CErrHandler& handler = CErrHandler::Instance();
    handler.UseDefaultLog(GetAppPath(), QStringLiteral("Quarry"));
    // Nothing is ever shown: an unexpected error is said on standard error.
    handler.SetPresenter([](long number, const QString& source, const QString& description) {
        Write(stderr, QStringLiteral("quarry: error %1 in %2: %3\n").arg(number).arg(source, description));
    });
    // Nobody answers: every message goes to standard error and every question is declined.
    static CCliPrompter prompter([](const QString& text) { Write(stderr, text); });
    Prompter::SetDefault(&prompter);
    // Options are only read here; writing them back could undo a change the window made meanwhile.
    COptions::SetWriteBack(false);
    // Nobody gives a name either: without a stored one the logon name serves this run only, and is not kept, so the
    // window's first run still asks for it.
    COptions::SetUserNameAsker([](const QString&) { return QString(); });
    int status = Done;
    {
        CCommandLine commandLine;
        status = commandLine.Run(arguments);
    }
    std::fflush(stdout);
    return status;
}
