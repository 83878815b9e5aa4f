#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class QPrinter;
class QTextDocument;

// Prints the item on show: each chosen part (its code, notes or example) starts on a page of its own, and every page
// carries a header (the date, the product and the part's title), a rule, the next stretch of the part's text, and
// the part's page number at the foot. One print is one job on the printer, or one file.
//
// The job goes to the printer chosen in the print set-up, or to the file named there. Without any printer the user
// may still print to a PDF file; only when the destination cannot be opened at all does the user hear that nothing
// can be printed.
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

    // One part of a print: a text and the title its pages carry.
    struct Part
    {
        const QTextDocument* body;
        QString title;
    };

    // Prints the parts in order as one document called name (the job's name and the suggested file name).
    static Outcome Print(const QList<Part>& parts, const QString& name);

    // Whether printing can be done at all: the print module loads (see PrintModule.h); why says what is missing.
    static bool Available(QString* why = nullptr);

    // The printer shared by every job and the set-up dialog, so that a choice made in set-up holds for the run.
    // Throws when printing is not available.
    static QPrinter& Printer();

    // Sends every print to a PDF file named by the hook, without asking anyone; the hook's empty answer counts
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
    // Shown when printing is not available at all: the message above and why.
    static QString UnavailableMessage(const QString& why);
};
