#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/COptions.h"
#include "app/CRegistry.h"
#include "app/CResourceFile.h"
#include "browse/frmPrint.h"
#include "browse/ucDetailInformation.h"
#include "browse/ucDetailPane.h"
#include "browse/ui/CPrintJob.h"
#include "browse/ui/PrintModule.h"
#include "platform/ui/CModalRunner.h"
#include "syntax/CRTFSyntax.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{
const QDateTime PrintedAt(QDate(2024, 3, 14), QTime(13, 5, 9));
const QString PrintedAtText = QStringLiteral("Date: 03/14/2024 1:05:09 PM");
const QString ItemTitle = QStringLiteral("Sort Routines");
const QString CRLF = QStringLiteral("\r\n");

// The text of a printed file as pdftotext lays it out, one entry per page.
QStringList PdfPages(const QString& file)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << file.toStdString() << ": "
                      << pdftotext.readAllStandardError().toStdString();
        return {};
    }
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QStringList NonEmptyLines(const QString& page)
{
    QStringList lines;
    for (const QString& line : page.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

// Words of a layout line, so that column spacing does not matter.
QString Simplified(const QString& text)
{
    return text.simplified();
}

// Numbered lines, each one recognisable wherever a page break puts it.
QString NumberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Line %1 of the notes").arg(i, 3, 10, QLatin1Char('0'));
    return lines.join(CRLF);
}

QString RichDocument(const QString& code, qint32 keywordColor, qint16 fontSize = 10)
{
    CRTFSyntax syntax({QStringLiteral("Dim"), QStringLiteral("As"), QStringLiteral("Long"), QStringLiteral("End"),
                       QStringLiteral("Sub"), QStringLiteral("Public")});
    syntax.SetCodeKeywordColor(keywordColor);
    syntax.SetCodeFontSize(fontSize);
    return syntax.GetHeader() + syntax.GenerateBody(code) + QStringLiteral("}");
}

// A word of a printed page and where it was put, in points from the top left of the page.
struct PdfWord
{
    QString text;
    QRectF box;
};

// The words of every page of a printed file, as pdftotext finds them.
QList<QList<PdfWord>> PdfWords(const QString& file)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext -bbox failed on " << file.toStdString();
        return {};
    }
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<QList<PdfWord>> pages;
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0) == QStringLiteral("<page ")) {
            pages.append(QList<PdfWord>());
        } else if (!pages.isEmpty()) {
            pages.last().append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        }
    }
    return pages;
}

// The header and footer of one page of a printed part, and how far its pages' text keeps clear of them.
QString CheckFrameIsClear(const QList<PdfWord>& words, int page)
{
    const auto date = std::find_if(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "Date:"; });
    const auto footer = std::find_if(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "Page:"; });
    if (date == words.end() || footer == words.end())
        return QStringLiteral("no header or no footer");
    const QString number = QString::number(page);
    for (const PdfWord& w : words) {
        const bool inHeader = w.box.top() < date->box.bottom();
        const bool inFooter = &w == &*footer || (w.text == number && qAbs(w.box.top() - footer->box.top()) < 0.5 &&
                                                 w.box.left() > footer->box.right());
        if (inHeader || inFooter)
            continue;
        if (w.box.bottom() > footer->box.top())
            return QStringLiteral("\"%1\" reaches down to %2 pt, the footer starts at %3 pt")
                .arg(w.text)
                .arg(w.box.bottom())
                .arg(footer->box.top());
        if (w.box.top() < date->box.bottom())
            return QStringLiteral("\"%1\" runs into the header").arg(w.text);
    }
    return QString();
}

struct Choice
{
    bool code;
    bool notes;
    bool example;
};

void Choose(frmPrint& form, const Choice& choice)
{
    // Clicked as the user would, so that the button follows.
    for (auto [box, on] : {std::pair{form.chkCode, choice.code}, std::pair{form.chkNotes, choice.notes},
                           std::pair{form.chkExample, choice.example}})
        if (box->isChecked() != on)
            box->click();
}

// Settings of their own, an options cache that belongs to them, and a prompter that records any message (an
// error in a slot would show up there too).
class PrintFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        COptions::Reset();
        m_settings = std::make_unique<SettingsSandbox>();
        COptions::SetUserNameAsker([](const QString&) { return QStringLiteral("Tester"); });
        CPrintJob::SetClock([] { return PrintedAt; });
        // Each document goes to a file of its own, numbered in the order printed.
        CPrintJob::SetPdfDestination([this] {
            files << out.filePath(QStringLiteral("document%1.pdf").arg(files.size() + 1));
            return files.last();
        });
        // A file chosen in an earlier set-up is not this test's destination.
        CPrintJob::Printer().setOutputFileName(QString());
        m_pageLayout = CPrintJob::Printer().pageLayout();
        ASSERT_TRUE(out.isValid());
    }

    void TearDown() override
    {
        EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.value(0).text.toStdString();
        CModalRunner::SetScript({});
        CPrintJob::SetPdfDestination({});
        CPrintJob::SetClock({});
        CPrintJob::Printer().setOutputFileName(QString());
        CPrintJob::Printer().setPageLayout(m_pageLayout);
        COptions::Reset();
        COptions::SetUserNameAsker(nullptr);
        m_settings.reset();
    }

    // Runs the dialog: form is shown to act, then the dialog's own result is returned. Any other dialog is a fault.
    void Script(std::function<void(frmPrint&)> act)
    {
        CModalRunner::SetScript([act = std::move(act)](QDialog& dialog) {
            auto* form = qobject_cast<frmPrint*>(&dialog);
            if (!form) {
                ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
                return int(QDialog::Rejected);
            }
            act(*form);
            return dialog.result();
        });
    }

    // Prints the pane with these choices and copies.
    void PrintWith(ucDetailPane& pane, const Choice& choice, int copies = 1)
    {
        Script([&](frmPrint& form) {
            Choose(form, choice);
            form.SetCopies(copies);
            form.cmdPrint->click();
        });
        frmPrint::PrintIt(pane);
    }

    // A pane as an item leaves it: every page has a value, none of them written yet (the details page is on show).
    void Fill(ucDetailPane& pane, const QString& code, const QString& notes, const QString& example)
    {
        pane.SetView(ucDetailPane::PageDetails);
        pane.SetTitle(ItemTitle);
        pane.SetCodeRTF(RichDocument(code, 0x800000));
        pane.SetNotes(notes);
        pane.SetExampleRtf(RichDocument(example, 0x800000));
    }

    ScriptedPrompter prompter;
    std::unique_ptr<SettingsSandbox> m_settings;
    QPageLayout m_pageLayout;
    QTemporaryDir out;
    QStringList files;
};

using PrintDialog = PrintFixture;
using Printing = PrintFixture;
} // namespace

// --- The dialog -------------------------------------------------------------------------------------------------

TEST_F(PrintDialog, EverythingIsChosenTheFirstTime)
{
    frmPrint form;
    EXPECT_TRUE(form.Code());
    EXPECT_TRUE(form.Notes());
    EXPECT_TRUE(form.Example());
    EXPECT_TRUE(form.cmdPrint->isEnabled());
    EXPECT_EQ(form.windowTitle(), CResourceFile::Instance().frmPrint());
}

TEST_F(PrintDialog, ChoicesSurviveTheNextRunWhicheverWayTheDialogCloses)
{
    const Choice choices[] = {{false, true, false}, {true, false, true}, {false, false, false}, {true, true, true}};
    const char* const ways[] = {"print", "cancel"};
    for (const Choice& choice : choices) {
        for (const char* way : ways) {
            SCOPED_TRACE(std::string(way) + " with code " + std::to_string(choice.code) + ", notes " +
                         std::to_string(choice.notes) + ", example " + std::to_string(choice.example));
            {
                frmPrint form;
                Script([&](frmPrint& f) {
                    Choose(f, choice);
                    // Print is refused while nothing is chosen; closing is the only way out then.
                    if (std::string(way) == "print" && f.cmdPrint->isEnabled())
                        f.cmdPrint->click();
                    else
                        f.cmdCancel->click();
                });
                CModalRunner::Exec(form);
            }
            // The names the choices have always been kept under.
            const QString key = QuarryRootKey() + QStringLiteral("\\FormSettings\\frmPrint");
            const CRegistry reg;
            EXPECT_EQ(reg.GetKeyValue(key, QStringLiteral("PrintCode")).toInt(), int(choice.code));
            EXPECT_EQ(reg.GetKeyValue(key, QStringLiteral("PrintNotes")).toInt(), int(choice.notes));
            EXPECT_EQ(reg.GetKeyValue(key, QStringLiteral("PrintExample")).toInt(), int(choice.example));

            COptions::Reset();
            frmPrint next;
            EXPECT_EQ(next.Code(), choice.code);
            EXPECT_EQ(next.Notes(), choice.notes);
            EXPECT_EQ(next.Example(), choice.example);
            EXPECT_EQ(next.cmdPrint->isEnabled(), choice.code || choice.notes || choice.example);
        }
    }
}

TEST_F(PrintDialog, PrintIsEnabledOnlyWhileSomethingIsChosen)
{
    frmPrint form;
    // Each step clicks one box and says whether Print may be pressed afterwards.
    const struct
    {
        QCheckBox* box;
        bool enabled;
    } steps[] = {{form.chkCode, true},    {form.chkNotes, true},  {form.chkExample, false},
                 {form.chkNotes, true},   {form.chkNotes, false}, {form.chkCode, true},
                 {form.chkExample, true}, {form.chkCode, true},   {form.chkExample, false}};
    int n = 0;
    for (const auto& step : steps) {
        step.box->click();
        EXPECT_EQ(form.cmdPrint->isEnabled(), step.enabled) << "after click " << ++n;
        EXPECT_EQ(form.IsPrintEnabled(), step.enabled) << "after click " << n;
    }
}

TEST_F(PrintDialog, CancelPrintsNothing)
{
    ucDetailPane pane;
    Fill(pane, QStringLiteral("Dim x As Long"), QStringLiteral("Some notes"), QStringLiteral("Dim y As Long"));
    Script([](frmPrint& form) { form.cmdCancel->click(); });
    frmPrint::PrintIt(pane);
    EXPECT_TRUE(files.isEmpty());
}

TEST_F(PrintDialog, DialogShowsTheItemsTitle)
{
    ucDetailPane pane;
    pane.SetTitle(ItemTitle);
    QString shown;
    Script([&](frmPrint& form) {
        shown = form.Title();
        form.cmdCancel->click();
    });
    frmPrint::PrintIt(pane);
    EXPECT_EQ(shown, ItemTitle);
}

// --- Printing ---------------------------------------------------------------------------------------------------

// Checks that a one-page-per-part file holds code, notes and example in that order, once per copy, each part on a
// page of its own under its own title.
void ExpectEveryPartOnce(const QStringList& pages, int copies)
{
    const QString parts[] = {QStringLiteral("Code"), QStringLiteral("Notes"), QStringLiteral("Example")};
    ASSERT_EQ(pages.size(), 3 * copies);
    for (int i = 0; i < pages.size(); ++i) {
        const QString& part = parts[i % 3];
        SCOPED_TRACE(part.toStdString() + " of copy " + std::to_string(i / 3 + 1));
        const QStringList lines = NonEmptyLines(pages.at(i));
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(lines.first().startsWith(PrintedAtText)) << lines.first().toStdString();
        EXPECT_TRUE(lines.first().endsWith(QStringLiteral("Quarry -- ") + part + QStringLiteral(" Sort Routines")))
            << lines.first().toStdString();
        // Each box printed its own text, though none of the pages had been on show.
        EXPECT_TRUE(pages.at(i).contains(part + QStringLiteral("Body"))) << pages.at(i).toStdString();
        for (const QString& other : parts) {
            if (other != part) {
                EXPECT_FALSE(pages.at(i).contains(other + QStringLiteral("Body")));
            }
        }
        // Each part counts its own pages.
        EXPECT_EQ(lines.last(), QStringLiteral("Page: 1"));
    }
}

TEST_F(Printing, TwoCopiesOfEveryPartGoToOneFileAskedForOnce)
{
    ucDetailPane pane;
    Fill(pane, QStringLiteral("Public Sub CodeBody()") + CRLF + QStringLiteral("End Sub"),
         QStringLiteral("NotesBody explains it."), QStringLiteral("Dim ExampleBody As Long"));
    PrintWith(pane, {true, true, true}, 2);

    ASSERT_EQ(files.size(), 1);
    ExpectEveryPartOnce(PdfPages(files.first()), 2);
    EXPECT_EQ(pane.CtlNotes()->Title(), QStringLiteral("Notes Sort Routines"));
}

TEST_F(Printing, AFileChosenInSetupHoldsEveryPartAndCopy)
{
    // The file named in set-up is the destination; nobody is asked for another.
    CPrintJob::SetPdfDestination({});
    ucDetailPane pane;
    Fill(pane, QStringLiteral("Public Sub CodeBody()") + CRLF + QStringLiteral("End Sub"),
         QStringLiteral("NotesBody explains it."), QStringLiteral("Dim ExampleBody As Long"));
    const QString chosen = out.filePath(QStringLiteral("setup.pdf"));

    bool setupShown = false;
    CModalRunner::SetScript([&](QDialog& dialog) {
        if (auto* setup = qobject_cast<QPrintDialog*>(&dialog)) {
            // The set-up dialog the user sees: two copies, to a file (no printer is needed for that).
            setupShown = true;
            auto* copies = setup->findChild<QSpinBox*>(QStringLiteral("copies"));
            auto* fileName = setup->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (!copies || !fileName) {
                ADD_FAILURE() << "the set-up dialog has no copies box or file name";
                return int(QDialog::Rejected);
            }
            copies->setValue(2);
            fileName->setText(chosen);
            setup->accept();
            return setup->result();
        }
        auto* form = qobject_cast<frmPrint*>(&dialog);
        if (!form)
            return int(QDialog::Rejected);
        Choose(*form, {true, true, true});
        form->cmdSetup->click();
        EXPECT_EQ(form->Copies(), 2);
        form->cmdPrint->click();
        return form->result();
    });
    frmPrint::PrintIt(pane);

    ASSERT_TRUE(setupShown);
    EXPECT_TRUE(prompter.pickerTitles.isEmpty());
    // The copies are in the file, not multiplied again by the printer.
    EXPECT_EQ(CPrintJob::Printer().copyCount(), 1);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("setup.pdf")});
    ExpectEveryPartOnce(PdfPages(chosen), 2);
}

TEST_F(Printing, TheBodyKeepsClearOfTheFooterOnEveryPage)
{
    QStringList code;
    for (int i = 1; i <= 300; ++i)
        code << QStringLiteral("Dim x%1 As Long ' line %1").arg(i);
    const struct
    {
        QPageSize::PageSizeId size;
        qint16 points;
    } setups[] = {{QPageSize::A4, 10}, {QPageSize::Letter, 10}, {QPageSize::A4, 9}, {QPageSize::Letter, 12}};
    for (const auto& setup : setups) {
        SCOPED_TRACE(QPageSize::name(setup.size).toStdString() + " with " + std::to_string(setup.points) + " points");
        files.clear();
        CPrintJob::Printer().setPageSize(QPageSize(setup.size));
        ucDetailPane pane;
        pane.SetTitle(ItemTitle);
        pane.SetCodeRTF(RichDocument(code.join(CRLF), 0x800000, setup.points));
        PrintWith(pane, {true, false, false});
        ASSERT_EQ(files.size(), 1);

        const QList<QList<PdfWord>> pages = PdfWords(files.first());
        ASSERT_GE(pages.size(), 3);
        for (int i = 0; i < pages.size(); ++i)
            EXPECT_EQ(CheckFrameIsClear(pages.at(i), i + 1).toStdString(), "") << "page " << i + 1;

        // Every line once, none moved onto the footer's line or lost at a page break.
        QStringList body;
        const QStringList texts = PdfPages(files.first());
        for (int i = 0; i < texts.size(); ++i) {
            QStringList lines = NonEmptyLines(texts.at(i));
            ASSERT_GE(lines.size(), 3);
            EXPECT_EQ(lines.last().toStdString(), QStringLiteral("Page: %1").arg(i + 1).toStdString());
            for (const QString& line : lines.mid(1, lines.size() - 2))
                body << Simplified(line);
        }
        EXPECT_EQ(body, code);
    }
}

TEST_F(Printing, EmptyLinesAtTheEndOfAFullPageStartNoPageOfTheirOwn)
{
    // How many lines a page holds, read off the first page of a long text.
    {
        ucDetailPane pane;
        Fill(pane, NumberedLines(200), QString(), QString());
        PrintWith(pane, {true, false, false});
        ASSERT_EQ(files.size(), 1);
    }
    const QStringList first = NonEmptyLines(PdfPages(files.first()).value(0));
    ASSERT_GE(first.size(), 4);
    const int perPage = int(first.size()) - 2;
    for (const QString& ending : {QString(CRLF), QString(CRLF + CRLF + CRLF), QStringLiteral("  ") + CRLF}) {
        SCOPED_TRACE(testing::Message() << ending.size() << " characters after the last line");
        files.clear();
        ucDetailPane pane;
        Fill(pane, NumberedLines(perPage) + ending, QString(), QString());
        PrintWith(pane, {true, false, false});
        ASSERT_EQ(files.size(), 1);
        const QStringList pages = PdfPages(files.first());
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(NonEmptyLines(pages.first()).size(), perPage + 2);
    }
    // Empty lines between lines of text keep their place, across a page break too.
    files.clear();
    ucDetailPane pane;
    Fill(pane, NumberedLines(perPage) + CRLF + CRLF + QStringLiteral("last"), QString(), QString());
    PrintWith(pane, {true, false, false});
    ASSERT_EQ(files.size(), 1);
    const QStringList pages = PdfPages(files.first());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(NonEmptyLines(pages.at(1)).contains(QStringLiteral("last")));
}

TEST_F(Printing, ALongTextRunsOverPagesThatEachCarryTheHeaderAndTheirNumber)
{
    const int count = 220;
    ucDetailPane pane;
    Fill(pane, QString(), NumberedLines(count), QString());
    PrintWith(pane, {false, true, false});

    ASSERT_EQ(files.size(), 1);
    const QStringList pages = PdfPages(files.first());
    ASSERT_GE(pages.size(), 3);
    QStringList body;
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        QStringList lines = NonEmptyLines(pages.at(i));
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(lines.first().startsWith(PrintedAtText)) << lines.first().toStdString();
        EXPECT_TRUE(lines.first().endsWith(QStringLiteral("Quarry -- Notes Sort Routines")));
        EXPECT_EQ(lines.last(), QStringLiteral("Page: %1").arg(i + 1));
        lines.removeFirst();
        lines.removeLast();
        for (const QString& line : lines)
            body << Simplified(line);
    }
    // No line is lost or printed twice where a page ends.
    EXPECT_EQ(body, NumberedLines(count).split(CRLF));
}

TEST_F(Printing, ALineWiderThanThePageWrapsInsteadOfRunningOff)
{
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words << QStringLiteral("word%1").arg(i, 2, 10, QLatin1Char('0'));
    const QString line = QStringLiteral("Dim s As Long ' ") + words.join(QLatin1Char(' '));
    ucDetailPane pane;
    Fill(pane, line, QString(), QString());
    ASSERT_EQ(pane.CtlCode()->RightMargin(), ucDetailInformation::NoWrap);
    PrintWith(pane, {true, false, false});

    ASSERT_EQ(files.size(), 1);
    const QStringList pages = PdfPages(files.first());
    ASSERT_EQ(pages.size(), 1);
    QStringList lines = NonEmptyLines(pages.first());
    lines = lines.mid(1, lines.size() - 2);
    EXPECT_GE(lines.size(), 2) << "the line was not wrapped";
    EXPECT_EQ(Simplified(lines.join(QLatin1Char(' '))), line);
}

TEST_F(Printing, RichTextKeepsItsColoursOnPaper)
{
    // Keywords in pure red (0x00BBGGRR), the rest black.
    ucDetailPane pane;
    pane.SetTitle(ItemTitle);
    QString code;
    for (int i = 0; i < 20; ++i)
        code += QStringLiteral("Public Sub Routine%1()").arg(i) + CRLF;
    pane.SetCodeRTF(RichDocument(code, 0x0000FF));
    PrintWith(pane, {true, false, false});
    ASSERT_EQ(files.size(), 1);

    const QString prefix = out.filePath(QStringLiteral("page"));
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), files.first(), prefix});
    ASSERT_TRUE(pdftoppm.waitForFinished(30000));
    const QStringList pngs = QDir(out.path()).entryList({QStringLiteral("page*.png")});
    ASSERT_EQ(pngs.size(), 1);
    const QImage image(out.filePath(pngs.first()));
    ASSERT_FALSE(image.isNull());
    int red = 0;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                ++red;
            if (c.red() < 80 && c.green() < 80 && c.blue() < 80)
                ++dark;
        }
    EXPECT_GT(red, 0) << "keywords lost their colour";
    EXPECT_GT(dark, 0) << "the rest of the text is not black";
}

TEST_F(Printing, WithoutAPrinterTheUserNamesAPdfFileOrPrintsNothing)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is set up on this machine";
    CPrintJob::SetPdfDestination({});
    ucDetailPane pane;
    Fill(pane, QStringLiteral("Dim x As Long"), QStringLiteral("NotesBody"), QStringLiteral("Dim y As Long"));

    const QString named = out.filePath(QStringLiteral("chosen"));
    prompter.files.enqueue(named);
    PrintWith(pane, {true, true, true}, 2);
    // One print, one question, one file with everything in it.
    EXPECT_EQ(prompter.pickerTitles, QStringList{CResourceFile::Instance().frmPrint()});
    // The file gets its extension when the user leaves it off.
    ASSERT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("chosen.pdf")});
    const QStringList pages = PdfPages(named + QStringLiteral(".pdf"));
    ASSERT_EQ(pages.size(), 6);
    for (int i = 0; i < pages.size(); i += 3) {
        EXPECT_TRUE(pages.at(i).contains(QStringLiteral("Dim x As Long")));
        EXPECT_TRUE(pages.at(i + 1).contains(QStringLiteral("NotesBody")));
        EXPECT_TRUE(pages.at(i + 2).contains(QStringLiteral("Dim y As Long")));
    }

    // No file name: nothing printed, nothing more asked, nothing said.
    prompter.pickerTitles.clear();
    PrintWith(pane, {true, true, true}, 2);
    EXPECT_EQ(prompter.pickerTitles.size(), 1);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("chosen.pdf")});
}

// The window part loads the print module from beside itself; a folder without it is named in the reason, and a
// module that is there gives a printer that prints.
TEST(PrintModuleLoading, FromAFolderWithoutItTheFileIsNamedAndFromTheBuildItPrints)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    QString why;
    EXPECT_EQ(PrintModule::LoadFrom(empty.path(), &why), nullptr);
    EXPECT_TRUE(why.contains(empty.path() + QStringLiteral("/libquarry_print.so"))) << why.toStdString();

    why.clear();
    const QuarryPrintModule* module = PrintModule::LoadFrom(QStringLiteral(QUARRY_BINARY_DIR), &why);
    ASSERT_NE(module, nullptr) << why.toStdString();
    QPrinter* printer = module->newPrinter();
    EXPECT_GE(module->resolution(printer), 300) << "a printer at high resolution";
    module->setCopyCount(printer, 3);
    EXPECT_EQ(module->copyCount(printer), 3);
    module->prepareJob(printer, QStringLiteral("TrimNulls"));
    EXPECT_EQ(printer->docName(), QStringLiteral("TrimNulls"));
    EXPECT_FALSE(printer->fullPage());
    EXPECT_EQ(module->device(printer), static_cast<QPagedPaintDevice*>(printer));
    const std::unique_ptr<QDialog> setup(module->newSetupDialog(printer, nullptr));
    auto* dialog = qobject_cast<QPrintDialog*>(setup.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
    EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintShowPageSize));
    module->deletePrinter(printer);

    // A program that holds the module itself (this one links it) is given that one.
    EXPECT_EQ(PrintModule::Get(), quarry_print_module());
}

TEST_F(Printing, NowhereToPrintToSaysSoOnceAndStops)
{
    int asked = 0;
    CPrintJob::SetPdfDestination([&] {
        ++asked;
        return out.filePath(QStringLiteral("missing/folder/document.pdf"));
    });
    ucDetailPane pane;
    Fill(pane, QStringLiteral("Dim x As Long"), QStringLiteral("Some notes"), QStringLiteral("Dim y As Long"));
    PrintWith(pane, {true, true, true}, 2);

    EXPECT_EQ(asked, 1);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text, QStringLiteral("Unable to printer without a default printer installed."));
    EXPECT_EQ(prompter.messages.first().style & 0x7, Msg::OKOnly);
    prompter.messages.clear();
}
