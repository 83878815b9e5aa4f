/*
 * Tests how CClassView joins the member code of a class or module into plain and RTF views, and
 * how StripRTF turns RTF back into displayed text. The fixture writes a known code and RTF body
 * onto every built-in row of types 4, 6 and 7 and records both bodies by title in two hashes. It
 * then adds user rows under a built-in class and under a user class that takes the built-in
 * class's ItemID. Each test builds its expected output from those hashes in the order the children
 * should appear and compares it with the view.
 */
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "browse/CClassView.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"
#include "syntax/CRTFSyntax.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <string>

namespace
{
// Converts to std::string so that gtest failure messages print the text itself.
std::string S(const QString& s)
{
    return s.toStdString();
}
} // namespace

// The tiny built-in library with code on every member, plus user rows: additions to the built-in class CBuilder,
// and a user class that carries the same ItemID as CBuilder, so that a mix-up of the library flags shows.
class ClassViewTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        {
            // Scoped block: the handles opened here go out of scope before the CDataProvider below
            // is made.
            auto ic =
                DbEngine::Instance().OpenDatabase(ICPath(), false, false, QStringLiteral(";PWD=") + GetICDBPassword());
            // Every row of these types gets its own known body, so any built-in child's expected
            // text can be rebuilt from its title.
            auto rs =
                ic->OpenRecordset(QStringLiteral("SELECT ItemID, Title FROM tblItemDetails WHERE Type IN (4, 6, 7)"),
                                  RecordsetType::Snapshot);
            for (; !rs->Eof(); rs->MoveNext())
                SetContent(*ic, qint32(rs->Field(0).toLongLong()), rs->Field(1).toString());
        }
        dp = std::make_unique<CDataProvider>();
        Database& uc = *dp->UserDatabase();
        Database& ic = *dp->InternalDatabase();
        strings = IdOf(ic, QStringLiteral("Strings"));
        builder = IdOf(ic, QStringLiteral("CBuilder"));
        module = IdOf(ic, QStringLiteral("modStrings"));

        // ProcType would put Clear first; the user's order ignores it.
        AddUserChild(QStringLiteral("AddedLater"), builder, true, false, 3);
        AddUserChild(QStringLiteral("Clear"), builder, true, false, 0);

        // The new user class is then renumbered to CBuilder's ItemID, so only the library flag
        // passed to the view tells the two classes apart.
        const qint32 cls = AddRow(uc, ItemType::Class, QStringLiteral("CUser"), strings, true, strings, true, false);
        // The parameters bind in order: ItemID becomes builder on the row whose ItemID is cls.
        uc.Execute(QStringLiteral("UPDATE tblItemDetails SET ItemID = ? WHERE ItemID = ?"), {builder, cls});
        userClass = builder;
        // The declarations section sorts after the members by title, and still comes first.
        AddUserChild(QStringLiteral("Zulu declarations"), userClass, false, true, 5);
        AddUserChild(QStringLiteral("Alpha"), userClass, false, false, 0);
        // Beta gets no content, so the hashes hold nothing for it: its expected text is a bare
        // "\r\n\r\n" and its expected RTF is empty.
        AddUserChild(QStringLiteral("Beta"), userClass, false, false, 1, false);

        // A user class with no children, for which every builder must return an empty string.
        emptyClass = AddRow(uc, ItemType::Class, QStringLiteral("CEmpty"), strings, true, strings, true, false);
    }

    // Both bodies are keyed by title in the hashes, so each title used in the fixture must be
    // unique or the later body would replace the earlier one.
    void SetContent(Database& db, qint32 id, const QString& title)
    {
        // For the title "Alpha" this gives "' code of Alpha\r\nEnd Sub" and, on the next line,
        // "\cf3 ' code of Alpha\par \par ".
        const QString code = QStringLiteral("' code of ") + title + QStringLiteral("\r\nEnd Sub");
        const QString rtf = QStringLiteral("\\cf3 ' code of ") + title + QStringLiteral("\\par \\par ");
        db.Execute(QStringLiteral("UPDATE tblItemDetails SET Code = ?, CodeRTF = ? WHERE ItemID = ?"), {code, rtf, id});
        m_code.insert(title, code);
        m_rtf.insert(title, rtf);
    }

    // internalParent says which library holds the parent row; it is true for additions to CBuilder
    // and false for children of the user classes.
    void AddUserChild(const QString& title, qint32 parent, bool internalParent, bool declaration, int procType,
                      bool withContent = true)
    {
        Database& uc = *dp->UserDatabase();
        const qint32 id =
            AddRow(uc, ItemType::Procedure, title, parent, internalParent, strings, true, false, declaration, procType);
        if (withContent)
            SetContent(uc, id, title);
    }

    // What the view must be for children shown in this order. A child without code still ends in two line ends.
    QString ExpectedText(const QStringList& titles) const
    {
        QString text;
        for (const QString& t : titles)
            text += m_code.value(t) + QStringLiteral("\r\n\r\n");
        return text;
    }

    // No separator is added here, because each stored RTF body already ends in its own "\par \par
    // ".
    QString ExpectedRTF(const QStringList& titles) const
    {
        QString text;
        for (const QString& t : titles)
            text += m_rtf.value(t);
        return text;
    }

    ScriptedPrompter prompter;
    std::unique_ptr<CDataProvider> dp;
    qint32 strings = -1;
    qint32 builder = -1;
    qint32 module = -1;
    qint32 userClass = -1;
    qint32 emptyClass = -1;
    QHash<QString, QString> m_code;
    QHash<QString, QString> m_rtf;
};

// For every case the four single-library builders are checked first, and then the filtered builder
// under all three view filters.
TEST_F(ClassViewTest, ChildrenComeInEachLibrarysOrderForEveryViewFilter)
{
    struct Case
    {
        const char* name;
        qint32 itemID;
        bool internal;
        QStringList builtIn; // ProcType, then Title
        QStringList user;    // declarations, then Title
    };
    // The user class shares builder's ItemID, so its built-in list must stay empty, and CBuilder's
    // user list must not pick up Alpha or Beta.
    const Case cases[] = {
        {"built-in class with members the user added",
         builder,
         true,
         {QStringLiteral("Length"), QStringLiteral("Append")},
         {QStringLiteral("AddedLater"), QStringLiteral("Clear")}},
        {"built-in module",
         module,
         true,
         {QStringLiteral("(Declarations)"), QStringLiteral("CountChars"), QStringLiteral("TrimNulls")},
         {}},
        {"user class numbered like a built-in class",
         userClass,
         false,
         {},
         {QStringLiteral("Zulu declarations"), QStringLiteral("Alpha"), QStringLiteral("Beta")}},
        {"user class without children", emptyClass, false, {}, {}},
    };
    CClassView view(*dp);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Internal builders must return only built-in children and the User builders only user
        // children, even for a shared ItemID.
        EXPECT_EQ(S(view.BuildClassModuleViewTextInternal(c.itemID, c.internal)), S(ExpectedText(c.builtIn)));
        EXPECT_EQ(S(view.BuildClassModuleViewRTFInternal(c.itemID, c.internal)), S(ExpectedRTF(c.builtIn)));
        EXPECT_EQ(S(view.BuildClassModuleViewTextUser(c.itemID, c.internal)), S(ExpectedText(c.user)));
        EXPECT_EQ(S(view.BuildClassModuleViewRTFUser(c.itemID, c.internal)), S(ExpectedRTF(c.user)));
        // The expected list for a filter puts built-in children first and user children after
        // them; ViewBoth takes both lists.
        for (int filter : {CClassView::ViewInternal, CClassView::ViewUser, CClassView::ViewBoth}) {
            SCOPED_TRACE("view filter " + std::to_string(filter));
            QStringList titles;
            if (filter != CClassView::ViewUser)
                titles += c.builtIn;
            if (filter != CClassView::ViewInternal)
                titles += c.user;
            EXPECT_EQ(S(view.BuildClassModuleViewText(filter, c.itemID, c.internal)), S(ExpectedText(titles)));
            EXPECT_EQ(S(view.BuildClassModuleViewRTF(filter, c.itemID, c.internal)), S(ExpectedRTF(titles)));
        }
    }
}

// Beta adds no code but still adds two line ends to the plain view, and nothing at all to the RTF
// view.
TEST_F(ClassViewTest, AChildWithoutCodeLeavesOnlyItsLineEnds)
{
    CClassView view(*dp);
    const QString text = view.BuildClassModuleViewTextUser(userClass, false);
    // Alpha's block ends in "\r\n\r\n" and Beta adds another "\r\n\r\n", which gives four line
    // ends at the very end.
    EXPECT_TRUE(text.endsWith(QStringLiteral("' code of Alpha\r\nEnd Sub\r\n\r\n\r\n\r\n"))) << S(text);
    EXPECT_TRUE(view.BuildClassModuleViewRTFUser(userClass, false).endsWith(m_rtf.value(QStringLiteral("Alpha"))));
}

TEST_F(ClassViewTest, TheShownDocumentReadsBackAsThePlainView)
{
    // Stored bodies as the generator writes them: the coloured view of a class must display its plain view.
    CRTFSyntax syntax({QStringLiteral("Dim"), QStringLiteral("End"), QStringLiteral("Function"),
                       QStringLiteral("Public"), QStringLiteral("String"), QStringLiteral("Sub")});
    Database& uc = *dp->UserDatabase();
    // CShown gets three children; the first is flagged as its declarations section because n is 0.
    const qint32 cls = AddRow(uc, ItemType::Class, QStringLiteral("CShown"), strings, true, strings, true, false);
    // The bodies hold braces, a backslash and quotes, so the RTF escaping has to survive StripRTF.
    const QString codes[] = {
        QStringLiteral("Option Explicit\r\nPrivate mName As String"),
        QStringLiteral("Public Function Name() As String\r\n    Name = mName ' {kept}\r\nEnd Function"),
        QStringLiteral("Public Sub Clear()\r\n    mName = \"C:\\Temp\"\r\nEnd Sub")};
    int n = 0;
    for (const QString& code : codes) {
        const qint32 id = AddRow(uc, ItemType::Procedure, QStringLiteral("P%1").arg(n), cls, false, strings, true,
                                 false, n == 0, 1, code);
        // The stored RTF is what CRTFSyntax generates for the same code, so the round trip covers
        // the generator's escaping.
        uc.Execute(QStringLiteral("UPDATE tblItemDetails SET CodeRTF = ? WHERE ItemID = ?"),
                   {syntax.GenerateBody(code), id});
        ++n;
    }
    CClassView view(*dp);
    // The view's RTF is wrapped in the syntax header and a closing brace to make a complete
    // document, the way it would be displayed.
    const QString document =
        syntax.GetHeader() + view.BuildClassModuleViewRTF(CClassView::ViewBoth, cls, false) + QStringLiteral("}");
    EXPECT_EQ(S(CClassView::StripRTF(document)), S(view.BuildClassModuleViewText(CClassView::ViewBoth, cls, false)));

    // An empty class shows the header and the closing brace, which display nothing.
    const QString emptyDocument = syntax.GetHeader() +
                                  view.BuildClassModuleViewRTF(CClassView::ViewBoth, emptyClass, false) +
                                  QStringLiteral("}");
    // The empty class contributes nothing between the header and the brace.
    EXPECT_EQ(S(emptyDocument), S(syntax.GetHeader() + QStringLiteral("}")));
    EXPECT_EQ(S(CClassView::StripRTF(emptyDocument)), "");
}

TEST(StripRTFTest, ReturnsTheDisplayedText)
{
    struct Case
    {
        const char* name;
        QString rtf;
        QString plain;
    };
    const Case cases[] = {
        {"empty", QString(), QString()},
        {"text that is not rich text passes through", QStringLiteral("Call me\r\n{later}\\"),
         QStringLiteral("Call me\r\n{later}\\")},
        {"notes with escapes and paragraphs",
         QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Saved by Ann 1/2/2026\\par a\\{b\\}c\\\\d\\par }"),
         QStringLiteral("Saved by Ann 1/2/2026\r\na{b}c\\d\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(S(CClassView::StripRTF(c.rtf)), S(c.plain));
    }
}
