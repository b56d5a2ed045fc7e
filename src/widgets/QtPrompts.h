// Prompts shown as real message boxes, parented to the active window.
#pragma once

#include "session/PrinterCheck.h"
#include "session/Prompts.h"

class QWidget;

namespace kor {

class QtPrompts final : public Prompts
{
public:
    void message(Icon icon, const QString &caption, const QString &text) override;
    Answer question(Icon icon, const QString &caption, const QString &text, Buttons buttons) override;
    Answer question(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                    Answer defaultAnswer) override;
};

// Qt always offers its PDF printer, so with no system printer the PDF one
// counts as the default: preview and PDF work without a print service.
class QtPrintingSystem final : public PrintingSystem
{
public:
    std::optional<QString> currentPrinterName() override;
};

} // namespace kor
