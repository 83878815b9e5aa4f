/*
 * Checks CFileHost, which opens a project or group file from disk and exposes its projects,
 * components and code modules through the VBHost interface. It also checks the ProjectExport calls
 * that insert or append code through that interface. FileHostTest writes a small project into a
 * temporary folder for each test, opens it and compares files byte for byte, so every unrelated
 * line must survive untouched. Positions are one-based throughout, code modules hide headers and
 * Attribute lines, and out-of-range access throws CQuarryError. Edits reach disk at once, and a
 * file changed on disk since it was read is not overwritten.
 */
#include "app/CQuarryError.h"
#include "exchange/CProjectExport.h"
#include "exchange/host/CFileHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Besides the component lines, the file carries a reference, a startup line and a trailing section
// that the host only passes through, so the byte comparisons below prove that they are kept.
const QByteArray ProjectBytes = "Type=Exe\r\n"
                                "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\.."
                                "\\Windows\\System32\\stdole2.tlb#OLE Automation\r\n"
                                "Form=frmMain.frm\r\n"
                                "Module=modUtil; modUtil.bas\r\n"
                                "Class=CThing; Classes\\CThing.cls\r\n"
                                "ResFile32=\"Demo.RES\"\r\n"
                                "Startup=\"frmMain\"\r\n"
                                "Name=\"Demo\"\r\n"
                                "\r\n"
                                "[MS Transaction Server]\r\n"
                                "AutoRefresh=1\r\n";

// The form's designer block and its Attribute lines come before the code and are not counted as
// code lines; only FormCode is.
const QByteArray FormHeader = "VERSION 5.00\r\n"
                              "Begin VB.Form frmMain \r\n"
                              "   Caption         =   \"Main\"\r\n"
                              "   ClientHeight    =   3090\r\n"
                              "   BeginProperty Font \r\n"
                              "      Name            =   \"Arial\"\r\n"
                              "   EndProperty\r\n"
                              "   Begin VB.CommandButton cmdGo \r\n"
                              "      Caption         =   \"Go\"\r\n"
                              "   End\r\n"
                              "End\r\n"
                              "Attribute VB_Name = \"frmMain\"\r\n"
                              "Attribute VB_GlobalNameSpace = False\r\n"
                              "Attribute VB_Creatable = False\r\n"
                              "Attribute VB_PredeclaredId = True\r\n"
                              "Attribute VB_Exposed = False\r\n";
// Five code lines, of which only Option Explicit counts as a declaration. The é is the single byte
// 0xE9, which must read back as U+00E9.
const QByteArray FormCode = "Option Explicit\r\n"
                            "\r\n"
                            "Private Sub cmdGo_Click()\r\n"
                            "    MsgBox \"Caf\xe9\"\r\n"
                            "End Sub\r\n";

// After the Attribute line this reads as seven code lines, two of them declarations.
const QByteArray ModuleBytes = "Attribute VB_Name = \"modUtil\"\r\n"
                               "Option Explicit\r\n"
                               "Private m_count As Long\r\n"
                               "\r\n"
                               "' Adds one\r\n"
                               "Public Sub AddOne()\r\n"
                               "    m_count = m_count + 1\r\n"
                               "End Sub\r\n";

// The header and attributes hide everything but the one field line, so the class counts one line
// and one declaration.
const QByteArray ClassBytes = "VERSION 1.0 CLASS\r\n"
                              "BEGIN\r\n"
                              "  MultiUse = -1  'True\r\n"
                              "  Persistable = 0  'NotPersistable\r\n"
                              "END\r\n"
                              "Attribute VB_Name = \"CThing\"\r\n"
                              "Attribute VB_GlobalNameSpace = False\r\n"
                              "Attribute VB_Exposed = False\r\n"
                              "Private m_name As String\r\n";

// A small real project in a temporary folder: a form with its form data, a module, a class in a sub-folder and a
// resource file.
class FileHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Write("Demo.vbp", ProjectBytes);
        Write("frmMain.frm", FormHeader + FormCode);
        Write("modUtil.bas", ModuleBytes);
        // The folder is made first so the class can sit where its project line,
        // Classes\CThing.cls, puts it.
        QDir().mkpath(Path("Classes"));
        Write("Classes/CThing.cls", ClassBytes);
        // Ten bytes with embedded zeros, so the length is given explicitly; the literal alone
        // would stop at the first zero.
        Write("Demo.RES", QByteArray("\0\0\0\x20"
                                     "binary",
                                     10));
    }
    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    // An ASSERT inside a void helper ends only the helper, so the calling test goes on after a
    // failed open.
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as the marker <missing>, so a comparison fails with a
    // visible value.
    QByteArray Read(const QString& name) const
    {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Records a failure together with the host's own message but still returns the null pointer,
    // so a caller that goes on must check it.
    std::unique_ptr<CFileHost> Open(const QString& name = QStringLiteral("Demo.vbp"))
    {
        QString message;
        std::unique_ptr<CFileHost> host = CFileHost::Open(Path(name), &message);
        EXPECT_TRUE(host) << message.toStdString();
        return host;
    }
    // Lists the files in the top folder and in Classes, as "/Demo.vbp" and "Classes/CThing.cls",
    // so a test can show that a step created or removed none.
    QStringList Files() const
    {
        QStringList all;
        for (const QString& sub : {QString(), QStringLiteral("Classes")})
            for (const QString& f : QDir(Path(sub)).entryList(QDir::Files))
                all << sub + QLatin1Char('/') + f;
        return all;
    }
    // Each test gets its own temporary folder, removed when the fixture is destroyed.
    QTemporaryDir dir;
};
} // namespace

TEST_F(FileHostTest, ListsTheProjectsComponentsWithTheirTypesAndCode)
{
    auto host = Open();
    ASSERT_TRUE(host);
    ASSERT_EQ(host->ProjectCount(), 1);
    // Projects and components are numbered from one, and components come in the order of their
    // lines in the project file.
    VBHost::Project& p = *host->ProjectAt(1);
    EXPECT_EQ(p.Name(), QStringLiteral("Demo"));
    ASSERT_EQ(p.ComponentCount(), 4);
    const struct
    {
        QString name;
        int type;
        int lines;
        int declarations;
    } expected[] = {
        {QStringLiteral("frmMain"), VBHost::VBForm, 5, 1},
        {QStringLiteral("modUtil"), VBHost::StdModule, 7, 2},
        {QStringLiteral("CThing"), VBHost::ClassModule, 1, 1},
        {QStringLiteral("Demo.RES"), VBHost::ResFile, -1, -1},
    };
    for (int i = 0; i < 4; ++i) {
        VBHost::Component* c = p.ComponentAt(i + 1);
        EXPECT_EQ(c->Name(), expected[i].name);
        EXPECT_EQ(c->Type(), expected[i].type) << i;
        // The resource file has no code module at all, so Code() is null.
        if (expected[i].lines < 0) {
            EXPECT_EQ(c->Code(), nullptr);
            continue;
        }
        ASSERT_NE(c->Code(), nullptr);
        EXPECT_EQ(c->Code()->CountOfLines(), expected[i].lines) << i;
        EXPECT_EQ(c->Code()->CountOfDeclarationLines(), expected[i].declarations) << i;
    }
    // Lines(4, 1) is the fourth code line counted after the form header, with the 0xE9 byte read
    // as é.
    EXPECT_EQ(p.ComponentAt(1)->Code()->Lines(4, 1), QStringLiteral("    MsgBox \"Caf\u00E9\""));
    // Two lines come back joined by CRLF, with no line end after the last.
    EXPECT_EQ(p.ComponentAt(2)->Code()->Lines(1, 2), QStringLiteral("Option Explicit\r\nPrivate m_count As Long"));
    EXPECT_THROW(p.ComponentAt(2)->Code()->Lines(7, 2), CQuarryError);
    EXPECT_THROW(p.ComponentAt(5), CQuarryError);
}

TEST_F(FileHostTest, OpeningAndClosingWritesNothing)
{
    const QStringList before = Files();
    // Destroying the host right after opening must create, change or remove no file.
    Open().reset();
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Read("Demo.vbp"), ProjectBytes);
    EXPECT_EQ(Read("modUtil.bas"), ModuleBytes);
}

// Export a procedure with its declaration into a new module and appended to an existing one, then read it all back.
TEST_F(FileHostTest, ExportRoundTripKeepsEveryOtherByte)
{
    {
        auto host = Open();
        VBHost::Project& p = *host->ProjectAt(1);
        // The table is taken once, before any change, and reused for all three calls.
        const QList<ProjectExport::ComponentEntry> table = ProjectExport::ComponentTable(p, false);
        const QString decl = QStringLiteral("Private Const Two = 2");
        const QString code = QStringLiteral("Public Function AddTwo(x)\r\n    AddTwo = x + Two\r\nEnd Function");
        ASSERT_EQ(ProjectExport::InsertModule(p, table, QStringLiteral("AddTwomod"), decl, code, false),
                  ProjectExport::Outcome::Inserted);
        // Appending works on a module and on a form alike.
        ASSERT_EQ(ProjectExport::AppendModule(p, table, QStringLiteral("modUtil"), decl, code, false),
                  ProjectExport::Outcome::Inserted);
        ASSERT_EQ(ProjectExport::AppendModule(p, table, QStringLiteral("frmMain"), decl, code, false),
                  ProjectExport::Outcome::Inserted);
    }
    // A new module gets its Attribute VB_Name line, then the declaration, then the code, with a
    // CRLF added after the last line.
    EXPECT_EQ(Read("AddTwomod.bas"), QByteArray("Attribute VB_Name = \"AddTwomod\"\r\n"
                                                "Private Const Two = 2\r\n"
                                                "Public Function AddTwo(x)\r\n"
                                                "    AddTwo = x + Two\r\n"
                                                "End Function\r\n"));
    QByteArray project = ProjectBytes;
    // The only change to the project file is the new Module line, placed after ResFile32, the last
    // component line, and before Startup.
    project.replace("ResFile32=\"Demo.RES\"\r\n", "ResFile32=\"Demo.RES\"\r\nModule=AddTwomod; AddTwomod.bas\r\n");
    EXPECT_EQ(Read("Demo.vbp"), project);
    // The declaration goes right after modUtil's two declaration lines and before the blank line;
    // the function follows End Sub.
    EXPECT_EQ(Read("modUtil.bas"), QByteArray("Attribute VB_Name = \"modUtil\"\r\n"
                                              "Option Explicit\r\n"
                                              "Private m_count As Long\r\n"
                                              "Private Const Two = 2\r\n"
                                              "\r\n"
                                              "' Adds one\r\n"
                                              "Public Sub AddOne()\r\n"
                                              "    m_count = m_count + 1\r\n"
                                              "End Sub\r\n"
                                              "Public Function AddTwo(x)\r\n"
                                              "    AddTwo = x + Two\r\n"
                                              "End Function\r\n"));
    const QByteArray form = Read("frmMain.frm");
    // In the form the header stays byte for byte, the constant follows Option Explicit, and the
    // function ends the file.
    EXPECT_TRUE(
        form.startsWith(FormHeader + "Option Explicit\r\nPrivate Const Two = 2\r\n\r\nPrivate Sub cmdGo_Click()"))
        << form.constData();
    EXPECT_TRUE(form.endsWith("End Sub\r\nPublic Function AddTwo(x)\r\n    AddTwo = x + Two\r\nEnd Function\r\n"));
    // Components that were not targeted keep every byte, the binary resource included.
    EXPECT_EQ(Read("Classes/CThing.cls"), ClassBytes);
    EXPECT_EQ(Read("Demo.RES"), QByteArray("\0\0\0\x20"
                                           "binary",
                                           10));

    // Read back as a project again: the new module is listed and its code is what was sent.
    auto again = Open();
    ASSERT_TRUE(again);
    VBHost::Project& p = *again->ProjectAt(1);
    // Reopening finds the new module fifth with one declaration line, and modUtil now with three.
    ASSERT_EQ(p.ComponentCount(), 5);
    EXPECT_EQ(p.ComponentAt(5)->Name(), QStringLiteral("AddTwomod"));
    EXPECT_EQ(p.ComponentAt(5)->Code()->CountOfDeclarationLines(), 1);
    EXPECT_EQ(p.ComponentAt(2)->Code()->CountOfDeclarationLines(), 3);
}

TEST_F(FileHostTest, ADeclarationsSectionGoesAfterTheExistingDeclarations)
{
    auto host = Open();
    VBHost::Project& p = *host->ProjectAt(1);
    const auto table = ProjectExport::ComponentTable(p, false);
    // With the last argument true, the code goes among the declarations too: both lines follow
    // modUtil's two existing declarations, giving four.
    ASSERT_EQ(ProjectExport::AppendModule(p, table, QStringLiteral("modUtil"), QStringLiteral("Private a As Long"),
                                          QStringLiteral("Private b As Long"), true),
              ProjectExport::Outcome::Inserted);
    // Lines(1, 5) ends with CRLF because its fifth line is the blank one that used to follow the
    // declarations.
    EXPECT_EQ(p.ComponentAt(2)->Code()->Lines(1, 5), QStringLiteral("Option Explicit\r\nPrivate m_count As Long\r\n"
                                                                    "Private a As Long\r\nPrivate b As Long\r\n"));
    EXPECT_EQ(p.ComponentAt(2)->Code()->CountOfDeclarationLines(), 4);
}

TEST_F(FileHostTest, ANewClassGetsItsHeaderAndAProjectLine)
{
    auto host = Open();
    VBHost::Project& p = *host->ProjectAt(1);
    const auto table = ProjectExport::ComponentTable(p, false);
    ASSERT_EQ(ProjectExport::InsertModule(p, table, QStringLiteral("CStack"), QString(),
                                          QStringLiteral("Private m As Long"), true),
              ProjectExport::Outcome::Inserted);
    // A new class file starts with its own VERSION and BEGIN block and its name attribute, and it
    // ends with a blank line before the code.
    EXPECT_TRUE(Read("CStack.cls")
                    .startsWith("VERSION 1.0 CLASS\r\nBEGIN\r\nMultiUse = -1  'True\r\nEnd\r\n"
                                "Attribute VB_Name = \"CStack\"\r\n"));
    EXPECT_TRUE(
        Read("CStack.cls").endsWith("Attribute VB_Ext_KEY = \"Top_Level\" ,\"Yes\"\r\n\r\nPrivate m As Long\r\n"));
    // Its Class line joins the project after ResFile32, not beside the existing Class line.
    EXPECT_TRUE(Read("Demo.vbp")
                    .contains("Module=modUtil; modUtil.bas\r\nClass=CThing; Classes\\CThing.cls\r\n"
                              "ResFile32=\"Demo.RES\"\r\nClass=CStack; CStack.cls\r\nStartup"));
    // Names already in the project, or not legal, are refused before anything is written.
    const QStringList before = Files();
    // A fresh table is taken after the insert so CStack is known. A taken name and a name starting
    // with a digit are both refused before anything is written.
    const auto table2 = ProjectExport::ComponentTable(p, false);
    EXPECT_EQ(ProjectExport::InsertModule(p, table2, QStringLiteral("CStack"), QString(), QStringLiteral("x"), true),
              ProjectExport::Outcome::NameTaken);
    EXPECT_EQ(ProjectExport::InsertModule(p, table2, QStringLiteral("9Lives"), QString(), QStringLiteral("x"), false),
              ProjectExport::Outcome::IllegalName);
    EXPECT_EQ(Files(), before);
}

TEST_F(FileHostTest, AppendingToAResourceFileOrToNothingIsRefused)
{
    auto host = Open();
    VBHost::Project& p = *host->ProjectAt(1);
    const auto table = ProjectExport::ComponentTable(p, false);
    // A resource file cannot be appended to, and an empty target name means nothing was selected;
    // neither refusal touches a file.
    EXPECT_EQ(ProjectExport::AppendModule(p, table, QStringLiteral("Demo.RES"), QString(), QStringLiteral("x"), false),
              ProjectExport::Outcome::CannotAppend);
    EXPECT_EQ(ProjectExport::AppendModule(p, table, QString(), QString(), QStringLiteral("x"), false),
              ProjectExport::Outcome::NoSelection);
    EXPECT_EQ(Read("Demo.RES"), QByteArray("\0\0\0\x20"
                                           "binary",
                                           10));
    // Message yields the same text the export-to-project window reports for this refusal.
    EXPECT_EQ(ProjectExport::Message(ProjectExport::Outcome::CannotAppend, false),
              QStringLiteral("You cannot append to this type of item"));
}

TEST_F(FileHostTest, AFileChangedOnDiskSinceItWasReadIsNotOverwritten)
{
    auto host = Open();
    // The module is read now, and then its file is changed outside the host.
    VBHost::CodeModule* module = host->ProjectAt(1)->ComponentAt(2)->Code();
    Write("modUtil.bas", ModuleBytes + "' someone else's line\r\n");
    try {
        // The write is refused with RowChanged, and the description names the file by its native
        // path.
        module->InsertLines(1, QStringLiteral("' mine"));
        ADD_FAILURE() << "a stale file was written";
    } catch (const CQuarryError& e) {
        EXPECT_EQ(e.Number(), QuarryErr::RowChanged);
        EXPECT_TRUE(e.Description().contains(QDir::toNativeSeparators(Path("modUtil.bas"))));
    }
    EXPECT_EQ(Read("modUtil.bas"), ModuleBytes + "' someone else's line\r\n");
    // The refused insert also leaves the module in memory at seven lines, not eight.
    EXPECT_EQ(module->CountOfLines(), 7) << "the module stays as it was read";

    // The project file too: a component is not added over someone else's change.
    Write("Demo.vbp", ProjectBytes + "\r\n");
    VBHost::Project& p = *host->ProjectAt(1);
    // Adding and naming a component after the project file has changed throws, and neither the
    // project line nor the .bas file is left behind.
    EXPECT_THROW(p.AddComponent(VBHost::StdModule)->SetName(QStringLiteral("modNew")), CQuarryError);
    EXPECT_EQ(Read("Demo.vbp"), ProjectBytes + "\r\n");
    EXPECT_FALSE(QFile::exists(Path("modNew.bas"))) << "no module left behind without its project line";
}

TEST_F(FileHostTest, BadProjectFilesAreRefusedWithAMessageAndNothingWritten)
{
    const struct
    {
        const char* name;
        QByteArray project;
        const char* says;
    } cases[] = {
        {"a missing file", "Type=Exe\r\nModule=modGone; modGone.bas\r\n", "missing"},
        {"an unknown key", "Type=Exe\r\nFrobnicate=1\r\n", "unknown key \"Frobnicate\""},
        {"a line that is no key", "Type=Exe\r\njust text\r\n", "is not KEY=VALUE"},
        {"a name twice", "Type=Exe\r\nModule=modUtil; modUtil.bas\r\nModule=MODUTIL; Copy.bas\r\n", "a second time"},
        {"a file twice", "Type=Exe\r\nModule=modUtil; modUtil.bas\r\nModule=modOther; modUtil.bas\r\n", "second time"},
        {"a path out of the folder", "Type=Exe\r\nModule=modUp; ..\\modUp.bas\r\n", "leads out"},
        {"an absolute path", "Type=Exe\r\nModule=modAbs; /etc/passwd\r\n", "absolute"},
        {"a drive path", "Type=Exe\r\nModule=modAbs; C:\\VB\\modAbs.bas\r\n", "absolute"},
        {"a cut-short file", "Type=Exe\r\nModule=modUtil; mod", "cut short"},
        {"a binary file", QByteArray("Type=Exe\r\n\0\0\x01", 13), "binary"},
        {"no project at all", "[Section]\r\nKey=1\r\n", "not a Visual Basic project"},
        {"a module without its name", "Type=Exe\r\nModule=modUtil.bas\r\n", "NAME; FILE"},
        {"a class cut short", "Type=Exe\r\nClass=CBroken; CBroken.cls\r\n", "never closed"},
    };
    // Copy.bas exists, so the MODUTIL case can fail only on the repeated name, which is compared
    // without regard to case. CBroken.cls stops inside its BEGIN block.
    Write("Copy.bas", "Attribute VB_Name = \"modUtil\"\r\n");
    Write("CBroken.cls", "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\n");
    // Bad.vbp is rewritten for each case and the file list is taken afterwards. Opening must fail,
    // say why, name a file, and create or change nothing; the binary case is 13 bytes, ten of text
    // and three control bytes.
    for (const auto& c : cases) {
        Write("Bad.vbp", c.project);
        const QStringList before = Files();
        QString message;
        std::unique_ptr<CFileHost> host = CFileHost::Open(Path("Bad.vbp"), &message);
        EXPECT_FALSE(host) << c.name;
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.says))) << c.name << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Bad.vbp")) || message.contains(QStringLiteral(".bas")) ||
                    message.contains(QStringLiteral(".cls")))
            << c.name << ": the message names the file";
        EXPECT_EQ(Files(), before) << c.name;
        EXPECT_EQ(Read("Bad.vbp"), c.project) << c.name;
    }
    QString message;
    // A project file that does not exist fails the same way, with "missing" in the message.
    EXPECT_FALSE(CFileHost::Open(Path("Nowhere.vbp"), &message));
    EXPECT_TRUE(message.contains(QStringLiteral("missing"))) << message.toStdString();
}

TEST_F(FileHostTest, AGroupOpensEachOfItsProjects)
{
    QDir().mkpath(Path("Other"));
    Write("Other/Other.vbp", "Type=OleDll\r\nModule=modX; modX.bas\r\nName=\"Other\"\r\n");
    Write("Other/modX.bas", "Attribute VB_Name = \"modX\"\r\n");
    // The group names its projects by paths relative to itself, the second one in a sub-folder.
    Write("All.vbg", "VBGROUP 5.0\r\nStartupProject=Demo.vbp\r\nProject=Other\\Other.vbp\r\n");
    auto host = Open(QStringLiteral("All.vbg"));
    ASSERT_TRUE(host);
    // Projects are numbered in the order of the group's lines.
    ASSERT_EQ(host->ProjectCount(), 2);
    EXPECT_EQ(host->ProjectAt(1)->Name(), QStringLiteral("Demo"));
    EXPECT_EQ(host->ProjectAt(2)->Name(), QStringLiteral("Other"));
    // A module holding only its Attribute line has no code lines.
    EXPECT_EQ(host->ProjectAt(2)->ComponentAt(1)->Code()->CountOfLines(), 0);
    // A new module of the second project lands in that project's folder.
    VBHost::Component* c = host->ProjectAt(2)->AddComponent(VBHost::StdModule);
    c->SetName(QStringLiteral("modY"));
    c->Code()->AddFromString(QStringLiteral("Sub Y()\r\nEnd Sub"));
    EXPECT_EQ(Read("Other/modY.bas"), QByteArray("Attribute VB_Name = \"modY\"\r\nSub Y()\r\nEnd Sub\r\n"));
    EXPECT_EQ(Read("Other/Other.vbp"),
              QByteArray("Type=OleDll\r\nModule=modX; modX.bas\r\nModule=modY; modY.bas\r\nName=\"Other\"\r\n"));
}

TEST_F(FileHostTest, LinesKeepTheirOwnLineEnds)
{
    // LF line ends and no final newline.
    Write("modUtil.bas", "Attribute VB_Name = \"modUtil\"\nSub A()\nEnd Sub");
    auto host = Open();
    VBHost::CodeModule* m = host->ProjectAt(1)->ComponentAt(2)->Code();
    // Inserting at CountOfLines() + 1, here 3, appends. The inserted CRLFs become LF, and line
    // ends are added after the old last line and after the new one.
    m->InsertLines(m->CountOfLines() + 1, QStringLiteral("Sub B()\r\nEnd Sub"));
    EXPECT_EQ(Read("modUtil.bas"), QByteArray("Attribute VB_Name = \"modUtil\"\nSub A()\nEnd Sub\nSub B()\nEnd Sub\n"));
    m->DeleteLines(1, 2);
    EXPECT_EQ(Read("modUtil.bas"), QByteArray("Attribute VB_Name = \"modUtil\"\nSub B()\nEnd Sub\n"));
}

TEST(ProjectExport, NameRules)
{
    // Names must start with a letter and go on with letters, digits or underscores. Accented
    // letters such as é pass, while spaces, dashes, dots, a leading digit or underscore and the
    // empty name are refused; the table fixes which other characters beyond ASCII pass.
    const struct
    {
        QString name;
        bool legal;
    } cases[] = {
        {QStringLiteral("modA"), true},          {QStringLiteral("a1_b2"), true},
        {QStringLiteral("\u00E9t\u00E9"), true}, {QStringLiteral("\u00C9cole_2"), true},
        {QStringLiteral("x\u00FF"), true},       {QStringLiteral("1abc"), false},
        {QStringLiteral("_abc"), false},         {QStringLiteral("a b"), false},
        {QStringLiteral("a-b"), false},          {QString(), false},
        {QStringLiteral("a\u00D7b"), false},     {QStringLiteral("a\u00F7b"), true},
        {QStringLiteral("\u0416"), false},       {QStringLiteral("a."), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectExport::IsLegalName(c.name), c.legal) << c.name.toStdString();
    // With 4 as the second argument a plain title gains "mod" while a title in parentheses stays
    // as it is; with 5 the title is kept as given.
    EXPECT_EQ(ProjectExport::ProposedName(QStringLiteral("TrimNulls"), 4), QStringLiteral("TrimNullsmod"));
    EXPECT_EQ(ProjectExport::ProposedName(QStringLiteral("(Declarations)"), 4), QStringLiteral("(Declarations)"));
    EXPECT_EQ(ProjectExport::ProposedName(QStringLiteral("CStack"), 5), QStringLiteral("CStack"));
}
