#include "browse/ui/CPrintJob.h"

#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "app/modFormat.h"
#include "browse/ucDetailInformation.h"
#include "platform/Prompter.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <memory>

namespace
{
std::unique_ptr<QPrinter> g_printer;
CPrintJob::PdfDestination g_pdfDestination;
CPrintJob::Clock g_clock;

constexpr qreal MarginInches = 0.5;
constexpr qreal HeaderPoints = 10;
constexpr qreal FooterPoints = 9;

QFont ArialFont(qreal points)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

// Half an inch inside what the printer can reach, on every side.
void SetUpPage(QPrinter& printer)
{
    QUARRY_PROC("CPrintJob.SetUpPage");
    printer.setFullPage(false);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Inch);
    layout.setMargins(layout.minimumMargins() + QMarginsF(MarginInches, MarginInches, MarginInches, MarginInches));
    printer.setPageLayout(layout);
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
void DrawPage(QPainter& painter, const QTextDocument& doc, qreal top, qreal height)
{
    QUARRY_PROC("CPrintJob.DrawPage");
    const QAbstractTextDocumentLayout* layout = doc.documentLayout();
    painter.setPen(Qt::black);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        if (!block.isVisible() || box.bottom() < top || box.top() >= top + height)
            continue;
        const QTextLayout* lines = block.layout();
        const QPointF at = lines->position();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const qreal lineTop = at.y() + line.y();
            if (lineTop >= top && lineTop < top + height)
                line.draw(&painter, at - QPointF(0, top));
        }
    }
}

// Where the text goes on every page: below the rule, above the page number.
QRectF BodyArea(const QRectF& area, const QPaintDevice* device)
{
    QUARRY_PROC("CPrintJob.BodyArea");
    const QFontMetricsF header(ArialFont(HeaderPoints), device);
    const QFontMetricsF footer(ArialFont(FooterPoints), device);
    const qreal top = area.top() + 2 * header.height();
    const qreal bottom = area.bottom() - 1.5 * footer.height();
    return QRectF(area.left(), top, area.width(), qMax<qreal>(1, bottom - top));
}
} // namespace

QPrinter& CPrintJob::Printer()
{
    if (!g_printer) {
        g_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The printer's own teardown wants the application still there.
        qAddPostRoutine([] { g_printer.reset(); });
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

CPrintJob::Outcome CPrintJob::PrintItem(const ucDetailInformation& box)
{
    QUARRY_PROC("CPrintJob.PrintItem");
    return PrintDocument(*box.Document(), box.Title());
}

CPrintJob::Outcome CPrintJob::PrintDocument(const QTextDocument& body, const QString& title)
{
    QUARRY_PROC("CPrintJob.PrintDocument");
    QPrinter& shared = Printer();
    QPrinter* printer = &shared;
    std::unique_ptr<QPrinter> pdf;
    // A file chosen in set-up is a destination of its own; without it and without printers, a PDF file is the
    // only one left.
    const bool toPdf =
        g_pdfDestination || (shared.outputFileName().isEmpty() && QPrinterInfo::availablePrinters().isEmpty());
    if (toPdf) {
        const QString file = AskPdfFile(title);
        if (file.isEmpty())
            return Outcome::Cancelled;
        pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
        pdf->setOutputFormat(QPrinter::PdfFormat);
        pdf->setPageLayout(shared.pageLayout());
        pdf->setOutputFileName(file);
        printer = pdf.get();
    } else if (shared.outputFileName().isEmpty() && shared.printerName().isEmpty()) {
        const QPrinterInfo fallback = QPrinterInfo::defaultPrinter();
        shared.setPrinterName(fallback.isNull() ? QPrinterInfo::availablePrinters().constFirst().printerName()
                                                : fallback.printerName());
    }
    SetUpPage(*printer);
    printer->setDocName(title);

    QPainter painter;
    if (!printer->isValid() || !painter.begin(printer)) {
        Prompter::Current().MsgBox(NoPrinterMessage(), Msg::OKOnly);
        return Outcome::NoPrinter;
    }

    // The painter's origin is the top left of the area inside the margins.
    const QRectF area(QPointF(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    const QRectF bodyArea = BodyArea(area, printer);
    const QString date = HeaderDate(g_clock ? g_clock() : QDateTime::currentDateTime());
    const QString header = HeaderTitle(title);

    // A copy laid out for the printer, so that the box on screen keeps its own layout. Lines too long for the
    // page wrap, even where the screen keeps code on one line.
    const std::unique_ptr<QTextDocument> doc(body.clone());
    doc->documentLayout()->setPaintDevice(printer);
    doc->setDocumentMargin(0);
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    doc->setPageSize(bodyArea.size());

    const int pages = qMax(1, doc->pageCount());
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            printer->newPage();
        DrawFrame(painter, area, date, header, page + 1);
        painter.save();
        painter.translate(bodyArea.topLeft());
        DrawPage(painter, *doc, page * bodyArea.height(), bodyArea.height());
        painter.restore();
    }
    painter.end();
    return Outcome::Printed;
}
