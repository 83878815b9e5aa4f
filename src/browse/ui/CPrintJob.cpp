#include "browse/ui/CPrintJob.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CResourceFile.h"
#include "app/modFormat.h"
#include "browse/ui/PrintModule.h"
#include "platform/Prompter.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace
{
// The printer shared by every job, made by the print module.
QPrinter* g_printer = nullptr;
CPrintJob::PdfDestination g_pdfDestination;
CPrintJob::Clock g_clock;

constexpr qreal MarginInches = 0.5;
constexpr qreal HeaderPoints = 10;
constexpr qreal FooterPoints = 9;
constexpr int PdfResolution = 1200;

QFont ArialFont(qreal points)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

// Half an inch inside what the device can reach, on every side.
void SetUpPage(QPagedPaintDevice& device)
{
    QUARRY_PROC("CPrintJob.SetUpPage");
    QPageLayout layout = device.pageLayout();
    layout.setUnits(QPageLayout::Inch);
    layout.setMargins(layout.minimumMargins() + QMarginsF(MarginInches, MarginInches, MarginInches, MarginInches));
    device.setPageLayout(layout);
}

QString SuggestedFileName(const QString& title)
{
    QUARRY_PROC("CPrintJob.SuggestedFileName");
    QString name = title.trimmed();
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    if (name.isEmpty())
        name = CResourceFile::Instance().strShortAppName();
    return QDir::home().filePath(name + QStringLiteral(".pdf"));
}

// The PDF file a document goes to, when it goes to one: the tests' hook, else the user's choice.
QString AskPdfFile(const QString& title)
{
    QUARRY_PROC("CPrintJob.AskPdfFile");
    QString file = g_pdfDestination
                       ? g_pdfDestination()
                       : Prompter::Current().SaveFileName(CResourceFile::Instance().frmPrint(), CPrintJob::PdfFilter(),
                                                          SuggestedFileName(title));
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    return file;
}

// One page's frame: the header line, the rule under it, the page number at the foot.
void DrawFrame(QPainter& painter, const QRectF& area, const QString& date, const QString& title, int page)
{
    QUARRY_PROC("CPrintJob.DrawFrame");
    const QFont headerFont = ArialFont(HeaderPoints);
    const QFontMetricsF header(headerFont, painter.device());
    painter.setPen(Qt::black);
    painter.setFont(headerFont);
    const QRectF line(area.left(), area.top(), area.width(), header.height());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, date);
    // A long title gives way to the date rather than running over it.
    const qreal room = qMax<qreal>(0, area.width() - header.horizontalAdvance(date) - 4 * header.averageCharWidth());
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, header.elidedText(title, Qt::ElideRight, room));

    const qreal ruleY = line.bottom() + header.height() / 2;
    QPen rule(Qt::black);
    rule.setWidthF(painter.device()->logicalDpiY() / 96.0);
    painter.setPen(rule);
    painter.drawLine(QPointF(area.left(), ruleY), QPointF(area.right(), ruleY));

    const QFont footerFont = ArialFont(FooterPoints);
    const QFontMetricsF footer(footerFont, painter.device());
    painter.setPen(Qt::black);
    painter.setFont(footerFont);
    painter.drawText(QRectF(area.left(), area.bottom() - footer.height(), area.width(), footer.height()),
                     Qt::AlignHCenter | Qt::AlignVCenter, CResourceFile::Instance().lblPage() + QString::number(page));
}

// The lines the layout put on one page, at the painter's origin. Lines are drawn one by one: a paragraph that runs
// over a page break would otherwise be drawn whole on both pages, its lines from the other page merely clipped away
// and still in the printed file.
// Calls fn for every visible line of a laid-out document, in order, with where its block sits and its block.
void ForEachLine(const QTextDocument& doc,
                 const std::function<void(const QTextLine&, const QPointF&, const QTextBlock&)>& fn)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i)
            fn(lines->lineAt(i), lines->position(), block);
    }
}

// Our own page breaks: a page starts at the top of the first line that would not fit whole on the page before, so
// no line ever reaches below the body, whatever the text layout rounded. Empty lines at the end of the text (the
// line break after the last line, say) start no page: a page with nothing on it would be wasted paper. Returns
// where each page starts.
QList<qreal> PageStarts(const QTextDocument& doc, qreal height)
{
    QUARRY_PROC("CPrintJob.PageStarts");
    QList<qreal> starts{0};
    // How many pages reach the last line with something printed on it.
    qsizetype printedPages = 1;
    // Lays the document out: the line positions below exist only after that.
    doc.documentLayout()->documentSize();
    ForEachLine(doc, [&](const QTextLine& line, const QPointF& at, const QTextBlock& block) {
        const qreal lineTop = at.y() + line.y();
        if (lineTop + line.height() - starts.last() > height && lineTop > starts.last())
            starts << lineTop;
        if (!block.text().mid(line.textStart(), line.textLength()).trimmed().isEmpty())
            printedPages = starts.size();
    });
    starts.resize(printedPages);
    return starts;
}

// Draws the lines that start in [top, end), shifted up to the top of the body.
void DrawPage(QPainter& painter, const QTextDocument& doc, qreal top, qreal end)
{
    QUARRY_PROC("CPrintJob.DrawPage");
    painter.setPen(Qt::black);
    ForEachLine(doc, [&](const QTextLine& line, const QPointF& at, const QTextBlock&) {
        const qreal lineTop = at.y() + line.y();
        if (lineTop >= top && lineTop < end)
            line.draw(&painter, at - QPointF(0, top));
    });
}

// Where the text goes on every page: below the rule, above the page number. The height is whole device pixels:
// the text layout keeps its page breaks in fixed point, and a fraction it rounds away would put the first line of
// the next page at the foot of this one, over the page number.
QRectF BodyArea(const QRectF& area, const QPaintDevice* device)
{
    QUARRY_PROC("CPrintJob.BodyArea");
    const QFontMetricsF header(ArialFont(HeaderPoints), device);
    const QFontMetricsF footer(ArialFont(FooterPoints), device);
    const qreal top = std::ceil(area.top() + 2 * header.height());
    const qreal bottom = std::floor(area.bottom() - 1.5 * footer.height());
    return QRectF(area.left(), top, area.width(), qMax<qreal>(1, bottom - top));
}

// Prints every part onto the device, each from a new page; false when the device cannot be opened.
bool PrintParts(QPagedPaintDevice& device, int dpi, const QList<CPrintJob::Part>& parts)
{
    QUARRY_PROC("CPrintJob.PrintParts");
    QPainter painter;
    if (!painter.begin(&device))
        return false;

    // The painter's origin is the top left of the area inside the margins.
    const QRectF area(QPointF(0, 0), device.pageLayout().paintRectPixels(dpi).size());
    const QRectF bodyArea = BodyArea(area, &device);
    const QString date = CPrintJob::HeaderDate(g_clock ? g_clock() : QDateTime::currentDateTime());

    bool firstPage = true;
    for (const CPrintJob::Part& part : parts) {
        const QString header = CPrintJob::HeaderTitle(part.title);
        // A copy laid out for the device, so that the box on screen keeps its own layout. Lines too long for the
        // page wrap, even where the screen keeps code on one line.
        const std::unique_ptr<QTextDocument> doc(part.body->clone());
        doc->documentLayout()->setPaintDevice(&device);
        doc->setDocumentMargin(0);
        QTextOption option = doc->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc->setDefaultTextOption(option);
        doc->setPageSize(bodyArea.size());

        // Each part counts its own pages, as it did when every part was a document of its own.
        const QList<qreal> starts = PageStarts(*doc, bodyArea.height());
        const int pages = int(starts.size());
        for (int page = 0; page < pages; ++page) {
            if (!firstPage)
                device.newPage();
            firstPage = false;
            DrawFrame(painter, area, date, header, page + 1);
            painter.save();
            painter.translate(bodyArea.topLeft());
            DrawPage(painter, *doc, starts.at(page),
                     page + 1 < pages ? starts.at(page + 1) : std::numeric_limits<qreal>::max());
            painter.restore();
        }
    }
    return painter.end();
}

// Prints to a PDF file. The document is made in memory and the file replaced in one step, so that a failed print
// never leaves half a file where an earlier one was.
CPrintJob::Outcome PrintToFile(const QString& file, const QList<CPrintJob::Part>& parts, const QString& name)
{
    QUARRY_PROC("CPrintJob.PrintToFile");
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        Prompter::Current().MsgBox(CPrintJob::NoPrinterMessage(), Msg::OKOnly);
        return CPrintJob::Outcome::NoPrinter;
    }
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    bool printed = false;
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(PdfResolution);
        writer.setPageLayout(PrintModule::Get()->device(&CPrintJob::Printer())->pageLayout());
        writer.setTitle(name);
        writer.setCreator(CResourceFile::Instance().strLongAppName());
        SetUpPage(writer);
        printed = PrintParts(writer, writer.resolution(), parts);
    }
    if (!printed || out.write(pdf.data()) != pdf.size() || !out.commit()) {
        out.cancelWriting();
        Prompter::Current().MsgBox(CPrintJob::NoPrinterMessage(), Msg::OKOnly);
        return CPrintJob::Outcome::NoPrinter;
    }
    return CPrintJob::Outcome::Printed;
}
} // namespace

bool CPrintJob::Available(QString* why)
{
    return PrintModule::Get(why) != nullptr;
}

QPrinter& CPrintJob::Printer()
{
    if (!g_printer) {
        QString why;
        const QuarryPrintModule* module = PrintModule::Get(&why);
        if (!module)
            throw CQuarryError(QuarryErr::FileNotFound, QStringLiteral("CPrintJob.Printer"), UnavailableMessage(why));
        g_printer = module->newPrinter();
        // The printer's own teardown wants the application still there.
        qAddPostRoutine([] {
            PrintModule::Get()->deletePrinter(g_printer);
            g_printer = nullptr;
        });
    }
    return *g_printer;
}

void CPrintJob::SetPdfDestination(PdfDestination next)
{
    g_pdfDestination = std::move(next);
}

void CPrintJob::SetClock(Clock clock)
{
    g_clock = std::move(clock);
}

QString CPrintJob::HeaderDate(const QDateTime& when)
{
    QUARRY_PROC("CPrintJob.HeaderDate");
    return CResourceFile::Instance().lblDate() + FormatDateTimeLong(when);
}

QString CPrintJob::HeaderTitle(const QString& title)
{
    QUARRY_PROC("CPrintJob.HeaderTitle");
    return CResourceFile::Instance().strLongAppName() + QStringLiteral(" -- ") + title;
}

const QString& CPrintJob::PdfFilter()
{
    static const QString filter = QStringLiteral("PDF Files (*.pdf)|*.pdf");
    return filter;
}

const QString& CPrintJob::NoPrinterMessage()
{
    // Not in the string table: the message has always read this way.
    static const QString text = QStringLiteral("Unable to printer without a default printer installed.");
    return text;
}

QString CPrintJob::UnavailableMessage(const QString& why)
{
    return NoPrinterMessage() + QStringLiteral("\n\n") + why;
}

CPrintJob::Outcome CPrintJob::Print(const QList<Part>& parts, const QString& name)
{
    QUARRY_PROC("CPrintJob.Print");
    if (parts.isEmpty())
        return Outcome::Printed;
    QString why;
    const QuarryPrintModule* module = PrintModule::Get(&why);
    if (!module) {
        Prompter::Current().MsgBox(UnavailableMessage(why), Msg::OKOnly);
        return Outcome::NoPrinter;
    }
    QPrinter* printer = &Printer();
    const QString chosenFile = module->outputFileName(printer);
    // A file chosen in set-up is a destination of its own; without it and without printers, a PDF file is the
    // only one left. Either way the file is named once for the whole print.
    if (g_pdfDestination || !chosenFile.isEmpty() || !module->anyPrinter()) {
        const QString file = g_pdfDestination || chosenFile.isEmpty() ? AskPdfFile(name) : chosenFile;
        if (file.isEmpty())
            return Outcome::Cancelled;
        return PrintToFile(file, parts, name);
    }

    module->nameAPrinter(printer);
    module->prepareJob(printer, name);
    QPagedPaintDevice& device = *module->device(printer);
    SetUpPage(device);
    if (!module->isValid(printer) || !PrintParts(device, module->resolution(printer), parts)) {
        Prompter::Current().MsgBox(NoPrinterMessage(), Msg::OKOnly);
        return Outcome::NoPrinter;
    }
    return Outcome::Printed;
}
