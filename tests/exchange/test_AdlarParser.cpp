/*
 * Tests the parser that splits Visual Basic source text into declaration lines and member
 * procedures. A table of source cases, each stating its header size, non-code flag, declaration
 * count and the expected position, length, parameters and kinds of its members, drives two tests:
 * one checks every field, the other checks that the declarations followed by each member's lines
 * rebuild the code part exactly. Further tests cover how declarations and parameters are read,
 * range checks on Lines, file decoding and refused files, fuzzed input whose parts must stay
 * contiguous, the library sources compared against SplitVBSource, and creation through the
 * component registry. Results are read through CodeModule after SetCodeText, SetCodeFile or
 * SetCodeModule, and a parser reused across several SetCodeFile calls is expected to give the
 * module of the latest file.
 */
#include "app/CQuarryError.h"
#include "exchange/CAdlarParser.h"
#include "exchange/modVBSource.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Every line, the last included, gets a CR LF after it, so {"a", "b"} becomes "a\r\nb\r\n" and the
// parser always sees a terminated final line.
QString Join(std::initializer_list<const char*> lines)
{
    QStringList list;
    for (const char* l : lines)
        list << QString::fromLatin1(l);
    return list.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Location and length are 1-based and count lines of the code part only, so header lines and
// attribute lines are not counted.
struct ExpectedMember
{
    const char* name;
    int location;
    int length;
    const char* parameters; // names joined with ",", or nullptr when the member has none
    const char* returnVal;
    const char* procType;
};

struct SourceCase
{
    const char* construct;
    QString source;
    int headerLines; // lines before the code that are not code
    // Whether the parser should report NonCodeData; the first case has a one-line header but
    // expects false.
    bool nonCode;
    // How many code lines come before the first member, blank and comment lines included.
    int declarationLines;
    std::vector<ExpectedMember> members;
};

std::string Names(const CParseMember& m)
{
    if (!m.HasParameters)
        return "<none>";
    QStringList names;
    for (const CParseParameter& p : m.Parameters)
        names << p.Name;
    return names.join(QLatin1Char(',')).toStdString();
}

// The code part of a source as the case states it: the lines after the header, attribute lines left out.
QStringList CodePart(const SourceCase& c)
{
    // Built once and matched case-insensitively; it also drops attribute lines inside a procedure,
    // such as "Attribute Value.VB_UserMemId = 0" in the class case.
    static const QRegularExpression attribute(QStringLiteral("^\\s*Attribute\\s+\\S+\\s*="),
                                              QRegularExpression::CaseInsensitiveOption);
    // The parser's own splitting is used so that the expected lines are cut exactly as the parsed
    // ones are.
    QStringList lines = CAdlarParser::SplitLines(c.source).mid(c.headerLines);
    lines.removeIf([](const QString& l) { return attribute.match(l).hasMatch(); });
    return lines;
}

// The positions in this table show the rules the parser keeps: a comment block directly above a
// procedure belongs to it, blank lines after a procedure belong to it, and a comment parted from
// the next procedure by a blank line stays with what is above.
const std::vector<SourceCase>& Cases()
{
    static const std::vector<SourceCase> cases = {
        {"module with its name attribute, a comment block above a procedure",
         Join({"Attribute VB_Name = \"modText\"", "Option Explicit", "", "' Joins two texts.", "' Blank when both are.",
               "Public Function Both(ByVal a As String, ByVal b As String) As String", "    Both = a & b",
               "End Function", "", "Private Sub Helper()", "End Sub"}),
         1,
         false,
         2,
         {{"Both", 3, 6, "a,b", "String", ""}, {"Helper", 9, 2, nullptr, "", ""}}},
        {"class header, attributes, Property Get and Let, an attribute inside a procedure",
         Join({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END", "Attribute VB_Name = \"CValue\"",
               "Attribute VB_GlobalNameSpace = False", "Attribute VB_Exposed = False", "Option Explicit",
               "Private m_lng As Long", "", "Public Property Get Value() As Long", "Attribute Value.VB_UserMemId = 0",
               "    Value = m_lng", "End Property", "", "Public Property Let Value(ByVal lng As Long)",
               "    m_lng = lng", "End Property"}),
         7,
         true,
         3,
         {{"Value", 4, 4, nullptr, "Long", "Get"}, {"Value", 8, 3, "lng", "", "Let"}}},
        {"form with Object lines, nested control blocks and property blocks",
         Join({"VERSION 5.00", "Object = \"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0\"; \"MSCOMCTL.OCX\"",
               "Begin VB.Form frmMain", "   Caption = \"End Sub\"", "   Begin VB.CommandButton cmdOK",
               "      Caption = \"OK\"", "      BeginProperty Font", "         Name = \"Arial\"", "      EndProperty",
               "   End", "End", "Attribute VB_Name = \"frmMain\"", "Attribute VB_PredeclaredId = True",
               "Option Explicit", "Private Sub cmdOK_Click()", "    Unload Me", "End Sub"}),
         13,
         true,
         1,
         {{"cmdOK_Click", 2, 3, nullptr, "", ""}}},
        {"Public, Private, Friend and Static",
         Join({"Public Sub A()", "End Sub", "Private Sub B()", "End Sub", "Friend Function C() As Integer",
               "End Function", "Static Sub D()", "End Sub", "Private Static Function E() As Long", "End Function"}),
         0,
         false,
         0,
         {{"A", 1, 2, nullptr, "", ""},
          {"B", 3, 2, nullptr, "", ""},
          {"C", 5, 2, nullptr, "Integer", ""},
          {"D", 7, 2, nullptr, "", ""},
          {"E", 9, 2, nullptr, "Long", ""}}},
        {"Declare statements continued over lines are declarations",
         Join({"Private Declare Function GetTickCount Lib \"kernel32\" () As Long",
               "Private Declare Function SendMessage Lib \"user32\" Alias \"SendMessageA\" _",
               "    (ByVal hWnd As Long, ByVal wMsg As Long, _", "    lParam As Any) As Long", "", "Public Sub Tick()",
               "End Sub"}),
         0,
         false,
         5,
         {{"Tick", 6, 2, nullptr, "", ""}}},
        {"Type, Enum, Const, Event and Implements",
         Join({"Implements IThing", "Public Event Changed(ByVal What As String)", "Const Limit As Long = 10",
               "Public Type POINT", "    x As Long", "    y As Long", "End Type", "Public Enum Colour", "    Red = 1",
               "    Blue", "End Enum", "Private Sub IThing_Go()", "End Sub"}),
         0,
         false,
         11,
         {{"IThing_Go", 12, 2, nullptr, "", ""}}},
        {"conditional compilation in the declarations",
         Join({"#If Win32 Then", "Private Declare Function Beep Lib \"kernel32\" (ByVal f As Long) As Long", "#Else",
               "Private Declare Function Beep Lib \"kernel\" (ByVal f As Integer) As Integer", "#End If", "Sub Ring()",
               "#If Win32 Then", "    Beep 440", "#End If", "End Sub"}),
         0,
         false,
         5,
         {{"Ring", 6, 5, nullptr, "", ""}}},
        {"a parameter list continued over lines",
         Join({"Public Function Area(ByVal w As Double, _", "                     ByVal h As Double _",
               "                     ) As Double", "    Area = w * h", "End Function"}),
         0,
         false,
         0,
         {{"Area", 1, 5, "w,h", "Double", ""}}},
        {"Optional, ByVal, ByRef, ParamArray, defaults, arrays and types",
         Join({"Sub Many(Optional ByVal n As Long = 5, ByRef s As String, a() As Byte, _",
               "    Optional ByVal t As String = \"x, (y)\", ParamArray rest() As Variant)", "End Sub"}),
         0,
         false,
         0,
         {{"Many", 1, 3, "n,s,a,t,rest", "", ""}}},
        {"strings and comments that hold keywords, quotes or colons",
         Join({"Sub Quoted()", "    s = \"End Sub\"", "    ' End Sub", "    Rem End Sub",
               "    t = \"say \"\"End Sub\"\" : now\": u = 1", "    v = \"x\" ' End Sub: really", "End Sub",
               "Sub After()", "End Sub"}),
         0,
         false,
         0,
         {{"Quoted", 1, 7, nullptr, "", ""}, {"After", 8, 2, nullptr, "", ""}}},
        {"Property Set and Get of an object",
         Join({"Private m_o As Object", "Public Property Set Target(ByVal o As Object)", "    Set m_o = o",
               "End Property", "Public Property Get Target() As Object", "    Set Target = m_o", "End Property"}),
         0,
         false,
         1,
         {{"Target", 2, 3, "o", "", "Set"}, {"Target", 5, 3, nullptr, "Object", "Get"}}},
        {"no declarations: blank lines above the first procedure are its own",
         Join({"", "", "Sub Only()", "End Sub"}),
         0,
         false,
         0,
         {{"Only", 1, 4, nullptr, "", ""}}},
        {"a comment block parted from the procedure by a blank line stays above",
         Join({"Option Explicit", "' about the module", "", "' about First", "Sub First()", "End Sub", "",
               "' left over", "", "Sub Second()", "End Sub"}),
         0,
         false,
         3,
         {{"First", 4, 6, nullptr, "", ""}, {"Second", 10, 2, nullptr, "", ""}}},
        {"a procedure on one line, with a date literal holding colons",
         Join({"Sub Now1(): d = #1/2/1999 10:30:00 AM#: End Sub", "Sub Next1()", "End Sub"}),
         0,
         false,
         0,
         {{"Now1", 1, 1, nullptr, "", ""}, {"Next1", 2, 2, nullptr, "", ""}}},
        {"type suffix characters",
         Join({"Function Pad$(ByVal n%, s$)", "End Function"}),
         0,
         false,
         0,
         {{"Pad", 1, 2, "n,s", "String", ""}}},
        {"a stray End Sub, and a procedure cut off before its end",
         Join({"End Sub", "Sub Broken()", "    x = 1", "Sub Whole()", "End Sub", "End Sub", "Sub Cut()", "    y = 2"}),
         0,
         false,
         1,
         {{"Broken", 2, 2, nullptr, "", ""}, {"Whole", 4, 3, nullptr, "", ""}, {"Cut", 7, 2, nullptr, "", ""}}},
        {"a comment continued with an underscore, and Rem above a procedure",
         Join({"Dim x As Long", "' first _", "  still the comment", "Rem and this", "Sub Go()", "End Sub"}),
         0,
         false,
         1,
         {{"Go", 2, 5, nullptr, "", ""}}},
    };
    // Each test shares the same static table, so both table-driven tests check the same cases.
    return cases;
}
} // namespace

TEST(AdlarParser, EachConstructGivesItsDeclarationsAndMembers)
{
    // Parsing each case with a new parser keeps one case's result from affecting the next.
    for (const SourceCase& c : Cases()) {
        SCOPED_TRACE(c.construct);
        CAdlarParser parser;
        parser.SetCodeText(c.source);
        const CParseCodeModule& module = parser.CodeModule();
        EXPECT_EQ(module.NonCodeData, c.nonCode);
        EXPECT_EQ(module.CountOfDeclarationLines, c.declarationLines);
        // An ASSERT returns from the whole test, so a wrong member count also stops the checks on
        // the cases after this one.
        ASSERT_EQ(module.Members.size(), qsizetype(c.members.size()));
        for (size_t k = 0; k < c.members.size(); ++k) {
            const CParseMember& m = module.Members.at(qsizetype(k));
            const ExpectedMember& e = c.members.at(k);
            SCOPED_TRACE(e.name);
            EXPECT_EQ(m.Name.toStdString(), e.name);
            EXPECT_EQ(m.CodeLocation, e.location);
            EXPECT_EQ(m.CodeLength, e.length);
            // A nullptr in the table stands for no parameters and is mapped to the text Names
            // gives for that.
            EXPECT_EQ(Names(m), e.parameters ? std::string(e.parameters) : std::string("<none>"));
            EXPECT_EQ(m.ReturnVal.toStdString(), e.returnVal);
            EXPECT_EQ(m.ProcType.toStdString(), e.procType);
        }
    }
}

// Joining the declarations and then every member in order must give the code part, so members may
// have no gaps, overlaps or reordering, and the module's lines leave out the header and the
// attribute lines.
TEST(AdlarParser, DeclarationsAndMembersTogetherAreTheCodeLineForLine)
{
    for (const SourceCase& c : Cases()) {
        SCOPED_TRACE(c.construct);
        CAdlarParser parser;
        parser.SetCodeText(c.source);
        const CParseCodeModule& module = parser.CodeModule();
        QStringList parts;
        // Lines(1, 0) yields an empty string, which would add a stray separator at the front, so a
        // module without declarations contributes nothing.
        if (module.CountOfDeclarationLines > 0)
            parts << module.Lines(1, module.CountOfDeclarationLines);
        for (const CParseMember& m : module.Members)
            parts << module.Lines(m.CodeLocation, m.CodeLength);
        const QStringList expected = CodePart(c);
        EXPECT_EQ(parts.join(QStringLiteral("\r\n")).toStdString(),
                  expected.join(QStringLiteral("\r\n")).toStdString());
    }
}

// Continued lines are joined into one declaration: each " _" with the spaces around it becomes a
// single space, and the trailing comment is dropped.
TEST(AdlarParser, DeclarationsAndParametersAreReadAsWritten)
{
    CAdlarParser parser;
    parser.SetCodeText(
        Join({"Public Function Area(ByVal w As Double, _  ", "    Optional h As Double = 2.5 _",
              "    ) As Double ' the area", "End Function",
              "Sub Many(ByRef s$, a() As Byte, ParamArray rest() As Variant, o As New Collection)", "End Sub"}));
    const auto& members = parser.CodeModule().Members;
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members.at(0).Declaration,
              QStringLiteral("Public Function Area(ByVal w As Double, Optional h As Double = 2.5 ) As Double"));
    EXPECT_EQ(members.at(0).Scope, QStringLiteral("Public"));
    EXPECT_EQ(members.at(0).Kind, QStringLiteral("Function"));
    EXPECT_EQ(members.at(0).DeclarationLine, 1);
    const CParseParameter& h = members.at(0).Parameters.at(1);
    EXPECT_TRUE(h.Optional);
    // ByVal is only set when written, so h, having just Optional, reads as not ByVal.
    EXPECT_FALSE(h.ByVal);
    EXPECT_EQ(h.Type, QStringLiteral("Double"));
    EXPECT_EQ(h.Default, QStringLiteral("2.5"));
    const auto& p = members.at(1).Parameters;
    ASSERT_EQ(p.size(), 4);
    // The $ suffix on s gives the type String, just as an As clause would.
    EXPECT_TRUE(p.at(0).ByRef);
    EXPECT_EQ(p.at(0).Type, QStringLiteral("String"));
    EXPECT_TRUE(p.at(1).IsArray);
    EXPECT_EQ(p.at(1).Type, QStringLiteral("Byte"));
    EXPECT_TRUE(p.at(2).ParamArray);
    EXPECT_TRUE(p.at(2).IsArray);
    // New is kept as part of the type, while Text holds the parameter exactly as written.
    EXPECT_EQ(p.at(3).Type, QStringLiteral("New Collection"));
    EXPECT_EQ(p.at(3).Text, QStringLiteral("o As New Collection"));
}

// Lines takes a 1-based start and a count; a count of zero gives an empty string, but a start of
// 0, a start past the last line, a range that runs past the end, or a negative count all throw
// InvalidArgument.
TEST(AdlarParser, LinesOutsideTheCodeAreRefused)
{
    CAdlarParser parser;
    parser.SetCodeText(Join({"Sub A()", "End Sub"}));
    const CParseCodeModule& module = parser.CodeModule();
    EXPECT_EQ(module.Lines(2, 1), QStringLiteral("End Sub"));
    EXPECT_EQ(module.Lines(1, 0), QString());
    for (const auto& [start, count] : {std::pair{0, 1}, {3, 1}, {2, 2}, {1, -1}}) {
        try {
            module.Lines(start, count);
            // Reached only when Lines did not throw.
            ADD_FAILURE() << "no error for " << start << ", " << count;
        } catch (const CQuarryError& e) {
            EXPECT_EQ(e.Number(), QuarryErr::InvalidArgument);
        }
    }
}

TEST(AdlarParser, FilesAreWindows1252WithAnyLineEnd)
{
    QTemporaryDir dir;
    // The non-ASCII file name checks that the path itself is handled beyond ASCII.
    const QString path = dir.filePath(QStringLiteral("modÄ.bas"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // CR LF, a bare LF and a bare CR; 0x80 is the euro sign and 0xE9 e acute in Windows-1252.
    file.write("Option Explicit\r\nConst Price = \"5 \x80\"\nSub Caf\xE9()\rEnd Sub\r\n");
    file.close();
    CAdlarParser parser;
    parser.SetCodeFile(path);
    const CParseCodeModule& module = parser.CodeModule();
    // The three kinds of line end each end a line, so the four lines are counted once each.
    EXPECT_EQ(module.CountOfLines(), 4);
    EXPECT_EQ(module.Lines(2, 1), QString::fromUtf8("Const Price = \"5 \u20AC\""));
    ASSERT_EQ(module.Members.size(), 1);
    EXPECT_EQ(module.Members.first().Name, QString::fromUtf8("Caf\u00E9"));
    // Option Explicit and the Const line come before Sub and are the declarations.
    EXPECT_EQ(module.CountOfDeclarationLines, 2);

    // Saved by another editor with a byte order mark: UTF-8, or UTF-16 (whose zero bytes are no sign of binary).
    const QString text = QString::fromUtf8("Sub Gr\u00FC\u00DFe()\r\nEnd Sub\r\n");
    // The second entry writes an FF FE mark followed by the raw UTF-16 code units in the host's
    // byte order.
    const QByteArray encodings[] = {"\xEF\xBB\xBF" + text.toUtf8(),
                                    QByteArray("\xFF\xFE") +
                                        QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)};
    for (const QByteArray& bytes : encodings) {
        // The same file is rewritten on each pass, and the one parser is reused to check that a
        // new SetCodeFile replaces the earlier result.
        QFile other(dir.filePath(QStringLiteral("other.bas")));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write(bytes);
        other.close();
        parser.SetCodeFile(other.fileName());
        ASSERT_EQ(parser.CodeModule().Members.size(), 1);
        EXPECT_EQ(parser.CodeModule().Members.first().Name, QString::fromUtf8("Gr\u00FC\u00DFe"));
    }
}

TEST(AdlarParser, ACodeModuleIsReadThroughItsLines)
{
    // A module can also be given as a list of lines through the factory's parser instead of as
    // text or a file.
    const CParseTextLines lines({QStringLiteral("Dim x"), QStringLiteral("Sub A()"), QStringLiteral("End Sub")});
    const auto parser = CreateAdlarParser();
    parser->SetCodeModule(lines);
    EXPECT_EQ(parser->CodeModule().CountOfDeclarationLines, 1);
    ASSERT_EQ(parser->CodeModule().Members.size(), 1);
    EXPECT_EQ(parser->CodeModule().Members.first().CodeLocation, 2);
    // The identifier is compared in lower case, so its registered letter case does not matter.
    EXPECT_EQ(CAdlarParser::ProgId().toLower(), QStringLiteral("adlarparse.cadlarparser"));
}

TEST(AdlarParser, BadFilesGiveAClearMessageOrASensibleParse)
{
    QTemporaryDir dir;
    // The QFile closes when the lambda returns, so the bytes are on disk before the parser opens
    // the path.
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    struct Refused
    {
        QString path;
        long number;
    };
    // Both a missing file and a directory give FileNotFound, while the MZ start with zero bytes
    // gives ErrNotSource even though procedure text follows it.
    const Refused refused[] = {
        {dir.filePath(QStringLiteral("missing.bas")), QuarryErr::FileNotFound},
        {dir.path(), QuarryErr::FileNotFound},
        {write("binary.frx", QByteArray("MZ\x90", 3) + QByteArray(5, '\0') + "Sub A()\r\nEnd Sub"),
         CAdlarParser::ErrNotSource},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.path.toStdString());
        CAdlarParser parser;
        try {
            parser.SetCodeFile(r.path);
            ADD_FAILURE() << "no error";
        } catch (const CQuarryError& e) {
            EXPECT_EQ(e.Number(), r.number);
            // The message must name the path with native separators, so the user can see which
            // file was refused.
            EXPECT_TRUE(e.Description().contains(QDir::toNativeSeparators(r.path))) << e.what();
        }
    }

    CAdlarParser parser;
    // An empty file is not an error: it gives no lines, no declarations and no members.
    parser.SetCodeFile(write("empty.bas", QByteArray()));
    EXPECT_EQ(parser.CodeModule().CountOfLines(), 0);
    EXPECT_EQ(parser.CodeModule().CountOfDeclarationLines, 0);
    EXPECT_TRUE(parser.CodeModule().Members.isEmpty());

    // One line of a megabyte, full of quotes, colons, hashes and the letters of Rem.
    QByteArray huge;
    // Appends the pattern until the line holds at least 1024 * 1024 bytes; strings, date literals,
    // colons and Rem on that line must not end the procedure, which still spans three lines.
    while (huge.size() < 1024 * 1024)
        huge += "x = \"a:b\" & #1/2/99# Rem: ";
    parser.SetCodeFile(write("huge.bas", "Sub Big()\r\n" + huge + "\r\nEnd Sub\r\n"));
    ASSERT_EQ(parser.CodeModule().Members.size(), 1);
    EXPECT_EQ(parser.CodeModule().Members.first().CodeLength, 3);

    // A form cut off inside its control block: all of it is form data.
    parser.SetCodeFile(write("cut.frm", "VERSION 5.00\r\nBegin VB.Form frmCut\r\n   Caption = \"x\"\r\n"));
    EXPECT_TRUE(parser.CodeModule().NonCodeData);
    EXPECT_EQ(parser.CodeModule().CountOfLines(), 0);
}

// Random and mutated sources never crash or hang the parser, and every result stays whole: parts in order, inside
// the code, covering it without gaps or overlaps.
TEST(AdlarParser, FuzzedSourcesKeepTheirShape)
{
    // A fixed seed makes every run produce the same inputs, so a failure can be reproduced from
    // the printed text.
    QRandomGenerator random(20260301);
    QStringList corpus;
    for (const SourceCase& c : Cases())
        corpus << c.source;
    // Pieces of the language the parser reacts to, mixed with random characters, so that the
    // made-up text often hits keywords, line ends, continuations and quoting.
    static const char* const pieces[] = {"Sub ",
                                         "Function ",
                                         "Property Get ",
                                         "Property Let ",
                                         "End Sub",
                                         "End Property",
                                         "End Function",
                                         " _",
                                         "\r\n",
                                         "\n",
                                         "\r",
                                         "\"",
                                         "'",
                                         "Rem ",
                                         ":",
                                         "(",
                                         ")",
                                         ",",
                                         "#",
                                         "Begin ",
                                         "End",
                                         "VERSION 5.00",
                                         "Attribute X = 1",
                                         "Public ",
                                         "Static ",
                                         "As Long",
                                         "= 5",
                                         "[",
                                         "]",
                                         "_"};
    // Even runs mutate a source from the table; odd runs build text of up to 59 random pieces and
    // characters.
    for (int run = 0; run < 40000; ++run) {
        QString text;
        if (run % 2 == 0) {
            text = corpus.at(random.bounded(int(corpus.size())));
        } else {
            // Made up from nothing: pieces of the language and random characters.
            const int length = random.bounded(60);
            for (int k = 0; k < length; ++k) {
                if (random.bounded(3) == 0)
                    text += QChar(char16_t(random.bounded(1, 256)));
                else
                    text += QString::fromLatin1(pieces[random.bounded(int(std::size(pieces)))]);
            }
        }
        const int edits = 1 + random.bounded(12);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the length, so an insert can land at the end; empty text uses
            // 0.
            const int at = text.isEmpty() ? 0 : random.bounded(int(text.size()) + 1);
            switch (random.bounded(4)) {
            case 0:
                text.insert(at, QString::fromLatin1(pieces[random.bounded(int(std::size(pieces)))]));
                break;
            case 1:
                // Removes 0 to 39 characters; a range running past the end is cut at the end.
                text.remove(at, random.bounded(40));
                break;
            case 2:
                text.insert(at, QChar(char16_t(random.bounded(1, 256))));
                break;
            default:
                text.truncate(at);
                break;
            }
        }
        CAdlarParser parser;
        parser.SetCodeText(text);
        const CParseCodeModule& module = parser.CodeModule();
        // The first member must start right after the declarations, and each next one right after
        // the one before.
        int next = module.CountOfDeclarationLines + 1;
        for (const CParseMember& m : module.Members) {
            ASSERT_EQ(m.CodeLocation, next) << text.toStdString();
            ASSERT_GE(m.CodeLength, 1) << text.toStdString();
            // The line holding the Sub, Function or Property statement must lie inside the member,
            // after any comment lines above it.
            ASSERT_GE(m.DeclarationLine, m.CodeLocation);
            ASSERT_LT(m.DeclarationLine, m.CodeLocation + m.CodeLength);
            ASSERT_FALSE(m.Name.isEmpty());
            next += m.CodeLength;
        }
        // With no members the declarations need not reach the end, so only the bound below is
        // checked then.
        if (!module.Members.isEmpty()) {
            ASSERT_EQ(next, module.CountOfLines() + 1) << text.toStdString();
        }
        ASSERT_LE(module.CountOfDeclarationLines, module.CountOfLines());
    }
}

// The shipped library sources are real modules and classes: the parser finds the procedures the library was built
// from, in the same order, and their parts are the code line for line.
TEST(AdlarParser, TheLibrarySourcesSplitAsTheLibraryWasBuilt)
{
    // QUARRY_SOURCE_DIR is supplied by the build and points at the source tree holding the library
    // modules and classes.
    QDirIterator it(QStringLiteral(QUARRY_SOURCE_DIR "/data/library"),
                    {QStringLiteral("*.bas"), QStringLiteral("*.cls")}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        ++files;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Decoding the same bytes the parser reads gives SplitVBSource identical text, so both
        // sides split the same code.
        const QString text = CAdlarParser::DecodeSource(file.readAll());
        CAdlarParser parser;
        parser.SetCodeFile(path);
        const CParseCodeModule& module = parser.CodeModule();
        const VBSourceFile built = SplitVBSource(text);
        EXPECT_EQ(module.NonCodeData, built.IsClass) << "a class header is non-code data; a module name is not";
        QStringList names;
        for (const CParseMember& m : module.Members) {
            // A member with a ProcType whose name was seen before is a later part of the same
            // property, such as a Let after a Get, and is counted once, since the built procedures
            // are compared by name only.
            const bool laterPart = !m.ProcType.isEmpty() && names.contains(m.Name, Qt::CaseInsensitive);
            if (!laterPart)
                names << m.Name;
        }
        QStringList expected;
        for (const VBProcedure& p : built.Procedures)
            expected << p.Name;
        EXPECT_EQ(names, expected);
        QStringList parts;
        if (module.CountOfDeclarationLines > 0)
            parts << module.Lines(1, module.CountOfDeclarationLines);
        for (const CParseMember& m : module.Members)
            parts << module.Lines(m.CodeLocation, m.CodeLength);
        // Here the parts are compared with AllLines, which already leaves out the class header,
        // rather than with the table's CodePart.
        EXPECT_EQ(parts.join(QStringLiteral("\r\n")), module.AllLines().join(QStringLiteral("\r\n")));
        // The parser finds declaration lines exactly when the built declarations are more than
        // whitespace.
        EXPECT_EQ(module.CountOfDeclarationLines > 0, !built.Declarations.trimmed().isEmpty());
    }
    EXPECT_GT(files, 0) << "no library sources found";
}

// The import reaches the parser by its programmatic identifier, whatever its letter case; something else registered
// under that identifier is refused with the registry's error rather than used as a parser.
TEST(AdlarParser, IsMadeThroughTheComponentRegistryByItsIdentifier)
{
    // Registering makes sure the identifier resolves to the parser even if an earlier test
    // replaced the entry.
    CAdlarParser::Register();
    const std::unique_ptr<CAdlarParser> parser =
        Components::CreateObjectAs<CAdlarParser>(QStringLiteral("adlarparse.CADLARPARSER"));
    ASSERT_NE(parser, nullptr);
    parser->SetCodeText(QStringLiteral("Public Sub A()\r\nEnd Sub\r\n"));
    ASSERT_EQ(parser->CodeModule().Members.size(), 1);
    EXPECT_EQ(parser->CodeModule().Members.first().Name, QStringLiteral("A"));
    ASSERT_NE(CreateAdlarParser(), nullptr);

    class NotAParser : public ComponentObject
    {
    };
    // Registering under the parser's own identifier replaces its entry, so CreateAdlarParser gets
    // an object that is not a parser and must throw CannotCreateObject.
    Components::Register(CAdlarParser::ProgId(), [] { return std::make_unique<NotAParser>(); });
    try {
        CreateAdlarParser();
        ADD_FAILURE() << "something that is not a parser was used";
    } catch (const CQuarryError& e) {
        EXPECT_EQ(e.Number(), Components::CannotCreateObject);
    }
    // Puts the real parser back under its identifier, so later creation through the registry gets
    // a parser again.
    CAdlarParser::Register();
}
