#pragma once

#include <QString>

class QDialog;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// Printing needs Qt's print support, a library the window part does not load at every start: what needs it lives in
// a module of its own (libquarry_print.so, beside the window part), loaded at the first print or print set-up. This
// is what the module gives; nothing of it reaches into the rest of the program.
struct QuarryPrintModule
{
    // A printer at high resolution, and its end.
    QPrinter* (*newPrinter)();
    void (*deletePrinter)(QPrinter* printer);
    // The printer as the device that is painted on.
    QPagedPaintDevice* (*device)(QPrinter* printer);
    QString (*outputFileName)(const QPrinter* printer);
    // Whether the system has any printer at all.
    bool (*anyPrinter)();
    // Unless a printer is named, names the system's default printer, else its first.
    void (*nameAPrinter)(QPrinter* printer);
    // Ready for a job called name: the page inside its margins, and the job's name.
    void (*prepareJob)(QPrinter* printer, const QString& name);
    bool (*isValid)(const QPrinter* printer);
    int (*resolution)(const QPrinter* printer);
    int (*copyCount)(const QPrinter* printer);
    void (*setCopyCount)(QPrinter* printer, int copies);
    // The print set-up dialogue over the printer (a file may be chosen, and the page size); the caller owns it.
    QDialog* (*newSetupDialog)(QPrinter* printer, QWidget* parent);
};

// The module's one entry.
extern "C" const QuarryPrintModule* quarry_print_module();

namespace PrintModule
{
// The file name of the module.
extern const char* const FileName;

// The module, loaded now if it was not: from the process when something in it already holds the module (a test
// program links it), else from beside the window part. Null when it cannot be loaded; why then names the file and
// the reason.
const QuarryPrintModule* Get(QString* why = nullptr);

// The module from the file FileName in folder; null when it cannot be loaded, with why as above.
const QuarryPrintModule* LoadFrom(const QString& folder, QString* why);
} // namespace PrintModule
