// A long run of the source parser over random and mutated input, for as long as asked (ten minutes by default):
// it must never crash or hang, and every result must keep its shape (the declarations and the members, in order,
// cover the code once). An input that breaks a rule, hangs or crashes is written out so that it can be replayed.
//
//   quarry_fuzzparse [--seconds N] [--seed S] [--out FOLDER] [source files...]
//
// Without source files the corpus is the library sources of this tree and a few forms and classes made here.
#include "app/CQuarryError.h"
#include "exchange/CAdlarParser.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace
{
// The input in hand, for the crash handler: written before each parse, read only if the process is dying.
QByteArray g_current;
// A fixed buffer filled before the handlers are installed, so the crash handler needs no
// allocation.
char g_crashPath[4096] = {};
std::atomic<qint64> g_started{0}; // when the parse in hand began, in ms of the run; -1 between parses
// Set when the main loop ends to stop the watchdog thread.
std::atomic<bool> g_done{false};

// Uses only open, write and close, which are usable inside a signal handler. It saves the input in
// hand to the crash file and says so on stderr. It then restores the default action and raises the
// signal again so the process dies with the original signal. The watchdog also calls it with
// SIGABRT when a parse hangs.
void OnCrash(int signal)
{
    const int fd = ::open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        const ssize_t written = ::write(fd, g_current.constData(), size_t(g_current.size()));
        (void)written;
        ::close(fd);
    }
    static const char message[] = "quarry_fuzzparse: crashed; the input is in the crash file\n";
    const ssize_t said = ::write(2, message, sizeof message - 1);
    (void)said;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Fragments of the language's syntax, line ends, quotes, comment marks, continuations and header
// lines. These are spliced in by Mutate and by the purely random inputs.
const char* const Pieces[] = {"Sub ",
                              "Function ",
                              "Property Get ",
                              "Property Let ",
                              "Property Set ",
                              "End Sub",
                              "End Function",
                              "End Property",
                              "Public ",
                              "Private ",
                              "Friend ",
                              "Static ",
                              "Declare ",
                              "Type ",
                              "End Type",
                              "Enum ",
                              "End Enum",
                              "#If ",
                              "#End If",
                              "Const ",
                              "Event ",
                              "Implements ",
                              " _",
                              "\r\n",
                              "\n",
                              "\r",
                              "\"",
                              "\"\"",
                              "'",
                              "Rem ",
                              ":",
                              ":=",
                              "(",
                              ")",
                              ",",
                              "#",
                              "#1/2/99 10:30 AM#",
                              "[",
                              "]",
                              "Optional ",
                              "ByVal ",
                              "ByRef ",
                              "ParamArray ",
                              "As Long",
                              "As String",
                              "= 5",
                              "()",
                              "$",
                              "%",
                              "Begin ",
                              "BeginProperty ",
                              "EndProperty",
                              "End",
                              "VERSION 5.00",
                              "VERSION 1.0 CLASS",
                              "BEGIN",
                              "END",
                              "Object = ",
                              "Attribute VB_Name = \"x\"",
                              "Attribute X.VB_UserMemId = 0",
                              "_"};

// A form with a header block, nested controls and a property group. "End Sub", ":" and "'" sit
// inside strings and comments where they must not be taken as code.
QString Form()
{
    return QStringLiteral("VERSION 5.00\r\nObject = \"{X}#1.0#0\"; \"x.ocx\"\r\nBegin VB.Form frmA\r\n   Caption = "
                          "\"End Sub\"\r\n   Begin VB.TextBox txt\r\n      BeginProperty Font\r\n         Name = "
                          "\"Arial\"\r\n      EndProperty\r\n   End\r\nEnd\r\nAttribute VB_Name = \"frmA\"\r\n"
                          "Option Explicit\r\nPrivate Sub txt_Change()\r\n    x = \"a:b\": y = 1 ' End Sub\r\nEnd "
                          "Sub\r\n");
}

// A class header with attributes inside a property. It also has a Friend function with type
// suffixes, an optional default and a line continuation.
QString Class()
{
    return QStringLiteral("VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = "
                          "\"CA\"\r\nPrivate m As Long\r\nPublic Property Get V() As Long\r\nAttribute "
                          "V.VB_UserMemId = 0\r\n    V = m\r\nEnd Property\r\nPublic Property Let V(ByVal n As "
                          "Long)\r\n    m = n\r\nEnd Property\r\nFriend Function F$(Optional ByVal a% = 1, _\r\n"
                          "    ParamArray b() As Variant)\r\nEnd Function\r\n");
}

// Applies 1 to 16 edits. Each edit is at a random position from 0 to the text's length inclusive,
// so text can also be added at the end.
QString Mutate(QString text, QRandomGenerator& random, const QStringList& corpus)
{
    const int edits = 1 + random.bounded(16);
    for (int e = 0; e < edits; ++e) {
        const int at = text.isEmpty() ? 0 : random.bounded(int(text.size()) + 1);
        switch (random.bounded(7)) {
        case 0:
            text.insert(at, QString::fromLatin1(Pieces[random.bounded(int(std::size(Pieces)))]));
            break;
        case 1:
            // Removing past the end just cuts the text there.
            text.remove(at, random.bounded(80));
            break;
        case 2:
            // Any character code from 0 to 255, NUL and control characters included.
            text.insert(at, QChar(char16_t(random.bounded(0, 256))));
            break;
        case 3:
            text.truncate(at);
            break;
        // Splices up to 399 characters from a random point of any corpus entry, possibly the
        // text's own source.
        case 4: { // a piece of another source
            const QString& other = corpus.at(random.bounded(int(corpus.size())));
            const int from = other.isEmpty() ? 0 : random.bounded(int(other.size()));
            text.insert(at, other.mid(from, random.bounded(400)));
            break;
        }
        case 5: { // a stretch repeated
            const QString chunk = text.mid(at, random.bounded(200));
            text.insert(at, chunk.repeated(1 + random.bounded(8)));
            break;
        }
        default: { // a long line
            // Inserts 1 to 19999 copies of one of the eight characters in the string.
            text.insert(at, QString(random.bounded(1, 20000), QLatin1Char("x_ :\"'#("[random.bounded(8)])));
            break;
        }
        }
    }
    return text;
}

QString Shape(const CParseCodeModule& module)
{
    int next = module.CountOfDeclarationLines + 1;
    if (module.CountOfDeclarationLines < 0 || module.CountOfDeclarationLines > module.CountOfLines())
        return QStringLiteral("declaration lines outside the code");
    for (const CParseMember& m : module.Members) {
        if (m.CodeLocation != next)
            return QStringLiteral("member %1 starts at %2, not %3").arg(m.Name).arg(m.CodeLocation).arg(next);
        if (m.CodeLength < 1)
            return QStringLiteral("member %1 has no lines").arg(m.Name);
        if (m.DeclarationLine < m.CodeLocation || m.DeclarationLine >= m.CodeLocation + m.CodeLength)
            return QStringLiteral("member %1 declared outside its lines").arg(m.Name);
        if (m.Name.isEmpty())
            return QStringLiteral("a member without a name");
        next += m.CodeLength;
    }
    // With no members, the coverage check and the read-back check below are skipped.
    if (!module.Members.isEmpty() && next != module.CountOfLines() + 1)
        return QStringLiteral("the members end at %1 of %2 lines").arg(next - 1).arg(module.CountOfLines());
    // The parts read back through Lines are the code, line for line.
    QStringList parts;
    if (module.CountOfDeclarationLines > 0)
        parts << module.Lines(1, module.CountOfDeclarationLines);
    for (const CParseMember& m : module.Members)
        parts << module.Lines(m.CodeLocation, m.CodeLength);
    if (!module.Members.isEmpty() &&
        parts.join(QStringLiteral("\r\n")) != module.AllLines().join(QStringLiteral("\r\n")))
        return QStringLiteral("the parts are not the code");
    return QString();
}

// QSaveFile writes to a temporary file and replaces the path only on commit.
bool Save(const QString& path, const QByteArray& bytes)
{
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Anything that is not a known option with its value is taken as a source file.
    QStringList args = app.arguments().mid(1);
    qint64 seconds = 600;
    // Taken from the clock unless given. It is printed below so that a run can be repeated with
    // --seed.
    quint32 seed = quint32(QDateTime::currentMSecsSinceEpoch());
    QString outFolder = QDir::currentPath();
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--seconds") && i + 1 < args.size())
            seconds = args.at(++i).toLongLong();
        else if (args.at(i) == QLatin1String("--seed") && i + 1 < args.size())
            seed = args.at(++i).toUInt();
        else if (args.at(i) == QLatin1String("--out") && i + 1 < args.size())
            outFolder = args.at(++i);
        else
            files << args.at(i);
    }
    if (files.isEmpty()) {
        QDirIterator it(QStringLiteral(QUARRY_SOURCE_DIR "/data/library"),
                        {QStringLiteral("*.bas"), QStringLiteral("*.cls")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    QStringList corpus{Form(), Class()};
    for (const QString& f : std::as_const(files)) {
        QFile in(f);
        if (in.open(QIODevice::ReadOnly))
            corpus << CAdlarParser::DecodeSource(in.readAll());
    }
    const QByteArray crashPath = QDir(outFolder).filePath(QStringLiteral("fuzzparse-crash.txt")).toLocal8Bit();
    // The buffer is zero-filled and one byte is kept back, so the path always ends in NUL.
    std::strncpy(g_crashPath, crashPath.constData(), sizeof g_crashPath - 1);
    // Installed only after the crash path is set.
    for (int s : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL})
        std::signal(s, OnCrash);

    std::printf("quarry_fuzzparse: seed %u, %lld seconds, %lld sources in the corpus\n", seed,
                static_cast<long long>(seconds), static_cast<long long>(corpus.size()));
    std::fflush(stdout);

    QElapsedTimer clock;
    clock.start();
    // -1 keeps the watchdog idle until the first parse begins.
    g_started = -1;
    // A parse that takes longer than this is taken for a hang.
    constexpr qint64 HangMs = 10000;
    // Polls every 250 ms. A parse is taken as hung once it has run more than HangMs, so a hang is
    // caught between 10 and about 10.25 seconds in. OnCrash then ends the process.
    std::thread watchdog([&clock]() {
        while (!g_done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const qint64 started = g_started;
            if (started >= 0 && clock.elapsed() - started > HangMs) {
                std::fprintf(stderr, "quarry_fuzzparse: one parse took over %lld ms; the input is in the crash file\n",
                             static_cast<long long>(HangMs));
                OnCrash(SIGABRT);
            }
        }
    });

    QRandomGenerator random(seed);
    qint64 runs = 0, bytes = 0, members = 0, refused = 0, slowest = 0, failures = 0;
    QString slowestNote;
    const QString scratch = QDir(outFolder).filePath(QStringLiteral("fuzzparse-input.tmp"));
    while (clock.elapsed() < seconds * 1000) {
        QString text;
        // One time in ten the input is built from scratch with up to 1999 random characters or
        // pieces. Otherwise a corpus entry is mutated.
        const int kind = random.bounded(10);
        if (kind == 0) {
            const int length = random.bounded(2000);
            for (int k = 0; k < length; ++k)
                text += random.bounded(2) ? QChar(char16_t(random.bounded(0, 256)))
                                          : QString::fromLatin1(Pieces[random.bounded(int(std::size(Pieces)))]);
        } else {
            text = Mutate(corpus.at(random.bounded(int(corpus.size()))), random, corpus);
        }
        // Latin-1 gives one byte per generated character. These bytes are what the scratch, crash
        // and failure files hold.
        g_current = text.toLatin1();
        // One time in eight the parser reads the input from a file instead of from text.
        const bool throughFile = random.bounded(8) == 0;
        const qint64 t0 = clock.elapsed();
        // Set just before parsing so that the watchdog times this parse alone.
        g_started = t0;
        CAdlarParser parser;
        QString broken;
        try {
            if (throughFile) {
                if (!Save(scratch, g_current))
                    return 2;
                parser.SetCodeFile(scratch);
            } else {
                parser.SetCodeText(text);
            }
            broken = Shape(parser.CodeModule());
        } catch (const CQuarryError& e) {
            // The only error accepted is a file containing NUL being refused as not source. Any
            // other error counts as a rule break.
            if (throughFile && e.Number() == CAdlarParser::ErrNotSource && g_current.contains('\0'))
                ++refused;
            else
                broken = QStringLiteral("error %1: %2").arg(e.Number()).arg(e.Description());
        }
        const qint64 took = clock.elapsed() - t0;
        g_started = -1;
        if (took > slowest) {
            slowest = took;
            slowestNote = QStringLiteral("%1 characters").arg(text.size());
        }
        ++runs;
        bytes += g_current.size();
        // Members are counted even after an error, from whatever state the parser was left in.
        members += parser.CodeModule().Members.size();
        if (!broken.isEmpty()) {
            ++failures;
            const QString path = QDir(outFolder).filePath(QStringLiteral("fuzzparse-failure-%1.txt").arg(failures));
            Save(path, g_current);
            std::fprintf(stderr, "quarry_fuzzparse: %s (input in %s)\n", qPrintable(broken), qPrintable(path));
            // Stops after 20 rule breaks so that one fault does not fill the folder.
            if (failures >= 20)
                break;
        }
    }
    // Must be set before the join, or the watchdog loop never ends.
    g_done = true;
    watchdog.join();
    QFile::remove(scratch);
    const double secs = double(clock.elapsed()) / 1000.0;
    std::printf("runs %lld in %.0f s (%.0f a second), %.1f MB parsed, %lld members found, %lld binary files "
                "refused, slowest parse %lld ms (%s), rule breaks %lld\n",
                static_cast<long long>(runs), secs, double(runs) / secs, double(bytes) / 1e6,
                static_cast<long long>(members), static_cast<long long>(refused), static_cast<long long>(slowest),
                qPrintable(slowestNote), static_cast<long long>(failures));
    // Exits 1 if any rule broke. An unwritable scratch file already returned 2 above.
    return failures == 0 ? 0 : 1;
}
