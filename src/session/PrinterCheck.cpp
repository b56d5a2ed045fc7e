/*
 * Reduces the printing system's answer to yes or no, and turns a no into a ShellError that stops
 * the calling command.
 */
#include "session/PrinterCheck.h"

#include "session/ShellError.h"

namespace kor {

bool PrinterInstalled(PrintingSystem &printing)
{
    try {
        const std::optional<QString> name = printing.currentPrinterName();
        // A failed request (nullopt) and an empty name both count as no printer.
        return name && !name->isEmpty();
    } catch (...) {
        return false; // a failing print service counts as no printer
    }
}

QString noPrinterMessage()
{
    return QStringLiteral("You do not have a default printer defined.\r\rTo preview or print reports a "
                          "printer must be defined, though not necessarily attached.");
}

void requirePrinter(PrintingSystem &printing)
{
    if (!PrinterInstalled(printing)) throw ShellError(noPrinterMessage());
}

} // namespace kor
