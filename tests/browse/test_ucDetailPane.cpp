/*
 * Exercises the detail pane, its rich and plain text boxes, and the details page with its
 * dependency list. While a page is hidden, the pane keeps what it is given for that page and
 * writes only the last value when the page is shown. The notes, example and details widgets are
 * not found as children until their page is shown. Text-box tests build RTF through CRTFSyntax and
 * compare the shown text, colours and fonts against CRtfReader::PlainText and the chosen settings.
 * Details tests cover label texts, header sorting, and column widths kept in the registry. They
 * also cover dependency rows read from a library through CDataProvider.
 */
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/COptions.h"
#include "app/CQuarryError.h"
#include "app/CRegistry.h"
#include "app/CResourceFile.h"
#include "browse/ucDetailInformation.h"
#include "browse/ucDetailPane.h"
#include "browse/ucDetails.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"
#include "syntax/CRTFSyntax.h"
#include "syntax/CRtfFormats.h"
#include "syntax/CRtfReader.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>

#include <functional>
#include <ostream>
#include <vector>

// gtest uses this overload when a QString expectation fails, so the value is printed as quoted
// text.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{
// Line end used when building code. The boxes report line ends in this form too, so expected texts
// such as code + CRLF + CRLF compare directly.
const QString CRLF = QStringLiteral("\r\n");

// A whole document as the pane is given it: header, a coloured body, "}".
QString Document(const QString& code, qint32 keywordColor = 0x800000)
{
    // Only the listed words are handed to the syntax as keywords. keywordColor lets a test vary
    // the keyword colour that goes into the document's header.
    CRTFSyntax syntax({QStringLiteral("Dim"), QStringLiteral("End"), QStringLiteral("Function"), QStringLiteral("If"),
                       QStringLiteral("Public"), QStringLiteral("Then")});
    syntax.SetCodeKeywordColor(keywordColor);
    return syntax.GetHeader() + syntax.GenerateBody(code) + QStringLiteral("}");
}

// The format of the first occurrence of word in the document.
QTextCharFormat FormatOf(const QTextDocument& doc, const QString& word)
{
    const QTextCursor found = doc.find(word);
    QTextCursor at(found);
    // QTextCursor::charFormat gives the format of the character before the cursor. Moving one past
    // the match start therefore reads the word's first character and not whatever precedes it.
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

// Every character format used by the text of a document.
std::vector<QTextCharFormat> Formats(const QTextDocument& doc)
{
    std::vector<QTextCharFormat> formats;
    // One entry per non-empty fragment, with duplicates kept, so a caller can check that every
    // piece of text carries a property.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().length() > 0)
                formats.push_back(it.fragment().charFormat());
    return formats;
}

QStringList Column(const QTreeWidget& list, int column)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(column);
    return texts;
}

QStringList Keys(const QTreeWidget& list)
{
    QStringList keys;
    // Reads the key stored under ucDetails::KeyRole in column 0, in display order. After a sort
    // this shows whether the keys moved with their rows.
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        keys << list.topLevelItem(i)->data(0, ucDetails::KeyRole).toString();
    return keys;
}

void ClickHeader(QTreeWidget& list, int column)
{
    QHeaderView* header = list.header();
    // Aims at the middle of the section in viewport coordinates. sectionViewportPosition already
    // allows for horizontal scrolling.
    const QPointF at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    const QPointF global = header->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    // QHeaderView reacts to the release of a click, so both the press and the release are sent to
    // the viewport.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &release);
}

// Counts the emissions of one signal for as long as it lives.
class SignalCount
{
public:
    template <typename Sender, typename Signal> SignalCount(const Sender* sender, Signal signal)
    {
        // Each emission bumps the count, whatever arguments the signal carries.
        QObject::connect(sender, signal, &m_context, [this] { ++m_count; });
    }
    int count() const { return m_count; }

private:
    // Context object of the connection. It is destroyed with the counter, which drops the
    // connection so the lambda never runs on a dead this.
    QObject m_context;
    int m_count = 0;
};

// Settings in a folder of their own, an options cache that belongs to it, and a prompter that would record any
// error a slot ran into.
class PaneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Options are reset before the sandbox is made, so no value cached from an earlier test
        // survives into this test's settings.
        COptions::Reset();
        m_settings = std::make_unique<SettingsSandbox>();
        // Any request for the user name is answered with a fixed name instead of a prompt.
        COptions::SetUserNameAsker([](const QString&) { return QStringLiteral("Tester"); });
    }

    void TearDown() override
    {
        // Fails the test if a slot reported an error through the prompter, and prints the first
        // message.
        EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.value(0).text.toStdString();
        // Teardown undoes SetUp in reverse: options, then the asker, then the settings folder.
        COptions::Reset();
        COptions::SetUserNameAsker(nullptr);
        m_settings.reset();
    }

    ScriptedPrompter prompter;
    std::unique_ptr<SettingsSandbox> m_settings;
};
} // namespace

// --- Pending values ---------------------------------------------------------------------------------------------

struct PendingCase
{
    // give hands a value to the pane and box returns the box that should show it. rich says
    // whether the value is an RTF document built by Document or plain text.
    const char* name;
    int page;
    std::function<void(ucDetailPane&, const QString&)> give;
    std::function<ucDetailInformation*(ucDetailPane&)> box;
    bool rich;
};

void PrintTo(const PendingCase& c, std::ostream* os)
{
    *os << c.name;
}

class DetailPanePending : public PaneFixture, public ::testing::WithParamInterface<PendingCase>
{
};

TEST_P(DetailPanePending, WaitsForItsPageAndShowsTheLastValue)
{
    const PendingCase& c = GetParam();
    // A rich value is wrapped in a full document, so the plain text the box shows still starts
    // with the words passed in.
    const auto value = [&](const QString& text) { return c.rich ? Document(text) : text; };
    ucDetailPane pane;
    ucDetailInformation& box = *c.box(pane);
    // Moves to a page other than the one under test, so both of the next values arrive while it is
    // hidden. For Code the detour is Details; for the others it is Code.
    pane.SetView(c.page == ucDetailPane::PageCode ? ucDetailPane::PageDetails : ucDetailPane::PageCode);

    c.give(pane, value(QStringLiteral("Dim first")));
    c.give(pane, value(QStringLiteral("Dim second")));
    // Only the second value should ever reach the box, and nothing is written while the page is
    // hidden.
    EXPECT_TRUE(box.Document()->isEmpty()) << "a hidden page must not render";

    // Counting starts here, so the count covers only what showing the page writes.
    SignalCount changes(&box, &ucDetailInformation::Change);
    pane.SetView(c.page);
    EXPECT_TRUE(box.Text().startsWith(QStringLiteral("Dim second"))) << box.Text().toStdString();
    ASSERT_GT(changes.count(), 0);

    // Coming back to the page does not write the same value again.
    const int written = changes.count();
    // Leaves the page and comes back; Notes uses Example as the detour and the others use Notes.
    pane.SetView(c.page == ucDetailPane::PageNotes ? ucDetailPane::PageExample : ucDetailPane::PageNotes);
    pane.SetView(c.page);
    EXPECT_EQ(changes.count(), written);

    // While the page is on show a new value goes in at once.
    c.give(pane, value(QStringLiteral("Dim third")));
    EXPECT_TRUE(box.Text().startsWith(QStringLiteral("Dim third"))) << box.Text().toStdString();
}

// Code and Example take RTF through SetCodeRTF and SetExampleRtf, while Notes takes plain text.
// The name generator makes each instance read as its case name.
INSTANTIATE_TEST_SUITE_P(Pages, DetailPanePending,
                         ::testing::Values(PendingCase{"Code", ucDetailPane::PageCode,
                                                       [](ucDetailPane& p, const QString& v) { p.SetCodeRTF(v); },
                                                       [](ucDetailPane& p) { return p.CtlCode(); }, true},
                                           PendingCase{"Notes", ucDetailPane::PageNotes,
                                                       [](ucDetailPane& p, const QString& v) { p.SetNotes(v); },
                                                       [](ucDetailPane& p) { return p.CtlNotes(); }, false},
                                           PendingCase{"Example", ucDetailPane::PageExample,
                                                       [](ucDetailPane& p, const QString& v) { p.SetExampleRtf(v); },
                                                       [](ucDetailPane& p) { return p.CtlExample(); }, true}),
                         [](const ::testing::TestParamInfo<PendingCase>& info) {
                             return std::string(info.param.name);
                         });

using DetailPane = PaneFixture;

TEST_F(DetailPane, PlainValuesGoStraightInAndAreNotOverwrittenByAWaitingRichOne)
{
    ucDetailPane pane;
    pane.SetView(ucDetailPane::PageNotes);
    pane.SetCodeRTF(Document(QStringLiteral("Dim rich")));
    pane.SetExampleRtf(Document(QStringLiteral("Dim rich")));
    const QString code = QStringLiteral("Public Sub A()") + CRLF + QStringLiteral("    x = 1  ' keep") + CRLF +
                         QStringLiteral("End Sub");
    // SetCode and SetExample go into the boxes at once even though the notes page is showing. The
    // RTF given earlier for those pages must not replace them when the pages are shown next.
    pane.SetCode(code);
    pane.SetExample(QStringLiteral("A"));
    EXPECT_EQ(pane.Code(), code);
    EXPECT_EQ(pane.Example(), QStringLiteral("A"));

    pane.SetView(ucDetailPane::PageCode);
    pane.SetView(ucDetailPane::PageExample);
    EXPECT_EQ(pane.Code(), code);
    EXPECT_EQ(pane.Example(), QStringLiteral("A"));
}

TEST_F(DetailPane, ReadingNotesWritesTheWaitingNotesFirst)
{
    ucDetailPane pane;
    pane.SetView(ucDetailPane::PageCode);
    const QString notes = QStringLiteral("Line one") + CRLF + QStringLiteral("Line two");
    pane.SetNotes(notes);
    // Reading Notes() while they are still waiting writes them into the box first. It does this
    // without switching to the notes page.
    EXPECT_EQ(pane.Notes(), notes);
    EXPECT_EQ(pane.View(), ucDetailPane::PageCode);
}

TEST_F(DetailPane, SelectAllOfAHiddenPageSelectsItsWaitingValue)
{
    ucDetailPane pane;
    pane.SetView(ucDetailPane::PageDetails);
    const QString rtf = Document(QStringLiteral("Dim a") + CRLF + QStringLiteral("Dim b") + CRLF);
    pane.SetCodeRTF(rtf);
    // Select-all on a hidden page first writes the waiting RTF. The selection therefore spans its
    // plain text from position 0.
    pane.CodeSelectAll();
    EXPECT_EQ(pane.CtlCode()->SelText(), CRtfReader::PlainText(rtf));
    EXPECT_EQ(pane.CtlCode()->SelStart(), 0);

    pane.SetNotes(QStringLiteral("some notes"));
    pane.NoteSelectAll();
    EXPECT_EQ(pane.CtlNotes()->SelText(), QStringLiteral("some notes"));

    const QString example = Document(QStringLiteral("Dim ex") + CRLF);
    pane.SetExampleRtf(example);
    pane.ExampleSelectAll();
    EXPECT_EQ(pane.CtlExample()->SelText(), CRtfReader::PlainText(example));
}

TEST_F(DetailPane, PagesOtherThanTheCodeAreMadeWhenShownWithWhatTheyWereGiven)
{
    ucDetailPane pane;
    pane.resize(600, 400);
    // Shown on screen, so isVisible on the notes box can become true once its page is up.
    pane.show();
    pane.SetNotes(QStringLiteral("first notes"));
    // Only the second notes value should ever appear.
    pane.SetNotes(QStringLiteral("the notes"));
    pane.SetNotesLocked(false);
    pane.SetExampleRtf(Document(QStringLiteral("Dim x As Long")));
    pane.SetExampleLocked(false);
    pane.SetCodeBackColor(QColor(0xff, 0xfe, 0xe0));
    ucDetailPane::Facts facts;
    facts.userItem = false;
    facts.createdBy = QStringLiteral("Ann");
    facts.appliesTo = QStringLiteral("Applies to VB6");
    // Every setting from here up to SetKey arrives before the notes, example or details widgets
    // exist. Each must be kept and applied when its page is made.
    pane.SetFacts(facts);
    pane.SetKey(QStringLiteral("I1"));
    // Nothing of them is made while the code is on show.
    EXPECT_EQ(pane.findChild<ucDetailInformation*>(QStringLiteral("ucNotes")), nullptr);
    EXPECT_EQ(pane.findChild<ucDetailInformation*>(QStringLiteral("ucExample")), nullptr);
    EXPECT_EQ(pane.findChild<ucDetails*>(QStringLiteral("ucDetails")), nullptr);

    pane.SetView(ucDetailPane::PageNotes);
    auto* notes = pane.findChild<ucDetailInformation*>(QStringLiteral("ucNotes"));
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->isVisible());
    EXPECT_EQ(notes->Text(), QStringLiteral("the notes"));
    EXPECT_FALSE(notes->Locked());
    // Notes wrap at the box edge (right margin 0), while the example does not wrap and takes the
    // code back colour.
    EXPECT_EQ(notes->RightMargin(), 0);

    pane.SetView(ucDetailPane::PageExample);
    auto* example = pane.findChild<ucDetailInformation*>(QStringLiteral("ucExample"));
    ASSERT_NE(example, nullptr);
    EXPECT_EQ(example->Text().trimmed(), QStringLiteral("Dim x As Long"));
    EXPECT_FALSE(example->Locked());
    EXPECT_EQ(example->RightMargin(), ucDetailInformation::NoWrap);
    EXPECT_EQ(example->BackColor(), QColor(0xff, 0xfe, 0xe0));

    pane.SetView(ucDetailPane::PageDetails);
    auto* details = pane.findChild<ucDetails*>(QStringLiteral("ucDetails"));
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->CreatedBy().contains(QStringLiteral("Ann")));
    EXPECT_EQ(details->AppliesTo(), QStringLiteral("Applies to VB6"));
    EXPECT_FALSE(details->UserInfoEnabled());
    EXPECT_EQ(details->Key(), QStringLiteral("I1"));

    // Once made, a page takes what it is given at once, and Clear empties it.
    facts.createdBy = QStringLiteral("Bob");
    pane.SetFacts(facts);
    EXPECT_TRUE(details->CreatedBy().contains(QStringLiteral("Bob")));
    // Clear empties a page that has already been made, and the notes with it.
    pane.Clear();
    EXPECT_FALSE(details->CreatedBy().contains(QStringLiteral("Bob")));
    EXPECT_TRUE(pane.Notes().isEmpty());
}

TEST_F(DetailPane, PagesCarryTheirCaptionsAndViewNumbersThemFromOne)
{
    const CResourceFile& res = CResourceFile::Instance();
    ucDetailPane pane;
    auto* tabs = pane.findChild<QTabWidget*>(QStringLiteral("tabView"));
    ASSERT_NE(tabs, nullptr);
    // Tab order is code, notes, example and details, so a view number is the tab index plus one.
    const QStringList captions{res.strCode(), res.strNotes(), res.strExample(), res.strDetails()};
    const std::vector<QWidget*> pages{pane.CtlCode(), pane.CtlNotes(), pane.CtlExample(), pane.Details()};
    SignalCount clicks(&pane, &ucDetailPane::Click);
    // Counting down from 4 means every call names a different page from the one before, and Click
    // is expected once per call.
    for (int view = 4; view >= 1; --view) {
        pane.SetView(view);
        EXPECT_EQ(tabs->tabText(view - 1), captions.at(view - 1));
        // A page is its tab's widget, or lies in it.
        QWidget* shown = tabs->currentWidget();
        EXPECT_TRUE(shown == pages.at(view - 1) || shown->isAncestorOf(pages.at(view - 1))) << view;
        EXPECT_EQ(pane.View(), view);
    }
    EXPECT_EQ(clicks.count(), 4);

    // 0, 5 and -1 all lie outside 1 to 4. Each must throw CQuarryError with InvalidArgument and
    // leave the view at 1, where the loop ended.
    for (int wrong : {0, 5, -1}) {
        try {
            pane.SetView(wrong);
            ADD_FAILURE() << wrong;
        } catch (const CQuarryError& e) {
            EXPECT_EQ(e.Number(), QuarryErr::InvalidArgument);
        }
    }
    EXPECT_EQ(pane.View(), 1);
}

TEST_F(DetailPane, BoxesReportChangesAndDoubleClicksAsThePanesEvents)
{
    struct Wiring
    {
        // Member pointers tie each box accessor to the pane's change signal and edit signal, so
        // one loop body checks all three boxes.
        ucDetailInformation* (ucDetailPane::*box)() const;
        void (ucDetailPane::*change)();
        void (ucDetailPane::*edit)();
    };
    ucDetailPane pane;
    pane.resize(500, 300);
    pane.show();
    for (const Wiring& w :
         {Wiring{&ucDetailPane::CtlCode, &ucDetailPane::CodeChange, &ucDetailPane::EditCode},
          Wiring{&ucDetailPane::CtlNotes, &ucDetailPane::NotesChange, &ucDetailPane::EditNotes},
          Wiring{&ucDetailPane::CtlExample, &ucDetailPane::ExampleChange, &ucDetailPane::EditExample}}) {
        SignalCount codeChange(&pane, &ucDetailPane::CodeChange);
        SignalCount notesChange(&pane, &ucDetailPane::NotesChange);
        SignalCount exampleChange(&pane, &ucDetailPane::ExampleChange);
        SignalCount change(&pane, w.change);
        SignalCount edit(&pane, w.edit);
        ucDetailInformation* box = (pane.*w.box)();
        box->SetText(QStringLiteral("changed"));
        EXPECT_GT(change.count(), 0);
        // All three change signals are counted. Their sum equals the expected signal's count only
        // if no other box's signal fired as well.
        EXPECT_EQ(codeChange.count() + notesChange.count() + exampleChange.count(), change.count());

        // Mouse events of a text box land on its viewport, so the double-click goes there and must
        // raise exactly one edit signal.
        QWidget* viewport = box->TextBox()->viewport();
        const QPointF at(10, 10);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(viewport, &dbl);
        EXPECT_EQ(edit.count(), 1);
    }
}

// --- Rich and plain text -----------------------------------------------------------------------------------------

using DetailInformation = PaneFixture;

TEST_F(DetailInformation, RichTextShowsTheDocumentsTextInItsColours)
{
    // Three keyword colours are tried, so the shown colour has to follow the colour table of each
    // document.
    for (qint32 keywordColor : {0x800000, 0x0000FF, 0x00C000}) {
        ucDetailInformation box;
        const QString rtf =
            Document(QStringLiteral("If x Then") + CRLF + QStringLiteral("  ' note") + CRLF, keywordColor);
        box.SetTextRTF(rtf);
        // Text() is the plain text that CRtfReader extracts, while TextRTF() gives back the RTF
        // exactly as it was set.
        EXPECT_EQ(box.Text(), CRtfReader::PlainText(rtf));
        EXPECT_EQ(box.TextRTF(), rtf);
        EXPECT_EQ(FormatOf(*box.Document(), QStringLiteral("If")).foreground().color(),
                  QColor(CRTFSyntax::GetRedValue(keywordColor), CRTFSyntax::GetGreenValue(keywordColor),
                         CRTFSyntax::GetBlueValue(keywordColor)));
        // No RTF control word may leak into the shown text.
        EXPECT_FALSE(box.Text().contains(QStringLiteral("\\cf")));
    }
}

namespace
{
enum Kind
{
    // Used as an index into KindColors, so the order of the enumerators must match that table.
    Normal,
    Keyword,
    Identifier,
    Comment
};
// Far apart, so that a word in the wrong colour cannot pass; keywords pure red, for finding them on screen.
constexpr qint32 KindColors[] = {0x404040, 0x0000FF, 0x00A000, 0xC00000};

QColor ColorOf(Kind kind)
{
    // Splits the value with CRTFSyntax's own component getters, in the same way the syntax splits
    // the colours it writes.
    const qint32 c = KindColors[kind];
    return QColor(CRTFSyntax::GetRedValue(c), CRTFSyntax::GetGreenValue(c), CRTFSyntax::GetBlueValue(c));
}

CRTFSyntax KindSyntax()
{
    // Words outside this list, such as Go and Debug in the code test, are expected to come out in
    // the identifier colour.
    CRTFSyntax syntax({QStringLiteral("As"), QStringLiteral("Dim"), QStringLiteral("End"), QStringLiteral("Function"),
                       QStringLiteral("Long"), QStringLiteral("Print"), QStringLiteral("Public"),
                       QStringLiteral("String"), QStringLiteral("Sub")});
    // A fixed font and size, so the format test can demand them on every character.
    syntax.SetCodeFontName(QStringLiteral("DejaVu Sans Mono"));
    syntax.SetCodeFontSize(11);
    syntax.SetCodeNormalColor(KindColors[Normal]);
    syntax.SetCodeKeywordColor(KindColors[Keyword]);
    syntax.SetCodeIdentifierColor(KindColors[Identifier]);
    syntax.SetCodeCommentColor(KindColors[Comment]);
    return syntax;
}

// Empty when every character of the last whole-word match of what on show is painted in colour; else what differs.
std::string CheckPainted(const QTextDocument& doc, const QString& what, const QColor& color)
{
    // Searches backward from the end for whole, case-sensitive words. In the code test "End"
    // therefore hits the last line's keyword and not the one inside the string literal.
    const QTextCursor found =
        doc.find(what, doc.characterCount() - 1,
                 QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords | QTextDocument::FindBackward);
    if (found.isNull())
        return "not found";
    // Every character of the match is checked, so a word split across two colours fails and the
    // result names the offending offset.
    for (int pos = found.selectionStart(); pos < found.selectionEnd(); ++pos) {
        const QColor painted = CRtfFormats::FormatAt(doc, pos).foreground().color();
        if (painted != color)
            return "character " + std::to_string(pos - found.selectionStart()) + " is " + painted.name().toStdString() +
                   ", not " + color.name().toStdString();
    }
    // An empty string means pass, which is why callers compare the result with "".
    return "";
}

// Pixels of a row band of an image that are mostly the one colour component.
int Pixels(const QImage& image, const QRect& band, const std::function<bool(const QColor&)>& is)
{
    int count = 0;
    // Rows are clamped to the image, so only the part of a band that lies inside the grab is
    // counted.
    for (int y = qMax(0, band.top()); y <= qMin(image.height() - 1, band.bottom()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (is(image.pixelColor(x, y)))
                ++count;
    return count;
}
} // namespace

TEST_F(DetailInformation, CodeOnShowIsTheCodeWithEachWordInTheColourOfItsKind)
{
    // Mixes keywords, identifiers, a comment holding braces, a string literal that contains
    // keywords, a number, and a name with digits.
    const QString code = QStringLiteral("Public Sub Go()") + CRLF +
                         QStringLiteral("    Dim s As String ' a remark {x}") + CRLF +
                         QStringLiteral("    s = \"End Sub\" & x1 & 42") + CRLF + QStringLiteral("    Debug.Print s") +
                         CRLF + QStringLiteral("End Sub") + CRLF;
    CRTFSyntax syntax = KindSyntax();
    const QString rtf = syntax.GetHeader() + syntax.GenerateBody(code) + QStringLiteral("}");
    ucDetailInformation box;
    box.SetRightMargin(ucDetailInformation::NoWrap);
    box.resize(600, 400);
    box.show();
    box.SetTextRTF(rtf);

    // Exactly the code, followed by the body's two closing paragraph marks.
    EXPECT_EQ(box.Text(), code + CRLF + CRLF);
    const QTextDocument& shown = *box.TextBox()->document();
    struct Word
    {
        const char* text;
        Kind kind;
    };
    // Expected kind of each word. The quoted "End Sub" is Normal despite its keywords, and a
    // number is Normal while x1 is an identifier.
    const Word words[] = {
        {"Public", Keyword},         {"Go", Identifier},      {"Dim", Keyword},   {"String", Keyword},
        {"' a remark {x}", Comment}, {"\"End Sub\"", Normal}, {"x1", Identifier}, {"42", Normal},
        {"Debug", Identifier},       {"Print", Keyword},      {"End", Keyword},
    };
    for (const Word& w : words)
        EXPECT_EQ(CheckPainted(shown, QString::fromUtf8(w.text), ColorOf(w.kind)), "") << w.text;
    // characterCount counts the document's final paragraph separator, so it is left out. Every
    // shown character must carry the syntax's font family and point size.
    for (int pos = 0; pos < shown.characterCount() - 1; ++pos) {
        const QTextCharFormat format = CRtfFormats::FormatAt(shown, pos);
        ASSERT_EQ(format.fontFamilies().toStringList(), QStringList{syntax.CodeFontName()}) << pos;
        ASSERT_DOUBLE_EQ(format.fontPointSize(), syntax.CodeFontSize()) << pos;
    }
}

TEST_F(DetailInformation, AClassOfTwoHundredMembersIsShownToItsLastLine)
{
    // Bodies one after the other, as the class view puts them.
    CRTFSyntax syntax = KindSyntax();
    QString body;
    QString code;
    // 200 members, each with a keyword line, a remark, an assignment with numbers, and an end
    // line.
    for (int i = 1; i <= 200; ++i) {
        const QString member = QStringLiteral("Public Function Member%1() As Long").arg(i) + CRLF +
                               QStringLiteral("    ' remark %1").arg(i) + CRLF +
                               QStringLiteral("    Member%1 = %1 * 2 + 1 + 2 + 3 + 4").arg(i) + CRLF +
                               QStringLiteral("End Function") + CRLF;
        body += syntax.GenerateBody(member);
        // Each body ends in two paragraph marks, as the single-body test shows, so the expected
        // text gets two extra CRLFs per member.
        code += member + CRLF + CRLF;
    }
    const QString rtf = syntax.GetHeader() + body + QStringLiteral("}");

    ucDetailInformation box;
    box.SetRightMargin(ucDetailInformation::NoWrap);
    box.resize(600, 400);
    box.show();
    box.SetTextRTF(rtf);
    EXPECT_EQ(box.Text(), code);

    // Scrolled to the end, the last lines are in view, in their colours, on the screen.
    QScrollBar* bar = box.TextBox()->verticalScrollBar();
    // Scrolls to the bottom so that the last member is in view for the checks on screen pixels
    // below.
    bar->setValue(bar->maximum());
    const QTextDocument& shown = *box.TextBox()->document();
    EXPECT_EQ(CheckPainted(shown, QStringLiteral("End"), ColorOf(Keyword)), "");
    EXPECT_EQ(CheckPainted(shown, QStringLiteral("Function"), ColorOf(Keyword)), "");
    EXPECT_EQ(CheckPainted(shown, QStringLiteral("Member200"), ColorOf(Identifier)), "");
    EXPECT_EQ(CheckPainted(shown, QStringLiteral("4"), ColorOf(Normal)), "");
    const QTextCursor last =
        shown.find(QStringLiteral("End Function"), shown.characterCount() - 1, QTextDocument::FindBackward);
    QTextCursor lastLine(last.block());
    QTextCursor lineBefore(last.block().previous());
    // The line before the last "End Function" must be member 200's assignment. It holds an
    // identifier and numbers but no keyword, so red pixels there would mean a wrong colour.
    ASSERT_EQ(lineBefore.block().text(), QStringLiteral("    Member200 = 200 * 2 + 1 + 2 + 3 + 4"));
    const QRect lastRect = box.TextBox()->cursorRect(lastLine);
    const QRect beforeRect = box.TextBox()->cursorRect(lineBefore);
    // The last line must lie inside the viewport, or the grab would not contain it.
    ASSERT_TRUE(box.TextBox()->viewport()->rect().contains(lastRect));
    const QImage screen = box.TextBox()->viewport()->grab().toImage();
    // Loose colour tests, so anti-aliased edges still count. A pixel is red with its red above 180
    // and its green and blue below 90.
    const auto red = [](const QColor& c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
    const auto green = [](const QColor& c) { return c.green() > 110 && c.red() < 80 && c.blue() < 80; };
    EXPECT_GT(Pixels(screen, lastRect, red), 0) << "the last line's keywords are not red on the screen";
    EXPECT_GT(Pixels(screen, beforeRect, green), 0) << "the identifier before it is not green";
    EXPECT_EQ(Pixels(screen, beforeRect, red), 0) << "the line before has no keyword";

    // The copy for printing has every line's colours, whether it was ever in view or not.
    ucDetailInformation unseen;
    // A box that is never shown still colours every line in its document. Its plain text must
    // match the shown box.
    unseen.SetTextRTF(rtf);
    EXPECT_EQ(CheckPainted(*unseen.Document(), QStringLiteral("Function"), ColorOf(Keyword)), "");
    EXPECT_EQ(CheckPainted(*unseen.Document(), QStringLiteral("Member200"), ColorOf(Identifier)), "");
    EXPECT_EQ(unseen.Document()->toPlainText(), shown.toPlainText());
}

TEST_F(DetailInformation, PlainTextShowsAsGivenAndForgetsTheRichText)
{
    ucDetailInformation box;
    box.SetTextRTF(Document(QStringLiteral("Dim a")));
    // Text that looks like RTF must stay literal, and its tabs and CRLF line ends are kept as
    // given.
    const QString text = QStringLiteral("{\\rtf1 is just text here}") + CRLF + QStringLiteral("\tTabbed") + CRLF +
                         QStringLiteral("last");
    box.SetText(text);
    EXPECT_EQ(box.Text(), text);
    // Setting plain text drops the earlier RTF, so TextRTF comes back empty.
    EXPECT_TRUE(box.TextRTF().isEmpty());
}

namespace
{
// The family of a face as Qt names it, without the foundry of "Family [foundry]": the same family may come in
// several files (Type 1 and OpenType, say), and the foundry tells which.
std::string FamilyOnly(const QString& face)
{
    const qsizetype bracket = face.indexOf(QLatin1String(" ["));
    // An index of 0 or less keeps the whole name. Only a bracket that follows some family text is
    // cut.
    return (bracket > 0 ? face.left(bracket) : face).toStdString();
}
} // namespace

TEST_F(DetailInformation, CodeIsDrawnInItsFontOrInTheFaceThatStandsInForIt)
{
    struct FontCase
    {
        const char* name;
        qint32 size;
        bool rich;
    };
    // An installed face (the scripts install it), and faces of another desktop that a machine may lack.
    const FontCase cases[] = {{"DejaVu Sans Mono", 12, false},
                              {"Courier New", 10, false},
                              {"Lucida Console", 14, false},
                              {"DejaVu Sans Mono", 11, true},
                              {"Quarry Test Face That Is Nowhere", 11, true}};
    for (const FontCase& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(testing::Message() << c.name << (c.rich ? ", rich text" : ", plain text"));
        ucDetailInformation box;
        if (c.rich) {
            CRTFSyntax syntax({QStringLiteral("Dim")});
            syntax.SetCodeFontName(name);
            syntax.SetCodeFontSize(static_cast<qint16>(c.size));
            box.SetTextRTF(syntax.GetHeader() + syntax.GenerateBody(QStringLiteral("Dim a") + CRLF) +
                           QStringLiteral("}"));
        } else {
            COptions::Instance().SetCodeFontName(name);
            COptions::Instance().SetCodeFontSize(c.size);
            box.SetText(QStringLiteral("Dim a") + CRLF + QStringLiteral("Dim b"));
        }
        const std::vector<QTextCharFormat> formats = Formats(*box.Document());
        ASSERT_FALSE(formats.empty());
        // Decides which naming rule applies to this case's family.
        const bool installed = QFontDatabase::hasFamily(name);
        for (const QTextCharFormat& f : formats) {
            const QString family = f.fontFamilies().toStringList().value(0);
            // An installed face is named as it is; a missing one by the face that stands in, which Qt has.
            if (installed)
                EXPECT_EQ(family.toStdString(), c.name);
            else
                EXPECT_NE(family.toStdString(), c.name);
            // Either way the text looks as Qt would draw the font asked for, in the size asked for.
            QFont asked(name);
            asked.setPointSize(c.size);
            // QFontInfo reports the face that Qt actually resolved. Both sides go through the same
            // matching, so a substituted face must be the one Qt picks for the request.
            EXPECT_EQ(FamilyOnly(QFontInfo(f.font()).family()), FamilyOnly(QFontInfo(asked).family()));
            EXPECT_EQ(f.fontPointSize(), c.size);
        }
    }
}

TEST_F(DetailPane, NotesAreShownInTheNotesFontOfTheOptions)
{
    COptions::FontDescription font;
    font.FontName = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    font.FontSize = 17;
    font.FontItalic = -1;
    // The notes font from COptions must reach NoteFont and every fragment of the notes text, with
    // the size and italic flag set here.
    COptions::Instance().SetFontUserNotes(font);
    ucDetailPane pane;
    pane.SetView(ucDetailPane::PageNotes);
    pane.SetNotes(QStringLiteral("Written by hand") + CRLF + QStringLiteral("second line"));
    EXPECT_EQ(pane.NoteFont().pointSize(), 17);
    EXPECT_TRUE(pane.NoteFont().italic());
    for (const QTextCharFormat& f : Formats(*pane.CtlNotes()->Document())) {
        EXPECT_EQ(f.fontPointSize(), 17);
        EXPECT_TRUE(f.fontItalic());
    }
    EXPECT_TRUE(pane.CtlNotes()->Echo());
}

TEST_F(DetailPane, CodeBackColorPaintsBothCodePages)
{
    ucDetailPane pane;
    const QColor color(255, 255, 224);
    // The back colour goes to the code and example boxes only, and the notes box keeps its own.
    pane.SetCodeBackColor(color);
    EXPECT_EQ(pane.CodeBackColor(), color);
    EXPECT_EQ(pane.CtlCode()->BackColor(), color);
    EXPECT_EQ(pane.CtlExample()->BackColor(), color);
    EXPECT_NE(pane.CtlNotes()->BackColor(), color);
}

TEST_F(DetailPane, LockedBoxesRefuseTyping)
{
    ucDetailPane pane;
    pane.SetView(ucDetailPane::PageCode);
    pane.SetCode(QStringLiteral("x"));
    // Code is locked by default, so the typed "a" is refused.
    EXPECT_TRUE(pane.CodeLocked());
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(pane.CtlCode()->TextBox(), &typed);
    EXPECT_EQ(pane.Code(), QStringLiteral("x"));

    pane.SetCodeLocked(false);
    EXPECT_FALSE(pane.CodeLocked());
    QApplication::sendEvent(pane.CtlCode()->TextBox(), &typed);
    // Once unlocked the key goes in. "ax" shows that the cursor sits at position 0 after SetCode.
    EXPECT_EQ(pane.Code(), QStringLiteral("ax"));
}

// --- Copy and select ---------------------------------------------------------------------------------------------

struct CopyCase
{
    const char* name;
    int selStart; // -1: nothing selected
    int selLength;
    // Performs the copy in one of the ways under test.
    std::function<void(ucDetailInformation&)> copy;
};

void PrintTo(const CopyCase& c, std::ostream* os)
{
    *os << c.name;
}

class DetailInformationCopy : public PaneFixture, public ::testing::WithParamInterface<CopyCase>
{
};

TEST_P(DetailInformationCopy, PutsTheSelectionOrEverythingOnTheClipboardAsPlainText)
{
    const CopyCase& c = GetParam();
    ucDetailInformation box;
    const QString rtf = Document(QStringLiteral("Public Function A()") + CRLF + QStringLiteral("End Function") + CRLF);
    box.SetTextRTF(rtf);
    // "Function A()" up to and including the line end and "End".
    if (c.selStart >= 0) {
        // Start 7 skips "Public " (7 characters). Length 16 covers "Function A()" (12), the line
        // end shown as 1, and "End" (3). On the clipboard that line end comes out as CRLF.
        box.SetSelStart(c.selStart);
        box.SetSelLength(c.selLength);
    }
    // Other text is put on the clipboard first, so a copy that did nothing would fail.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    c.copy(box);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Only plain text is offered, not HTML.
    EXPECT_FALSE(data->hasHtml());
    if (c.selStart >= 0)
        EXPECT_EQ(data->text(), QStringLiteral("Function A()") + CRLF + QStringLiteral("End"));
    else
        EXPECT_EQ(data->text(), CRtfReader::PlainText(rtf));
}

static void SendKey(ucDetailInformation& box, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // Sends Key_C with the given modifiers straight to the text box, with the text a real keypress
    // would carry.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_C, modifiers, text);
    QApplication::sendEvent(box.TextBox(), &key);
}

static void TriggerMenu(ucDetailInformation& box, const char* entry)
{
    auto* menu = box.findChild<QMenu*>(QStringLiteral("mnuDetail"));
    ASSERT_NE(menu, nullptr);
    // The action is found by object name and must actually be one of the menu's actions before it
    // is triggered as a click would.
    auto* action = menu->findChild<QAction*>(QString::fromLatin1(entry));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(menu->actions().contains(action));
    action->trigger();
}

// Without a selection every way copies the whole text; with the 7/16 selection it copies just that
// part. Ctrl+Shift+C copies the same way as Ctrl+C.
static const std::vector<CopyCase> CopyCases = {
    {"CopyToClipboardAll", -1, 0, [](ucDetailInformation& b) { b.CopyToClipboard(); }},
    {"CopyToClipboardSelection", 7, 16, [](ucDetailInformation& b) { b.CopyToClipboard(); }},
    {"CtrlCAll", -1, 0, [](ucDetailInformation& b) { SendKey(b, Qt::ControlModifier, QStringLiteral("c")); }},
    {"CtrlShiftCSelection", 7, 16,
     [](ucDetailInformation& b) { SendKey(b, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("C")); }},
    {"MenuSelectCopy", 7, 16, [](ucDetailInformation& b) { b.MenuSelect(ucDetailInformation::MenuCopy); }},
    {"ContextMenuCopyAll", -1, 0, [](ucDetailInformation& b) { TriggerMenu(b, "mnuCopy"); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, DetailInformationCopy, ::testing::ValuesIn(CopyCases),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST_F(DetailInformation, CtrlCIsKeptFromTheWindowsShortcuts)
{
    ucDetailInformation box;
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_C, modifiers);
        // The event starts ignored, so only the box can accept it. An accepted ShortcutOverride
        // makes Qt deliver Ctrl+C to the box instead of to a shortcut.
        override.ignore();
        QApplication::sendEvent(box.TextBox(), &override);
        EXPECT_TRUE(override.isAccepted());
    }
    QKeyEvent other(QEvent::ShortcutOverride, Qt::Key_F5, Qt::NoModifier);
    other.ignore();
    QApplication::sendEvent(box.TextBox(), &other);
    // Keys other than C, such as F5, are left for shortcuts.
    EXPECT_FALSE(other.isAccepted());
}

TEST_F(DetailInformation, ContextMenuOffersCopyAndSelectAllFromTheStringTable)
{
    ucDetailInformation box;
    auto* menu = box.findChild<QMenu*>(QStringLiteral("mnuDetail"));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    // Exactly two entries, copy then select-all, with captions from the string table.
    EXPECT_EQ(texts, QStringList({CResourceFile::Instance().mnuCopy(), CResourceFile::Instance().mnuSelectAll()}));
}

TEST_F(DetailInformation, SelectAllSelectsTheWholeTextAndOtherMenuNumbersDoNothing)
{
    const QString text = QStringLiteral("Dim a") + CRLF + QStringLiteral("Dim b");
    for (const auto& selectAll : std::vector<std::function<void(ucDetailInformation&)>>{
             [](ucDetailInformation& b) { b.MenuSelect(ucDetailInformation::MenuSelectAll); },
             [](ucDetailInformation& b) { TriggerMenu(b, "mnuSelectAll"); },
             [](ucDetailInformation& b) { b.SelectAll(); }}) {
        ucDetailInformation box;
        box.SetText(text);
        box.SetSelStart(3);
        selectAll(box);
        EXPECT_EQ(box.SelStart(), 0);
        EXPECT_EQ(box.SelText(), text);
        EXPECT_EQ(box.SelLength(), text.size() - 1); // the line end is one character on show
    }

    ucDetailInformation box;
    box.SetText(text);
    box.SetSelStart(2);
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    // Menu numbers other than copy and select-all do nothing. The selection stays empty and the
    // clipboard keeps its text.
    for (int other : {0, 19, 22})
        box.MenuSelect(other);
    EXPECT_EQ(box.SelLength(), 0);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));
}

TEST_F(DetailInformation, SelectionIsClampedToTheText)
{
    ucDetailInformation box;
    box.SetText(QStringLiteral("abc"));
    box.SetSelStart(1);
    // A length past the end stops at the end, so "bc" is selected.
    box.SetSelLength(100);
    EXPECT_EQ(box.SelText(), QStringLiteral("bc"));
    // A negative start goes to 0 and also empties the selection.
    box.SetSelStart(-5);
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 0);
    box.SetSelLength(1);
    box.SetLocked(false);
    // With "a" selected and the box unlocked, SetSelText replaces it with "XY".
    box.SetSelText(QStringLiteral("XY"));
    EXPECT_EQ(box.Text(), QStringLiteral("XYbc"));
}

// --- Details: labels ----------------------------------------------------------------------------------------------

using Details = PaneFixture;

TEST_F(Details, AuthorLabelsJoinTheTextsOfTheStringTable)
{
    const QDateTime when(QDate(1999, 3, 9), QTime(16, 5, 7));
    struct LabelCase
    {
        std::function<void(ucDetails&)> set;
        std::function<QString(const ucDetails&)> get;
        const char* expected;
    };
    // Each label is the string-table caption followed by the value. With a time, " on " and the
    // time in month/day/year 12-hour form are added. An empty name leaves only the caption, and
    // AppliesTo has no caption.
    const std::vector<LabelCase> cases = {
        {[&](ucDetails& d) { d.SetCreatedBy(QStringLiteral("user A"), when); },
         [](const ucDetails& d) { return d.CreatedBy(); }, "Created by: user A on 03/09/1999 4:05:07 PM"},
        {[&](ucDetails& d) { d.SetModifiedBy(QStringLiteral("user A"), when); },
         [](const ucDetails& d) { return d.ModifiedBy(); }, "Modified by: user A on 03/09/1999 4:05:07 PM"},
        {[](ucDetails& d) { d.SetModifiedBy(QString()); }, [](const ucDetails& d) { return d.ModifiedBy(); },
         "Modified by: "},
        {[](ucDetails& d) { d.SetCreatedBy(QStringLiteral("Adlar")); },
         [](const ucDetails& d) { return d.CreatedBy(); }, "Created by: Adlar"},
        {[](ucDetails& d) { d.SetReadOnly(QStringLiteral("True")); }, [](const ucDetails& d) { return d.ReadOnly(); },
         "Read Only: True"},
        {[](ucDetails& d) { d.SetAppliesTo(QStringLiteral("Visual Basic 5.0, 6.0")); },
         [](const ucDetails& d) { return d.AppliesTo(); }, "Visual Basic 5.0, 6.0"},
    };
    for (const LabelCase& c : cases) {
        ucDetails details;
        c.set(details);
        EXPECT_EQ(c.get(details), QString::fromUtf8(c.expected));
    }
}

TEST_F(Details, UserInfoEnabledGreysTheAuthorLabelsOnly)
{
    ucDetails details;
    details.SetUserInfoEnabled(false);
    EXPECT_FALSE(details.UserInfoEnabled());
    for (const char* name : {"lblCreatedBy", "lblModifiedBy", "lblReadOnly"}) {
        auto* label = details.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_FALSE(label->isEnabled()) << name;
    }
    // Only the author labels are greyed; the dependency list stays enabled.
    EXPECT_TRUE(details.Dependencies()->isEnabled());
    details.SetUserInfoEnabled(true);
    EXPECT_TRUE(details.findChild<QLabel*>(QStringLiteral("lblCreatedBy"))->isEnabled());
}

TEST_F(Details, ListHasTheThreeColumnsOfTheStringTableAndKeysEntriesByI)
{
    const CResourceFile& res = CResourceFile::Instance();
    ucDetails details;
    QTreeWidget& list = *details.Dependencies();
    QStringList headers;
    for (int column = 0; column < list.columnCount(); ++column)
        headers << list.headerItem()->text(column);
    EXPECT_EQ(headers, QStringList({res.strCategory(), res.strItem(), res.strDescription()}));

    details.AddItem(QStringLiteral("Strings"), 12, QStringLiteral("modStrings.Trim"), QStringLiteral("Trims"));
    details.AddItem(QStringLiteral("ref"), 3, QString(), QString());
    // A key is "I" plus the number given, even for a row whose item and description are empty.
    EXPECT_EQ(Keys(list), QStringList({QStringLiteral("I12"), QStringLiteral("I3")}));
    EXPECT_EQ(list.topLevelItem(0)->text(2), QStringLiteral("Trims"));
}

TEST_F(Details, HeaderClicksSortByThatColumnAndASecondClickTurnsTheOrder)
{
    ucDetails details;
    details.resize(700, 300);
    details.show();
    QTreeWidget& list = *details.Dependencies();
    details.AddItem(QStringLiteral("b"), 1, QStringLiteral("Zeta"), QStringLiteral("2"));
    details.AddItem(QStringLiteral("c"), 2, QStringLiteral("Alpha"), QStringLiteral("3"));
    details.AddItem(QStringLiteral("a"), 3, QStringLiteral("Mid"), QStringLiteral("1"));
    EXPECT_EQ(Column(list, 0), QStringList({"b", "c", "a"})) << "entries keep their order until a column is chosen";

    struct Click
    {
        int column;
        QStringList firstColumn;
    };
    // Column 1 ascending, then descending on the second click. Column 2 starts ascending by
    // description "1" to "3", and column 0 ascending then descending. A new column starts
    // ascending.
    for (const Click& click : {Click{1, {"c", "a", "b"}}, Click{1, {"b", "a", "c"}}, Click{2, {"a", "b", "c"}},
                               Click{0, {"a", "b", "c"}}, Click{0, {"c", "b", "a"}}}) {
        ClickHeader(list, click.column);
        EXPECT_EQ(Column(list, 0), click.firstColumn) << "column " << click.column;
    }
    // After the last click the rows run c, b, a, so the keys are I2, I1, I3.
    EXPECT_EQ(Keys(list), QStringList({"I2", "I1", "I3"})) << "keys travel with their entries";
}

TEST_F(Details, ColumnWidthsAreRestoredWhenShownAndSavedWhenClosed)
{
    const CRegistry registry;
    const QString key = QuarryRootKey() + QStringLiteral("\\DetailsPane");
    // Columns 0 to 2 are stored as Column1 to Column3 under this key.
    registry.SetKeyValue(key, QStringLiteral("Column1"), 91, CRegistry::KindNumber);
    registry.SetKeyValue(key, QStringLiteral("Column2"), 152, CRegistry::KindNumber);
    registry.SetKeyValue(key, QStringLiteral("Column3"), 213, CRegistry::KindNumber);
    {
        ucDetails details;
        details.resize(300, 200);
        details.show();
        QTreeWidget& list = *details.Dependencies();
        // The stored widths are applied when the control is shown.
        EXPECT_EQ(list.columnWidth(0), 91);
        EXPECT_EQ(list.columnWidth(1), 152);
        EXPECT_EQ(list.columnWidth(2), 213);
        list.setColumnWidth(0, 77);
        list.setColumnWidth(2, 260);
    }
    EXPECT_EQ(registry.GetKeyValue(key, QStringLiteral("Column1")).toInt(), 77);
    EXPECT_EQ(registry.GetKeyValue(key, QStringLiteral("Column2")).toInt(), 152);
    EXPECT_EQ(registry.GetKeyValue(key, QStringLiteral("Column3")).toInt(), 260);

    ucDetails again;
    again.show();
    // A new control shown later picks up the saved widths.
    EXPECT_EQ(again.Dependencies()->columnWidth(0), 77);
    EXPECT_EQ(again.Dependencies()->columnWidth(2), 260);
}

TEST_F(Details, AControlNeverShownKeepsNoWidths)
{
    const CRegistry registry;
    {
        ucDetails details;
        // The control is never shown, so destroying it writes no width at all.
        details.Dependencies()->setColumnWidth(0, 55);
    }
    EXPECT_FALSE(registry.GetKeyValue(ucDetails::SettingsKey(), QStringLiteral("Column1")).isValid());
    EXPECT_EQ(ucDetails::SettingsKey(), QuarryRootKey() + QStringLiteral("\\DetailsPane"));
}

// --- Details: the dependency list from a library --------------------------------------------------------------------

namespace
{
class DependencyList : public LibraryFixture
{
protected:
    void SetUp() override
    {
        // Options are reset before the library is set up. The data provider is made last and
        // released first in TearDown.
        COptions::Reset();
        LibraryFixture::SetUp();
        COptions::SetUserNameAsker([](const QString&) { return QStringLiteral("Tester"); });
        dp = std::make_unique<CDataProvider>();
    }

    void TearDown() override
    {
        EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.value(0).text.toStdString();
        dp.reset();
        COptions::Reset();
        COptions::SetUserNameAsker(nullptr);
        LibraryFixture::TearDown();
    }

    QString InternalKey(const char* title) const
    {
        // Finds a built-in item by title in the internal database and makes its key. MakeKey takes
        // true for built-in items here and false for user items.
        return MakeKey(IdOf(*dp->InternalDatabase(), QString::fromLatin1(title)), true);
    }

    ScriptedPrompter prompter;
    std::unique_ptr<CDataProvider> dp;
};
} // namespace

TEST_F(DependencyList, BuiltInProcedureListsItsProceduresThenItsReferences)
{
    ucDetails details;
    details.SetDataProvider(dp.get());
    details.SetKey(InternalKey("TrimNulls"));
    const QTreeWidget& list = *details.Dependencies();
    // TrimNulls gives one procedure row and then one reference row whose item column is empty.
    // Only the reference key's "I" prefix is checked.
    EXPECT_EQ(Column(list, 0), QStringList({"Strings", "Microsoft Scripting Runtime"}));
    EXPECT_EQ(Column(list, 1), QStringList({"modStrings.CountChars", ""}));
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(Keys(list).value(0), InternalKey("CountChars"));
    EXPECT_TRUE(Keys(list).value(1).startsWith(QLatin1Char('I')));

    // A new key replaces the list.
    details.SetKey(InternalKey("CountChars"));
    // SetKey replaces the rows. CountChars has none, so the list empties.
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST_F(DependencyList, DeclarationsAndItemsOtherThanProceduresListNothing)
{
    ucDetails details;
    details.SetDataProvider(dp.get());
    for (const char* title : {"(Declarations)", "modStrings", "CBuilder", "Append", "Strings"}) {
        // TrimNulls is set first each time, so there is a non-empty list that the next key must
        // clear.
        details.SetKey(InternalKey("TrimNulls"));
        ASSERT_GT(details.Dependencies()->topLevelItemCount(), 0);
        details.SetKey(InternalKey(title));
        EXPECT_EQ(details.Dependencies()->topLevelItemCount(), 0) << title;
    }
    // A text that is no key, an empty key and an unknown user key all give no rows.
    for (const char* key : {"None", "", "U999"}) {
        details.SetKey(QString::fromLatin1(key));
        EXPECT_EQ(details.Dependencies()->topLevelItemCount(), 0) << key;
    }
}

TEST_F(DependencyList, UserProcedureListsItsModulesDeclarationsButNoBuiltInReferences)
{
    Database& uc = *dp->UserDatabase();
    const qint32 strings = IdOf(*dp->InternalDatabase(), QStringLiteral("Strings"));
    const qint32 trim = IdOf(*dp->InternalDatabase(), QStringLiteral("TrimNulls"));
    // A user module and its declarations row, which gets a description.
    const qint32 mod = AddRow(uc, ItemType::Module, QStringLiteral("modMine"), strings, true, strings, true, false);
    const qint32 decl =
        AddRow(uc, ItemType::Procedure, QStringLiteral("(Declarations)"), mod, false, strings, true, false, true, 0);
    uc.Execute(QStringLiteral("UPDATE tblItemDetails SET Description = ? WHERE ItemID = ?"),
               {QStringLiteral("Constants of modMine"), decl});
    // The same number as a built-in procedure that has a reference recorded.
    uc.Execute(QStringLiteral("INSERT INTO tblItemDetails (ItemID, Type, Title, ParentID, InternalCodeParent, "
                              "CategoryID, InternalCategory, InternalCode, Declaration, ProcType) "
                              "VALUES (?, 4, 'Mine', ?, 0, ?, -1, 0, 0, 1)"),
               {trim, mod, strings});

    ucDetails details;
    details.SetDataProvider(dp.get());
    details.SetKey(MakeKey(trim, false));
    const QTreeWidget& list = *details.Dependencies();
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("Strings"));
    EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("modMine.(Declarations)"));
    EXPECT_EQ(list.topLevelItem(0)->text(2), QStringLiteral("Constants of modMine"));
    // The declarations row is keyed "I" plus its ID in the user database.
    EXPECT_EQ(Keys(list), QStringList({QStringLiteral("I") + QString::number(decl)}));
}

TEST_F(DependencyList, PaneReadsDependenciesOnlyWhenTheDetailsPageIsShown)
{
    ucDetailPane pane;
    pane.SetDataProvider(dp.get());
    pane.SetView(ucDetailPane::PageCode);
    pane.SetKey(InternalKey("CountChars"));
    pane.SetKey(InternalKey("TrimNulls"));
    EXPECT_EQ(pane.Key(), InternalKey("TrimNulls"));
    EXPECT_EQ(pane.Details()->Dependencies()->topLevelItemCount(), 0);
    // While the code page is showing, SetKey only records the key. The details page has no key and
    // no rows yet.
    EXPECT_TRUE(pane.Details()->Key().isEmpty());

    pane.SetView(ucDetailPane::PageDetails);
    EXPECT_EQ(pane.Details()->Key(), InternalKey("TrimNulls"));
    // Showing the page hands over the last key and reads its two rows.
    EXPECT_EQ(pane.Details()->Dependencies()->topLevelItemCount(), 2);

    // While the page is on show a new key is listed at once.
    pane.SetKey(InternalKey("(Declarations)"));
    EXPECT_EQ(pane.Details()->Dependencies()->topLevelItemCount(), 0);
}

TEST_F(DependencyList, ChosenSortOrderHoldsForTheNextItem)
{
    ucDetails details;
    details.SetDataProvider(dp.get());
    details.resize(700, 300);
    details.show();
    details.SetKey(InternalKey("TrimNulls"));
    EXPECT_EQ(Column(*details.Dependencies(), 0), QStringList({"Strings", "Microsoft Scripting Runtime"}));
    // Sorting by column 0 reverses the two rows, and the order must hold when the list is read
    // again for later keys.
    ClickHeader(*details.Dependencies(), 0);
    details.SetKey(InternalKey("CountChars"));
    details.SetKey(InternalKey("TrimNulls"));
    EXPECT_EQ(Column(*details.Dependencies(), 0), QStringList({"Microsoft Scripting Runtime", "Strings"}));
}

TEST_F(DependencyList, ClearEmptiesEveryPage)
{
    ucDetailPane pane;
    pane.SetDataProvider(dp.get());
    pane.SetView(ucDetailPane::PageDetails);
    pane.SetKey(InternalKey("TrimNulls"));
    pane.SetCodeRTF(Document(QStringLiteral("Dim a")));
    pane.SetNotes(QStringLiteral("n"));
    pane.SetExampleRtf(Document(QStringLiteral("Dim e")));
    pane.SetTitle(QStringLiteral("TrimNulls"));
    pane.Details()->SetCreatedBy(QStringLiteral("Adlar"));

    // Values are given for every page while the details page is showing, so code, notes and
    // example are still waiting. Clear must drop those waiting values as well.
    pane.Clear();
    EXPECT_TRUE(pane.Key().isEmpty());
    EXPECT_TRUE(pane.Title().isEmpty());
    EXPECT_EQ(pane.Details()->Dependencies()->topLevelItemCount(), 0);
    // After Clear the label shows only its caption from the string table.
    EXPECT_EQ(pane.Details()->CreatedBy(), CResourceFile::Instance().strCreatedBy());
    for (int page : {1, 2, 3}) {
        // Each of pages 1 to 3 is shown in turn, so a waiting value that survived Clear would be
        // written and caught here.
        pane.SetView(page);
        EXPECT_TRUE(pane.CtlCode()->Text().isEmpty());
        EXPECT_TRUE(pane.CtlNotes()->Text().isEmpty());
        EXPECT_TRUE(pane.CtlExample()->Text().isEmpty());
    }
}
