// The check every print and preview command makes first: is there a default
// printer? The printing system is a seam so the widget library can answer
// with Qt's printer list and tests can answer with none.
#pragma once

#include <QString>
#include <optional>

namespace kor {

class PrintingSystem
{
public:
    virtual ~PrintingSystem() = default;
    // The current printer's name; empty when none; nullopt when the request failed.
    virtual std::optional<QString> currentPrinterName() = 0;
};

bool PrinterInstalled(PrintingSystem &printing);
// The refusal when there is no default printer.
QString noPrinterMessage();
// Throws ShellError with the refusal when PrinterInstalled is false.
void requirePrinter(PrintingSystem &printing);

} // namespace kor
