#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class QPrinter;
class QTextDocument;
class ucDetailInformation;

// Prints one box of the detail pane as a document of its own: on every page a header (the date, the product and
// the box's title), a rule, the next stretch of the box's text, and the page number at the foot.
//
// Documents go to the printer chosen in the print set-up. Without any printer the user may still print to a PDF
// file; only when the destination cannot be opened at all does the user hear that nothing can be printed.
class CPrintJob
{
public:
    enum class Outcome
    {
        Printed,
        // The user gave no file name: nothing printed, nothing to say.
        Cancelled,
        // No destination could be opened; the user has been told.
        NoPrinter
    };

    // Prints the box's text under the box's title.
    static Outcome PrintItem(const ucDetailInformation& box);
    static Outcome PrintDocument(const QTextDocument& body, const QString& title);

    // The printer shared by every job and the set-up dialog, so that a choice made in set-up holds for the run.
    static QPrinter& Printer();

    // Sends every document to a PDF file named by the hook, without asking anyone; the hook's empty answer counts
    // as a cancelled file name. An empty hook restores the printer.
    using PdfDestination = std::function<QString()>;
    static void SetPdfDestination(PdfDestination next);

    // The clock the header's date reads; an empty clock is the real one.
    using Clock = std::function<QDateTime()>;
    static void SetClock(Clock clock);

    // The header's two texts: "Date: " and the date, then the product name, " -- " and the title.
    static QString HeaderDate(const QDateTime& when);
    static QString HeaderTitle(const QString& title);

    // The file filter offered when printing to a PDF file.
    static const QString& PdfFilter();
    // Shown when no destination can be opened.
    static const QString& NoPrinterMessage();
};
