/*
 * Checks the VB name scanner. `ScanVBProcedure` scans one procedure's text and
 * `ScanVBDeclarations` scans a module's declarations section. Each returns the names it declares
 * with their visibility, the names it uses that it does not declare itself, and `module.member`
 * pairs. All names are compared in lower case. Most cases are table-driven: each pairs source text
 * with names that must, or must not, appear among the uses.
 */
#include "exchange/modVBIdentifiers.h"

#include <QMap>
#include <gtest/gtest.h>

namespace
{
// `what` labels the failure messages. `used` and `notUsed` hold names in lower case, because the
// scanner reports names that way.
struct UseCase
{
    const char* what;
    const char* code;
    std::vector<const char*> used;
    std::vector<const char*> notUsed;
};

QString Vb(const char* code)
{
    return QString::fromUtf8(code);
}

// Only the listed names are checked. Other names the scan reports are ignored, so a case lists
// only what it is about.
void ExpectUses(const VBNameScan& scan, const UseCase& c)
{
    for (const char* u : c.used)
        EXPECT_TRUE(scan.Uses.contains(QString::fromLatin1(u))) << c.what << ": should use " << u;
    for (const char* u : c.notUsed)
        EXPECT_FALSE(scan.Uses.contains(QString::fromLatin1(u))) << c.what << ": should not use " << u;
}
} // namespace

// Each case targets one rule: string literals and comments, case, parameters, local declarations,
// members after a dot, type suffixes and literals, header continuation lines, labels and named
// arguments, `AddressOf`, and `Property` groups.
TEST(VBIdentifiers, ProcedureUsesOnlyNamesItDoesNotDeclareItself)
{
    const std::vector<UseCase> cases = {
        {"string literals and comments are no names",
         "Sub A()\n    x = \"MAX_PATH \"\" TrimNulls\" ' and TrimNulls here\n    Rem AddBackslash\n"
         "    y = 1 ' GetTickCount\nEnd Sub",
         {"x", "y"},
         {"max_path", "trimnulls", "addbackslash", "gettickcount"}},
        {"case does not matter", "Sub A()\n    lLen = max_PATH + TRIMNULLS(s)\nEnd Sub", {"max_path", "trimnulls"}, {}},
        {"a parameter shadows a module name",
         "Function A(ByVal MAX_PATH As Long, Optional Key As String = DEFAULT_KEY) As RECT\n"
         "    A = MAX_PATH & Key\nEnd Function",
         {"default_key", "rect"},
         {"max_path", "key"}},
        {"Dim, Static and Const shadow module names",
         "Sub A()\n    Dim Key As String, INITIAL_BUFFER As Long\n    Dim udt As OSVERSIONINFO\n"
         "    Static bSeeded As Boolean\n    Const ONE_KB As Double = 1024# * SCALE_BASE\n"
         "    Key = INITIAL_BUFFER * ONE_KB\nEnd Sub",
         {"osversioninfo", "scale_base"},
         {"key", "initial_buffer", "bseeded", "one_kb", "udt"}},
        {"members after a dot are not names",
         "Sub A(frm As Form)\n    frm.Move frm.Left, Screen.Width\n    With udtInfo\n"
         "        n = .dwPlatformId + .Count\n    End With\nEnd Sub",
         {"udtinfo", "screen"},
         {"move", "left", "width", "dwplatformid", "count"}},
        {"type suffixes and literals",
         "Sub A()\n    s = Left$(t, 2) & Hex$(&HFFFF&) & CStr(1000#) & CStr(#1/1/1970#)\n    n = lSize& + 2.5E3\nEnd "
         "Sub",
         {"left", "hex", "lsize"},
         {"hffff", "e3"}},
        {"continued header lines",
         "Public Function A(ByVal FileName As String, _\n                  ByVal Section As String) As String\n"
         "    A = FileName & Section & WINDOWS_DIR\nEnd Function",
         {"windows_dir"},
         {"filename", "section", "a"}},
        {"labels, GoTo targets and named arguments",
         "Sub A()\n    On Error GoTo BadValue\n    Foo Bar:=1\n    Exit Sub\nBadValue:\n    Resume NextTry\nEnd Sub",
         {"foo"},
         {"badvalue", "bar", "nexttry"}},
        {"AddressOf names a procedure",
         "Sub A()\n    EnumWindows AddressOf EnumWindowsProc, 0&\nEnd Sub",
         {"enumwindows", "enumwindowsproc"},
         {}},
        {"a Property group shares its name",
         "Public Property Get Name() As String\n    Name = m_sName\nEnd Property\n\n"
         "Public Property Let Name(ByVal Value As String)\n    m_sName = Value\nEnd Property",
         {"m_sname"},
         {"name", "value"}},
    };
    // Every case is scanned on its own, so nothing declared in one case affects another.
    for (const UseCase& c : cases)
        ExpectUses(ScanVBProcedure(Vb(c.code)), c);
}

// The comment line before the header is skipped. Both the call `RegRemoveKey Root` and the
// assignment to the function's own name leave `regremovekey` out of the uses.
TEST(VBIdentifiers, ProcedureNamesItselfAndSkipsItsOwnRecursion)
{
    const VBNameScan pub = ScanVBProcedure(
        Vb("' removes a key\nPublic Function RegRemoveKey(ByVal Root As Long) As Boolean\n"
           "    RegRemoveKey Root\n    RegRemoveKey = RegDeleteKey(Root) = ERROR_SUCCESS\nEnd Function"));
    ASSERT_EQ(pub.Declared.size(), 1);
    EXPECT_EQ(pub.Declared.first().Name, QStringLiteral("regremovekey"));
    EXPECT_TRUE(pub.Declared.first().IsPublic);
    EXPECT_FALSE(pub.Uses.contains(QStringLiteral("regremovekey")));
    EXPECT_TRUE(pub.Uses.contains(QStringLiteral("error_success")));

    // An explicit `Private` makes the declared name non-public.
    const VBNameScan priv = ScanVBProcedure(Vb("Private Sub Grow()\nEnd Sub"));
    ASSERT_EQ(priv.Declared.size(), 1);
    EXPECT_FALSE(priv.Declared.first().IsPublic);
    // With neither `Public` nor `Private`, a `Static Function` still counts as public.
    const VBNameScan plain = ScanVBProcedure(Vb("Static Function Counter() As Long\nEnd Function"));
    ASSERT_EQ(plain.Declared.size(), 1);
    EXPECT_TRUE(plain.Declared.first().IsPublic);
}

// A pair is recorded only when the left side is not a name the procedure declares itself, which is
// why `col.Count` does not count.
TEST(VBIdentifiers, QualifiedNamesKeepTheirLeftSide)
{
    const VBNameScan scan =
        ScanVBProcedure(Vb("Sub A(col As Collection)\n    s = modStrings.TrimNulls(x) & col.Count\nEnd Sub"));
    EXPECT_TRUE(scan.Qualified.contains(qMakePair(QStringLiteral("modstrings"), QStringLiteral("trimnulls"))));
    // a parameter is no module
    EXPECT_FALSE(scan.Qualified.contains(qMakePair(QStringLiteral("col"), QStringLiteral("count"))));
}

// Covers enums and their members, types, `Declare` statements, several constants and variables on
// one line, `WithEvents` and events, each with its visibility.
TEST(VBIdentifiers, DeclarationsSectionNamesWhatItDeclares)
{
    const VBNameScan scan = ScanVBDeclarations(
        Vb("'==== header naming NotDeclared\n"
           "Option Explicit\n"
           "Public Enum SpecialFolder\n    sfDesktop = &H0\n    sfFonts = sfDesktop + FONT_BASE\nEnd Enum\n"
           "Private Enum Hidden\n    hdOne\nEnd Enum\n"
           "Private Type RECT\n    Left As Long\n    Inner As POINTAPI\n    szName As String * NAME_LEN\nEnd Type\n"
           "Private Declare Function GetVersionEx Lib \"kernel32\" Alias \"GetVersionExA\" "
           "(lpVersionInformation As OSVERSIONINFO, ByVal nSize As Long) As Long\n"
           "Declare Sub Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)\n"
           "Private Const A As Long = 1, B As Long = A + 1\n"
           "Const C = 3\n"
           "Public Const ERR_API_BASE As Long = vbObjectError + 512\n"
           "Private m_sFindText As String, m_hFound As Long\n"
           "Public g_Count As Long\n"
           "Dim m_aItems() As Variant\n"
           "Private WithEvents m_frm As Form\n"
           "Public Event FileFound(ByVal Path As String, Cancel As Boolean)\n"));
    // A name declared twice would collapse to one map entry, keeping the visibility of the last
    // occurrence.
    QMap<QString, bool> declared;
    for (const VBDeclaredName& d : scan.Declared)
        declared.insert(d.Name, d.IsPublic);
    // Enum members take the visibility of their enum. A bare `Const` or `Dim` is private, while a
    // bare `Declare` is public.
    const QMap<QString, bool> expected = {
        {QStringLiteral("specialfolder"), true},
        {QStringLiteral("sfdesktop"), true},
        {QStringLiteral("sffonts"), true},
        {QStringLiteral("hidden"), false},
        {QStringLiteral("hdone"), false},
        {QStringLiteral("rect"), false},
        {QStringLiteral("getversionex"), false},
        {QStringLiteral("sleep"), true},
        {QStringLiteral("a"), false},
        {QStringLiteral("b"), false},
        {QStringLiteral("c"), false},
        {QStringLiteral("err_api_base"), true},
        {QStringLiteral("m_sfindtext"), false},
        {QStringLiteral("m_hfound"), false},
        {QStringLiteral("g_count"), true},
        {QStringLiteral("m_aitems"), false},
        {QStringLiteral("m_frm"), false},
        {QStringLiteral("filefound"), true},
    };
    EXPECT_EQ(declared, expected);

    // Types of fields and parameters, and values, are used; field, parameter and own names are not.
    for (const char* u : {"font_base", "pointapi", "name_len", "osversioninfo", "vbobjecterror"})
        EXPECT_TRUE(scan.Uses.contains(QString::fromLatin1(u))) << u;
    // `a` and `sfdesktop` are used inside the section but declared there too, so they drop out.
    // `notdeclared` sits in a comment and `getversionexa` in a string literal.
    for (const char* u : {"left", "inner", "lpversioninformation", "nsize", "dwmilliseconds", "path", "a", "sfdesktop",
                          "notdeclared", "getversionexa"})
        EXPECT_FALSE(scan.Uses.contains(QString::fromLatin1(u))) << u;
}
