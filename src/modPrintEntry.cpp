// The print module (libquarry_print.so): the calls of printing that need Qt's print support, which the window part
// loads only when something is printed or the print set-up is opened.
#include "browse/ui/PrintModule.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace
{
QPrinter* NewPrinter()
{
    // High resolution makes the device report the printer's own dots per inch, not the screen's.
    return new QPrinter(QPrinter::HighResolution);
}

void DeletePrinter(QPrinter* printer)
{
    delete printer;
}

QPagedPaintDevice* Device(QPrinter* printer)
{
    return printer;
}

QString OutputFileName(const QPrinter* printer)
{
    return printer->outputFileName();
}

bool AnyPrinter()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

void NameAPrinter(QPrinter* printer)
{
    // A name already set, by the dialog or by an earlier call, is kept.
    if (!printer->printerName().isEmpty())
        return;
    // The system default printer is tried first, then the first available one; with no printers,
    // the name stays empty.
    const QPrinterInfo fallback = QPrinterInfo::defaultPrinter();
    if (!fallback.isNull()) {
        printer->setPrinterName(fallback.printerName());
        return;
    }
    const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
    if (!all.isEmpty())
        printer->setPrinterName(all.constFirst().printerName());
}

void PrepareJob(QPrinter* printer, const QString& name)
{
    // Not full page: painting starts inside the printable margins.
    printer->setFullPage(false);
    printer->setDocName(name);
}

bool IsValid(const QPrinter* printer)
{
    return printer->isValid();
}

int Resolution(const QPrinter* printer)
{
    return printer->resolution();
}

int CopyCount(const QPrinter* printer)
{
    return printer->copyCount();
}

void SetCopyCount(QPrinter* printer, int copies)
{
    printer->setCopyCount(copies);
}

QDialog* NewSetupDialog(QPrinter* printer, QWidget* parent)
{
    auto* setup = new QPrintDialog(printer, parent);
    // Allows printing to a file and shows the page-size choice. The caller owns the dialog, which
    // does not own the printer.
    setup->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return setup;
}

// Aggregate initialization fills QuarryPrintModule's fields in declaration order, so this order
// must match the struct.
const QuarryPrintModule Module = {
    &NewPrinter, &DeletePrinter, &Device,     &OutputFileName, &AnyPrinter,   &NameAPrinter,
    &PrepareJob, &IsValid,       &Resolution, &CopyCount,      &SetCopyCount, &NewSetupDialog,
};
} // namespace

// The C name and default visibility let dlsym find this entry. The table it points to lives as
// long as the module stays loaded.
extern "C" __attribute__((visibility("default"))) const QuarryPrintModule* quarry_print_module()
{
    return &Module;
}
