// What the preview window asks of the user: the print dialog, a file name for
// a PDF, error boxes. Tests answer through a scripted implementation.
#pragma once

#include "reports/engine/PrintPlan.h"

#include <QString>

class QPrinter;
class QWidget;

namespace kor {

class PreviewPrompts
{
public:
    virtual ~PreviewPrompts() = default;
    // Shows the print dialog on `printer`, preset from `setup`; on OK the
    // printer holds the choices (printer, range, copies, collation).
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer, const PrintDialogSetup &setup) = 0;
    // A file to save the report as PDF in; empty when cancelled.
    virtual QString choosePdfFile(QWidget *parent, const QString &suggestedName) = 0;
    virtual void error(QWidget *parent, const QString &text) = 0;
    // Whether there is a printer to print on. The preview itself needs none
    // (Save as PDF works without), but Print is refused up front.
    virtual bool PrinterInstalled() = 0;
};

// The real dialogs: the system print dialog, a file dialog, a message box.
class QtPreviewPrompts final : public PreviewPrompts
{
public:
    explicit QtPreviewPrompts(const QString &applicationTitle) : m_title(applicationTitle) {}
    bool choosePrinter(QWidget *parent, QPrinter &printer, const PrintDialogSetup &setup) override;
    QString choosePdfFile(QWidget *parent, const QString &suggestedName) override;
    void error(QWidget *parent, const QString &text) override;
    bool PrinterInstalled() override;

private:
    QString m_title;
};

// Presets `printer` the way the dialog opens: the whole range, copies, collation.
void applyPrintSetup(QPrinter &printer, const PrintDialogSetup &setup);

} // namespace kor
