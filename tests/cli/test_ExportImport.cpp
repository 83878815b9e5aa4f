/*
 * Runs the quarry command line as a separate process and the main window in-process against the
 * same user and built-in libraries, then checks that export and import give the same bytes and
 * rows either way. SetUp seeds a user module with declarations, a class with one member, and two
 * categories. The Window* helpers script the modal dialogs through CModalRunner and queue file
 * picks on the prompter. Imported and UserRows read the user library back directly, so both routes
 * can be compared row by row. Each Window* helper needs OpenWindow first, and TearDown clears the
 * dialog script and drops the window before its data provider.
 */
#include "CliProcess.h"
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/COptions.h"
#include "app/CRegistry.h"
#include "browse/frmQuarry.h"
#include "browse/ucQuarry.h"
#include "edit/frmImport.h"
#include "exchange/frmExport.h"
#include "platform/ui/CModalRunner.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{
// Used to cut a description at its first line end and to add the final line end that terminal
// output gets; it is the same line end Source puts after each line.
const QString CRLF = QStringLiteral("\r\n");

// Puts a CR LF after every line, the last one included, so the text ends on a line end the way a
// saved source file does; {"a", "b"} gives "a\r\nb\r\n".
QByteArray Source(std::initializer_list<const char*> lines)
{
    // Starts empty, so an empty list gives an empty array.
    QByteArray text;
    for (const char* l : lines)
        text += QByteArray(l) + "\r\n";
    return text;
}

// A module as Visual Basic saves it: attribute, declarations, a function continued over two lines, a sub whose comment
// reads like its end, and a declared API call.
const QByteArray ModuleSource = Source(
    {"Attribute VB_Name = \"modText\"", "Option Explicit", "Private Const Sep As String = \":\"",
     "Private Declare Function GetTickCount Lib \"kernel32\" () As Long", "", "' Joins two texts with the separator.",
     "Public Function Both(ByVal a As String, _", "    ByVal b As String) As String", "    Both = a & Sep & b",
     "End Function", "", "Public Sub Clear(Optional ByRef n As Long = 0)", "    ' nothing to do: End Sub", "End Sub",
     "", "Private Function Ticks() As Long", "    Ticks = GetTickCount()", "End Function"});

// A class with its header, a property in two parts around a member.
const QByteArray ClassSource = Source({"VERSION 1.0 CLASS",
                                       "BEGIN",
                                       "  MultiUse = -1  'True",
                                       "END",
                                       "Attribute VB_Name = \"CValue\"",
                                       "Attribute VB_Exposed = False",
                                       "Private m_lng As Long",
                                       "",
                                       "Public Property Get Value() As Long",
                                       "Attribute Value.VB_UserMemId = 0",
                                       "    Value = m_lng",
                                       "End Property",
                                       "",
                                       "Public Sub Reset()",
                                       "    m_lng = 0",
                                       "End Sub",
                                       "",
                                       "Public Property Let Value(ByVal lng As Long)",
                                       "    m_lng = lng",
                                       "End Property"});

// A file that cannot be opened reads as "(missing)" instead of as empty bytes, so it never equals
// any expected content, not even an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// ASSERT_TRUE returns only from this void helper when the open fails; the calling test carries on
// and fails later on its own checks. Truncate makes a second write to the same path replace the
// old content rather than overwrite its start.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Given through --name in the argument test: quotes, a per cent, a star, a semicolon, a double
// dash and non-ASCII letters in one title.
const QString HostileTitle = QStringLiteral("Odd \"q\" 50% *;-- Größe");
} // namespace

// The command line's export to a file and its import, against the export window and the Import command on the same
// libraries: a user module under a built-in category whose procedure needs the module's declarations, a user class,
// a user category to import into.
class ExportImportTest : public LibraryFixture
{
protected:
    // Options are reset before the libraries are built, so no option state from an earlier test
    // carries into this one.
    void SetUp() override
    {
        COptions::Reset();
        LibraryFixture::SetUp();
        // Imports record this user name as CreatedBy. The tests that delete it expect every import
        // to be refused.
        SetOption(QStringLiteral("UserName"), QStringLiteral("Ann"));
        // Stored as a number, unlike UserName, which SetOption writes as text.
        CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("CodeBase"), 2,
                                CRegistry::KindNumber);
        {
            // The built-in library is opened with its password only to read the ids of the Strings
            // category and the TrimNulls item. The scope closes it before the user library is
            // written.
            auto ic =
                DbEngine::Instance().OpenDatabase(ICPath(), false, true, QStringLiteral(";PWD=") + GetICDBPassword());
            strings = IdOf(*ic, QStringLiteral("Strings"));
            trim = IdOf(*ic, QStringLiteral("TrimNulls"));
            ic->Close();
        }
        auto uc = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        Database& db = *uc;
        // The module is filed under the built-in Strings category. Its (Declarations) row holds
        // the constant Rate, which Twice uses, so exporting Twice with its dependencies has to
        // bring that line along.
        const qint32 module =
            AddRow(db, ItemType::Module, QStringLiteral("modRates"), strings, true, strings, true, false);
        // The non-ASCII letters in this line are what make the dependencies export of Twice come
        // out as Windows-1252 bytes in the first test.
        AddRow(db, ItemType::Procedure, QStringLiteral("(Declarations)"), module, false, strings, true, false, true, 0,
               QStringLiteral("Private Const Rate = 2 ' Größe"));
        twice = AddRow(db, ItemType::Procedure, QStringLiteral("Twice"), module, false, strings, true, false, false, 1,
                       QStringLiteral("Public Function Twice(x)\r\n  Twice = x * Rate\r\nEnd Function"));
        // Push is the class's only member; the class exports in the first test end with its code.
        cls = AddRow(db, ItemType::Class, QStringLiteral("CStack"), strings, true, strings, true, false);
        push = AddRow(db, ItemType::Member, QStringLiteral("Push"), cls, false, strings, true, false, false, 2,
                      QStringLiteral("Public Sub Push(v)\r\nEnd Sub"));
        // Mine is the import target of most tests. The second category's name contains a quote,
        // SQL comment dashes and a per cent, so importing into it shows the name is taken as plain
        // text.
        mine = AddRow(db, ItemType::Category, QStringLiteral("Mine"), -1, false, 0, false, false, false, 0);
        hostileCategory = AddRow(db, ItemType::Category, QStringLiteral("Q'; DROP TABLE tblItemDetails; -- 100% ä"), -1,
                                 false, 0, false, false, false, 0);
        uc->Close();
    }
    // The script is cleared first so no later dialog runs this test's lambda. The window is reset
    // before the provider because frmQuarry was built with a raw pointer to it.
    void TearDown() override
    {
        CModalRunner::SetScript({});
        window.reset();
        provider.reset();
        COptions::Reset();
        LibraryFixture::TearDown();
    }
    // Writes a text-valued option; used to set UserName and to restore it after a test deletes it.
    static void SetOption(const QString& name, const QString& value)
    {
        CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), name, value, CRegistry::KindText);
    }
    // Builds a fresh provider and window each time, after a reset, so registry values a test
    // writes just before, such as WarnOnImport, are the ones in force.
    void OpenWindow()
    {
        COptions::Reset();
        provider = std::make_unique<CDataProvider>();
        window = std::make_unique<frmQuarry>(provider.get());
    }
    ucQuarry& Central() { return *window->Central(); }
    // What the export window's Clipboard button copies for an item, with "Include dependencies" ticked.
    QString WindowClipboard(const QString& key)
    {
        Central().SyncToCategoryKey(key, true);
        window->ShowDetailView(1);
        // The clipboard is cleared first so that a click that copies nothing leaves copied empty,
        // which the caller asserts against.
        QApplication::clipboard()->clear();
        QString copied;
        CModalRunner::SetScript([&copied](QDialog& d) {
            // The lambda runs inside the modal dialog the menu action opens. The dynamic_cast to a
            // reference throws std::bad_cast if that dialog is not frmExport.
            auto& w = dynamic_cast<frmExport&>(d);
            // Include dependencies is ticked only while the box is enabled; the clipboard is read
            // before the dialog returns.
            if (w.chkDependencies->isEnabled())
                w.chkDependencies->setChecked(true);
            w.cmdClipboard->click();
            copied = QApplication::clipboard()->text();
            return d.result();
        });
        window->MenuItem(2)->trigger();
        return copied;
    }
    // The file the export window's File button writes for an item.
    void WindowFile(const QString& key, const QString& path, bool dependencies)
    {
        Central().SyncToCategoryKey(key, true);
        window->ShowDetailView(1);
        // The path is queued on the prompter before the click so that the File button's request
        // for a file name can take it.
        prompter.files.enqueue(path);
        CModalRunner::SetScript([dependencies](QDialog& d) {
            auto& w = dynamic_cast<frmExport&>(d);
            // A disabled box is set to false whatever was asked, so an item without dependencies
            // exports the same with or without the flag.
            w.chkDependencies->setChecked(dependencies && w.chkDependencies->isEnabled());
            w.cmdFile->click();
            return d.result();
        });
        window->MenuItem(2)->trigger();
    }
    // The Import command on a file, into a category, under a name.
    void WindowImport(const QString& path, const QString& name, qint32 category)
    {
        // The category node is selected first so that the import lands in that category.
        Central().SyncToCategoryKey(MakeKey(category, false), true);
        prompter.files.enqueue(path);
        CModalRunner::SetScript([name](QDialog& d) {
            auto& w = dynamic_cast<frmImport&>(d);
            // Browse takes the path queued on the prompter, and the name box is then overwritten
            // with the name asked for.
            w.cmdBrowseFile->click();
            w.txtItemName->setText(name);
            w.cmdOK->click();
            // When OK() is still false after OK is clicked, Cancel ends the dialog so that
            // ImportClassModule returns instead of staying open.
            if (!w.OK())
                w.cmdCancel->click();
            return d.result();
        });
        Central().ImportClassModule();
    }
    // Counts every row of tblItemDetails, categories and items of all parents alike. The tests
    // compare the count before and after to show that a refused command wrote nothing.
    int UserRows()
    {
        auto uc = DbEngine::Instance().OpenDatabase(UCPath(), false, true);
        auto rs =
            uc->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM tblItemDetails"), RecordsetType::Snapshot, {}, true);
        return rs->Field(0).toInt();
    }
    // One item row without its ids. The defaulted == compares every field, category included, so
    // rows filed in different categories have their category set alike before they are compared.
    struct Row
    {
        QString title;
        int type;
        bool declaration;
        QString code, description, createdBy;
        bool readOnly;
        qint32 category;
        bool operator==(const Row&) const = default;
    };
    // A user class or module by title in a category, and its children in the order they were written.
    QList<Row> Imported(const QString& title, qint32 category, qint32* id = nullptr)
    {
        auto uc = DbEngine::Instance().OpenDatabase(UCPath(), false, true);
        const QString columns = QStringLiteral("SELECT ItemID, Title, Type, Declaration, Code, Description, CreatedBy, "
                                               "ReadOnly, CategoryID FROM tblItemDetails ");
        QList<Row> rows;
        qint32 parent = -1;
        const auto read = [&](Recordset& rs) {
            rows.append({ZLSIfNull(rs.Field(1)), rs.Field(2).toInt(), YesNo(rs.Field(3)), ZLSIfNull(rs.Field(4)),
                         ZLSIfNull(rs.Field(5)), ZLSIfNull(rs.Field(6)), YesNo(rs.Field(7)), rs.Field(8).toInt()});
        };
        // Type IN (Module, Class) keeps a category or procedure with the same title from being
        // taken for the item.
        auto top = uc->OpenRecordset(columns + QStringLiteral("WHERE Title = ? AND ParentID = ? AND Type IN (?, ?)"),
                                     RecordsetType::Snapshot, {title, category, ItemType::Module, ItemType::Class});
        if (top->Eof())
            return rows;
        parent = top->Field(0).toInt();
        read(*top);
        top->MoveNext();
        // A second match is reported as a failure, but the first row is still used, so the
        // children of that first item are returned.
        if (!top->Eof())
            ADD_FAILURE() << title.toStdString() << " is there more than once";
        // Only children whose InternalCodeParent is 0 are read; the expected sizes of 5 and 4 in
        // the tests count rows under this filter.
        auto children = uc->OpenRecordset(columns + QStringLiteral("WHERE ParentID = ? AND InternalCodeParent = 0 "
                                                                   "ORDER BY ItemID"),
                                          RecordsetType::Snapshot, {parent});
        for (; !children->Eof(); children->MoveNext())
            read(*children);
        // The id is written only when the item was found, so the caller's initial 0 stays on an
        // empty result.
        if (id)
            *id = parent;
        return rows;
    }

    ScriptedPrompter prompter;
    std::unique_ptr<CDataProvider> provider;
    std::unique_ptr<frmQuarry> window;
    // Every file the tests write goes here. Two tests count its entries to show that no temporary
    // file is left behind.
    QTemporaryDir dir;
    // strings and trim start at -1 and the rest at 0 until SetUp stores the real ids.
    qint32 strings = -1, trim = -1, twice = 0, cls = 0, push = 0, mine = 0, hostileCategory = 0;
};

TEST_F(ExportImportTest, ExportToAFileWritesTheBytesTheFileButtonWrites)
{
    struct Case
    {
        const char* name;
        QString key;
        QString file;
        bool dependencies;
        QByteArray bytes; // the file's bytes: Windows-1252, CR LF
    };
    // The code as stored, with no final CR LF, so every export of Twice ends without one.
    const QByteArray twiceCode = "Public Function Twice(x)\r\n  Twice = x * Rate\r\nEnd Function";
    const QByteArray header = "VERSION 1.0 CLASS\r\nBEGIN\r\nMultiUse = -1  'True\r\nEnd\r\n"
                              "Attribute VB_Name = \"CStack\"\r\nAttribute VB_GlobalNameSpace = False\r\n"
                              "Attribute VB_Creatable = True\r\nAttribute VB_PredeclaredId = False\r\n"
                              "Attribute VB_Exposed = False\r\n"
                              "Attribute VB_Ext_KEY = \"SavedWithClassBuilder\" ,\"No\"\r\n"
                              "Attribute VB_Ext_KEY = \"Top_Level\" ,\"Yes\"\r\n";
    // Without dependencies a procedure file starts with an empty line where the declarations would
    // be. A .cls file gets the class header first, and a .CLS file gets none. Class exports end
    // with CR LF CR LF after the member.
    const Case cases[] = {
        {"a procedure alone: an empty line where the declarations would be", MakeKey(twice, false),
         QStringLiteral("Twice.bas"), false, "\r\n" + twiceCode},
        {"with its declarations, in Windows-1252", MakeKey(twice, false), QStringLiteral("Twice with deps.txt"), true,
         "Private Const Rate = 2 ' Gr\xf6\xdf"
         "e\r\n" +
             twiceCode},
        {"a class to .cls: the class header first", MakeKey(cls, false), QStringLiteral("CStack.cls"), true,
         header + "\r\nPublic Sub Push(v)\r\nEnd Sub\r\n\r\n"},
        {"a file name with quotes, %, *, ;, -- and letters beyond ASCII", MakeKey(cls, false),
         QStringLiteral("Odd \"q\" 50% *;-- Größe.cls"), true, header + "\r\nPublic Sub Push(v)\r\nEnd Sub\r\n\r\n"},
        {"a class to .CLS: no header, as the window", MakeKey(cls, false), QStringLiteral("CStack.CLS"), true,
         "\r\nPublic Sub Push(v)\r\nEnd Sub\r\n\r\n"},
        {"a built-in procedure by path", QStringLiteral("Strings/modStrings/TrimNulls"), QStringLiteral("t.bas"), false,
         "\r\nPublic Function TrimNulls(s As String) As String\r\nEnd Function"},
    };
    // One window serves every case; each WindowFile call selects its own item.
    OpenWindow();
    for (const Case& c : cases) {
        const QString cliPath = dir.filePath(QStringLiteral("cli ") + c.file);
        QStringList args{QStringLiteral("export"), c.key, QStringLiteral("--to"), cliPath};
        if (c.dependencies)
            args << QStringLiteral("--with-dependencies");
        const Ran r = Quarry(args);
        EXPECT_EQ(r.status, 0) << c.name << "\n" << Describe(r);
        // With --to, nothing goes to standard output.
        EXPECT_EQ(r.out, QString()) << c.name;
        EXPECT_EQ(ReadAll(cliPath), c.bytes) << c.name;
        // Only the by-path key starts with 'S' in this table.
        if (c.key.startsWith(QLatin1Char('S')))
            continue; // the window is driven by key
        const QString windowPath = dir.filePath(QStringLiteral("window ") + c.file);
        // The window writes its own copy of the same file name, and the two are compared byte for
        // byte.
        WindowFile(c.key, windowPath, c.dependencies);
        EXPECT_EQ(ReadAll(windowPath), ReadAll(cliPath)) << c.name;
    }
    // 6 command-line files plus 5 window files (the by-path case has none) make 11. Hidden files
    // are listed too, so a left-over dot file would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 11) << "no temporary file is left";
}

TEST_F(ExportImportTest, AnExportThatCannotBeWrittenIsRefusedAndLeavesTheOldFile)
{
    {
        // Twice's code is given a Cyrillic letter that Windows-1252 cannot hold. The scope closes
        // the library before the command runs.
        auto uc = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        uc->Execute(QStringLiteral("UPDATE tblItemDetails SET Code = ? WHERE ItemID = ?"),
                    {QStringLiteral("Sub Twice()\r\n  x = \"Щ\"\r\nEnd Sub"), twice});
    }
    const QString key = MakeKey(twice, false);
    const QString old = dir.filePath(QStringLiteral("old.bas"));
    // old.bas holds known text, and the unencodable export targets it, so a failed export must not
    // truncate or replace it.
    WriteFile(old, "old text");
    struct Case
    {
        const char* name;
        QString key;
        QString to;
        QString says;
    };
    // The second and third cases export Push, whose text encodes, so only the path can fail: a
    // missing folder, or a folder where the file should be.
    const Case cases[] = {
        {"a character Windows-1252 cannot hold", key, old, QStringLiteral("(Windows-1252): Щ")},
        {"a folder that does not exist", MakeKey(push, false), dir.filePath(QStringLiteral("none/x.bas")),
         QStringLiteral("does not exist")},
        {"a folder in the file's place", MakeKey(push, false), dir.path(), QStringLiteral("Unable to write the file")},
    };
    for (const Case& c : cases) {
        const Ran r = Quarry({QStringLiteral("export"), c.key, QStringLiteral("--to"), c.to});
        // Each refused write exits with status 4 and names both the cause and the target path in
        // native form.
        EXPECT_EQ(r.status, 4) << c.name << "\n" << Describe(r);
        EXPECT_TRUE(r.err.contains(c.says)) << c.name << "\n" << Describe(r);
        EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(c.to))) << c.name << "\n" << Describe(r);
    }
    EXPECT_EQ(ReadAll(old), QByteArray("old text"));
    // --to with no path is an argument error: status 2 and the usage line.
    const Ran missing = Quarry({QStringLiteral("export"), key, QStringLiteral("--to")});
    EXPECT_EQ(missing.status, 2) << Describe(missing);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("usage: quarry export"))) << Describe(missing);

    // With --replace-unencodable the Cyrillic letter is written as "?". The leading CR LF is the
    // empty declarations line, as in the first test.
    const Ran replaced =
        Quarry({QStringLiteral("export"), key, QStringLiteral("--to"), old, QStringLiteral("--replace-unencodable")});
    EXPECT_EQ(replaced.status, 0) << Describe(replaced);
    EXPECT_EQ(ReadAll(old), QByteArray("\r\nSub Twice()\r\n  x = \"?\"\r\nEnd Sub"));
    // Only old.bas remains: neither the missing folder nor any temporary file was created.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.bas")});
}

TEST_F(ExportImportTest, ExportWithDependenciesIsTheClipboardTextOfTheExportWindow)
{
    OpenWindow();
    // The built-in TrimNulls key is made with the second argument true, unlike the two user items.
    const QString keys[] = {MakeKey(twice, false), MakeKey(cls, false), MakeKey(trim, true)};
    for (const QString& key : keys) {
        // The window runs first; an empty clipboard stops the test, since comparing with empty
        // text would prove nothing.
        const QString copied = WindowClipboard(key);
        ASSERT_FALSE(copied.isEmpty()) << key.toStdString();
        // --crlf asks for CR LF line ends on standard output, to match the clipboard text.
        const Ran r =
            Quarry({QStringLiteral("export"), key, QStringLiteral("--with-dependencies"), QStringLiteral("--crlf")});
        EXPECT_EQ(r.status, 0) << Describe(r);
        // The terminal gets a final line end when the text has none.
        EXPECT_EQ(r.out, copied.endsWith(QLatin1Char('\n')) ? copied : copied + CRLF) << key.toStdString();
    }
    // A fresh clipboard copy of Twice must open with its declarations, not with the procedure.
    EXPECT_TRUE(WindowClipboard(MakeKey(twice, false)).startsWith(QStringLiteral("Private Const Rate")))
        << "the declarations come first";
}

TEST_F(ExportImportTest, ImportMakesTheRowsTheImportCommandMakes)
{
    // Stored as the number -1. Every imported row is later checked to be read-only.
    CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("SaveReadOnly"), -1,
                            CRegistry::KindNumber);
    const QString bas = dir.filePath(QStringLiteral("modText.bas"));
    const QString clsFile = dir.filePath(QStringLiteral("CValue.cls"));
    WriteFile(bas, ModuleSource);
    WriteFile(clsFile, ClassSource);
    // Two files in one command, into the category named Mine.
    const Ran r =
        Quarry({QStringLiteral("import"), bas, clsFile, QStringLiteral("--category"), QStringLiteral("Mine")});
    ASSERT_EQ(r.status, 0) << Describe(r);
    EXPECT_TRUE(r.err.contains(QStringLiteral("CValue.cls: The item you are importing contains non-code data")))
        << "a class's attributes are not kept, and nobody can be asked\n"
        << Describe(r);
    // The module has no attributes beyond its name, so nothing is said about it.
    EXPECT_FALSE(r.err.contains(QStringLiteral("modText.bas"))) << Describe(r);
    qint32 modID = 0, clsID = 0;
    const QList<Row> cliModule = Imported(QStringLiteral("modText"), mine, &modID);
    const QList<Row> cliClass = Imported(QStringLiteral("CValue"), mine, &clsID);
    // One tab-separated line per file: key, type, category, title and item count. The count leaves
    // out the top row, so 4 items is the 5 rows of modText and 3 items is the 4 rows of CValue.
    EXPECT_EQ(r.out, MakeKey(modID, false) + QStringLiteral("\tModule\tMine\tmodText\t4 items\n") +
                         MakeKey(clsID, false) + QStringLiteral("\tClass\tMine\tCValue\t3 items\n"));

    // The window would ask about the class's attributes; the command line cannot, so it imports them as if told to.
    CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("WarnOnImport"), 0,
                            CRegistry::KindNumber);
    OpenWindow();
    // The window imports into the second category because Mine already holds modText and CValue
    // from the command line, and an import of a name already there is refused.
    WindowImport(bas, QStringLiteral("modText"), hostileCategory);
    WindowImport(clsFile, QStringLiteral("CValue"), hostileCategory);
    // No message was shown: with WarnOnImport at 0 the window does not ask about the class's
    // attributes.
    EXPECT_TRUE(prompter.messages.isEmpty());
    QList<Row> windowModule = Imported(QStringLiteral("modText"), hostileCategory);
    QList<Row> windowClass = Imported(QStringLiteral("CValue"), hostileCategory);
    ASSERT_EQ(cliModule.size(), 5);
    ASSERT_EQ(cliClass.size(), 4);
    // The window's rows are moved to Mine only in memory, so that == compares everything else.
    for (QList<Row>* rows : {&windowModule, &windowClass}) {
        for (Row& row : *rows)
            row.category = mine;
    }
    EXPECT_EQ(cliModule, windowModule);
    EXPECT_EQ(cliClass, windowClass);
    // A look at the rows themselves, so that both being wrong alike shows too.
    EXPECT_EQ(cliModule.at(1).title, QStringLiteral("(Declarations)"));
    EXPECT_EQ(cliModule.at(2).title, QStringLiteral("Both"));
    // The first line of Clear's description is its name, and a line starting "n - " stands for its
    // parameter n.
    EXPECT_EQ(cliModule.at(3).description.section(CRLF, 0, 0), QStringLiteral("Clear"));
    EXPECT_TRUE(cliModule.at(3).description.contains(QStringLiteral("n - ")));
    EXPECT_EQ(cliClass.at(3).type, ItemType::Property);
    EXPECT_TRUE(cliClass.at(3).code.contains(QStringLiteral("Property Let Value")));
    for (const Row& row : cliModule + cliClass) {
        EXPECT_EQ(row.createdBy, QStringLiteral("Ann"));
        EXPECT_TRUE(row.readOnly) << "the options say items are saved read-only";
    }
    // The library must still pass check after both routes have written to it.
    const Ran check = Quarry({QStringLiteral("check")});
    EXPECT_EQ(check.status, 0) << Describe(check);
}

TEST_F(ExportImportTest, AnImportThatCannotBeDoneSaysWhyAndWritesNothing)
{
    const QString bas = dir.filePath(QStringLiteral("modText.bas"));
    WriteFile(bas, ModuleSource);
    const QString binary = dir.filePath(QStringLiteral("modBin.bas"));
    // The length is given explicitly because the bytes include NULs; the const char* constructor
    // alone would stop at the first one and give an empty array.
    WriteFile(binary, QByteArray("\x00\x01\x02\x03MZ\x00\x00", 8));
    const QString cat = QStringLiteral("--category");
    const QString im = QStringLiteral("import");
    // Something already there under the name.
    ASSERT_EQ(
        Quarry({im, bas, cat, QStringLiteral("Mine"), QStringLiteral("--name"), QStringLiteral("modTaken")}).status, 0);
    const int before = UserRows();
    struct Case
    {
        const char* name;
        QStringList args;
        int status;
        QString says;
    };
    // Argument errors found before any file is read exit with 2, and failures met while importing
    // exit with 4. An empty expected text matches any message, since contains(QString()) is true.
    const Case cases[] = {
        {"no category", {im, bas}, 2, QStringLiteral("--category NAME is needed")},
        {"an unknown category", {im, bas, cat, QStringLiteral("Nowhere")}, 2, QStringLiteral("no category")},
        {"neither module nor class",
         {im, bas, cat, QStringLiteral("Mine"), QStringLiteral("--as"), QStringLiteral("form")},
         2,
         QStringLiteral("--as takes module or class")},
        {"one name for two files",
         {im, bas, bas, cat, QStringLiteral("Mine"), QStringLiteral("--name"), QStringLiteral("x")},
         2,
         QStringLiteral("give one file")},
        {"a name already taken there",
         {im, bas, cat, QStringLiteral("Mine"), QStringLiteral("--name"), QStringLiteral("modTaken")},
         4,
         QStringLiteral("already exists")},
        {"an empty name",
         {im, bas, cat, QStringLiteral("Mine"), QStringLiteral("--name"), QStringLiteral("  ")},
         4,
         QString()},
        {"a file that is not there",
         {im, dir.filePath(QStringLiteral("none.bas")), cat, QStringLiteral("Mine")},
         4,
         QStringLiteral("does not exist")},
        {"a file that is not source", {im, binary, cat, QStringLiteral("Mine")}, 4, QString()},
    };
    for (const Case& c : cases) {
        const Ran r = Quarry(c.args);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << Describe(r);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("quarry import: "))) << c.name << "\n" << Describe(r);
        EXPECT_TRUE(r.err.contains(c.says)) << c.name << "\n" << Describe(r);
        EXPECT_EQ(r.out, QString()) << c.name;
        EXPECT_EQ(UserRows(), before) << c.name;
    }

    // A good file beside a bad one goes in; the status tells of the bad one.
    const Ran mixed = Quarry({im, binary, bas, cat, QStringLiteral("Mine")});
    EXPECT_EQ(mixed.status, 4) << Describe(mixed);
    EXPECT_TRUE(mixed.err.contains(QStringLiteral("modBin.bas"))) << Describe(mixed);
    EXPECT_EQ(Imported(QStringLiteral("modText"), mine).size(), 5);

    // Without a user name nothing is asked and nothing written.
    CRegistry().DeleteValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"));
    // Counted after the mixed import, which added modText's rows.
    const int withText = UserRows();
    // The name "a" is free, so a missing user name is the only reason to refuse.
    const Ran nameless = Quarry({im, bas, cat, QStringLiteral("Mine"), QStringLiteral("--name"), QStringLiteral("a")});
    EXPECT_EQ(nameless.status, 4) << Describe(nameless);
    EXPECT_TRUE(nameless.err.contains(QStringLiteral("no user name is set"))) << Describe(nameless);
    EXPECT_EQ(UserRows(), withText);
    SetOption(QStringLiteral("UserName"), QStringLiteral("Ann"));

    // A read-only user library is refused with the window's message.
    QFile::setPermissions(UCPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // The name "b" is free, so the read-only file is the only reason to refuse.
    const Ran readOnly = Quarry({im, bas, cat, QStringLiteral("Mine"), QStringLiteral("--name"), QStringLiteral("b")});
    QFile::setPermissions(UCPath(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(readOnly.status, 4) << Describe(readOnly);
    EXPECT_TRUE(readOnly.err.contains(QStringLiteral("The User Code cannot be changed: the file is read-only.")))
        << Describe(readOnly);
    EXPECT_TRUE(readOnly.err.contains(QDir::toNativeSeparators(UCPath()))) << Describe(readOnly);
    EXPECT_EQ(UserRows(), withText);
}

TEST_F(ExportImportTest, HostileTextInImportArgumentsIsTakenExactly)
{
    const QString odd = dir.filePath(QStringLiteral("mod \"q\" 50% *;-- Größe.bas"));
    WriteFile(odd, ModuleSource);
    const QString dash = dir.filePath(QStringLiteral("--dash.cls"));
    WriteFile(dash, ClassSource);
    const QString hostileCategoryName = QStringLiteral("Q'; DROP TABLE tblItemDetails; -- 100% ä");
    struct Case
    {
        const char* name;
        QStringList args;
        QString title;
        qint32 category;
        int type;
    };
    // Case one takes its title from the file's base name. Case two turns a .bas file into a class
    // with --as and puts the file after the options. Case three uses --category= and a "--" so
    // that a file name starting with dashes is read as a file, not an option.
    const Case cases[] = {
        {"a name from a file named with quotes, %, *, ; and --",
         {QStringLiteral("import"), odd, QStringLiteral("--category"), QStringLiteral("Mine")},
         QStringLiteral("mod \"q\" 50% *;-- Größe"),
         mine,
         ItemType::Module},
        {"a name given with all of them, into a category named as SQL",
         {QStringLiteral("import"), QStringLiteral("--category"), hostileCategoryName, QStringLiteral("--name"),
          HostileTitle, QStringLiteral("--as"), QStringLiteral("class"), odd},
         HostileTitle,
         hostileCategory,
         ItemType::Class},
        {"a file that looks like an option, after --",
         {QStringLiteral("import"), QStringLiteral("--category=Mine"), QStringLiteral("--"), dash},
         QStringLiteral("--dash"),
         mine,
         ItemType::Class},
    };
    for (const Case& c : cases) {
        const Ran r = Quarry(c.args);
        EXPECT_EQ(r.status, 0) << c.name << "\n" << Describe(r);
        const QList<Row> rows = Imported(c.title, c.category);
        ASSERT_FALSE(rows.isEmpty()) << c.name << "\n" << Describe(r);
        EXPECT_EQ(rows.first().type, c.type) << c.name;
        // The title must come back exactly, between tabs, in the command's output line.
        EXPECT_TRUE(r.out.contains(QLatin1Char('\t') + c.title + QLatin1Char('\t'))) << c.name << "\n" << Describe(r);
    }
    const Ran check = Quarry({QStringLiteral("check")});
    EXPECT_EQ(check.status, 0) << Describe(check);
}

// Two imports at once on one user library, round after round: every module reported imported is there once with all
// its procedures; one reported refused (other writers kept the library too long) is not there at all; the library
// checks clean.
TEST_F(ExportImportTest, TwoImportsAtOnceLoseNothingAndDoubleNothing)
{
    constexpr int Rounds = 4;
    constexpr int FilesEach = 3;
    QStringList imported;
    QStringList refused;
    for (int round = 0; round < Rounds; ++round) {
        QStringList files[2];
        for (int side = 0; side < 2; ++side) {
            for (int k = 0; k < FilesEach; ++k) {
                // Names like modA_0_0 and modB_3_2 are unique across sides and rounds (2 × 4 × 3 =
                // 24 files), so the two processes share only the library, never a name.
                const QString name = QStringLiteral("mod%1_%2_%3").arg(QLatin1Char('A' + side)).arg(round).arg(k);
                files[side] << dir.filePath(name + QStringLiteral(".bas"));
                WriteFile(files[side].last(), ModuleSource);
            }
        }
        // Both processes are started before either is waited on, so their imports overlap.
        QProcess a, b;
        StartQuarry(a, QStringList{QStringLiteral("import"), QStringLiteral("--category"), QStringLiteral("Mine")} +
                           files[0]);
        StartQuarry(b, QStringList{QStringLiteral("import"), QStringLiteral("--category"), QStringLiteral("Mine")} +
                           files[1]);
        const Ran ran[2] = {Finish(a), Finish(b)};
        for (int side = 0; side < 2; ++side) {
            const Ran& r = ran[side];
            EXPECT_TRUE(r.status == 0 || r.status == 4) << Describe(r);
            for (const QString& file : std::as_const(files[side])) {
                const QString name = QFileInfo(file).completeBaseName();
                const bool in = r.out.contains(QLatin1Char('\t') + name + QLatin1Char('\t'));
                // A refused file is reported by its native path followed by ": ".
                const bool out = r.err.contains(QDir::toNativeSeparators(file) + QStringLiteral(": "));
                // Every file must be reported exactly once, either imported on standard output or
                // refused on standard error.
                EXPECT_NE(in, out) << name.toStdString() << " must be reported imported or refused\n" << Describe(r);
                (in ? imported : refused) << name;
            }
            // Status 0 is allowed only when no file was refused.
            EXPECT_EQ(r.status == 0, !r.err.contains(QStringLiteral(".bas: "))) << Describe(r);
        }
    }
    ASSERT_FALSE(imported.isEmpty());
    // At most half of the files may be refused.
    EXPECT_LE(refused.size(), imported.size()) << "most imports go through";
    const QList<Row> model = Imported(imported.first(), mine);
    ASSERT_EQ(model.size(), 5);
    for (const QString& name : std::as_const(imported)) {
        QList<Row> rows = Imported(name, mine);
        ASSERT_EQ(rows.size(), model.size()) << name.toStdString();
        // Titles differ by file, so the first row's title is copied from the model before
        // comparing; every other field and every child row must match.
        rows.first().title = model.first().title;
        EXPECT_EQ(rows, model) << name.toStdString();
    }
    for (const QString& name : std::as_const(refused))
        EXPECT_TRUE(Imported(name, mine).isEmpty()) << name.toStdString() << " was refused, yet is there";
    const Ran check = Quarry({QStringLiteral("check")});
    EXPECT_EQ(check.status, 0) << Describe(check);
}

// A command never stores the logon name as the user's name: the window's first run still asks for it, and an import
// still refuses.
TEST_F(ExportImportTest, ACommandLeavesAnUnsetUserNameUnset)
{
    CRegistry().DeleteValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"));
    const QString bas = dir.filePath(QStringLiteral("modText.bas"));
    WriteFile(bas, ModuleSource);
    // Each command runs with no user name set, then an import must still be refused, which shows
    // the command did not store one.
    for (const QString& command : {QStringLiteral("list"), QStringLiteral("check")}) {
        const Ran r = Quarry({command});
        EXPECT_EQ(r.status, 0) << Describe(r);
        const Ran import =
            Quarry({QStringLiteral("import"), bas, QStringLiteral("--category"), QStringLiteral("Mine")});
        EXPECT_EQ(import.status, 4) << "after " << command.toStdString() << "\n" << Describe(import);
        EXPECT_TRUE(import.err.contains(QStringLiteral("no user name is set"))) << Describe(import);
    }
}

// Two imports of the same files at once: each module goes in once; the other import is told the name is taken.
TEST_F(ExportImportTest, TheSameFileImportedTwiceAtOnceGoesInOnce)
{
    constexpr int Rounds = 6;
    for (int round = 0; round < Rounds; ++round) {
        const QString name = QStringLiteral("modSame%1").arg(round);
        const QString file = dir.filePath(name + QStringLiteral(".bas"));
        WriteFile(file, ModuleSource);
        const QStringList args{QStringLiteral("import"), QStringLiteral("--category"), QStringLiteral("Mine"), file};
        QProcess a, b;
        StartQuarry(a, args);
        StartQuarry(b, args);
        const Ran ran[2] = {Finish(a), Finish(b)};
        int in = 0;
        for (const Ran& r : ran) {
            // Each run either imports (0) or is refused (4); a crash or usage error fails here.
            EXPECT_TRUE(r.status == 0 || r.status == 4) << Describe(r);
            in += r.status == 0 ? 1 : 0;
        }
        // Both runs may be refused, but no more than one may succeed.
        EXPECT_LE(in, 1) << name.toStdString() << "\n" << Describe(ran[0]) << "\n" << Describe(ran[1]);
        // The module is there with its 5 rows only when one run succeeded, and not at all
        // otherwise.
        EXPECT_EQ(Imported(name, mine).size(), in == 1 ? 5 : 0) << name.toStdString();
    }
}

// The window's Import, when another user files a module of the same name between the dialog's check and the write:
// it says the name is taken and writes nothing, as the command line does.
TEST_F(ExportImportTest, TheWindowsImportRacedByAnotherUserWritesNothing)
{
    const QString bas = dir.filePath(QStringLiteral("modText.bas"));
    WriteFile(bas, ModuleSource);
    OpenWindow();
    Central().SyncToCategoryKey(MakeKey(mine, false), true);
    prompter.files.enqueue(bas);
    // The lambda runs while the dialog is open. After OK has passed the dialog's own name check, a
    // second process imports the same module into Mine, and only then does the dialog return and
    // the window try to write.
    CModalRunner::SetScript([this, bas](QDialog& d) {
        auto& w = dynamic_cast<frmImport&>(d);
        w.cmdBrowseFile->click();
        w.cmdOK->click();
        EXPECT_TRUE(w.OK());
        // Another user, meanwhile.
        const Ran other = Quarry({QStringLiteral("import"), bas, QStringLiteral("--category"), QStringLiteral("Mine")});
        EXPECT_EQ(other.status, 0) << Describe(other);
        return d.result();
    });
    // Counted before the window import, while the other process runs inside it, so the +5 below is
    // that process's module and nothing from the window.
    const int before = UserRows();
    Central().ImportClassModule();
    EXPECT_EQ(UserRows(), before + 5) << "only the other user's module and its four items";
    EXPECT_EQ(Imported(QStringLiteral("modText"), mine).size(), 5);
    // The window shows exactly one message, saying the name is taken.
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.first().text.contains(QStringLiteral("already exists")))
        << prompter.messages.first().text.toStdString();
}
