/*
 * Puts the preview's questions to the user through Qt's modal dialogs. The setup is written into
 * the caller's printer before the print dialog is built on it, so the dialog opens with those
 * values and leaves its result in the same object. Cancelling comes back as false or as an empty
 * path, without an error box.
 */
#include "reports/engine/ui/PreviewPrompts.h"

#include "session/ProgramTexts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace kor {

void applyPrintSetup(QPrinter &printer, const PrintDialogSetup &setup)
{
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(setup.fromPage, setup.toPage);
    printer.setCopyCount(setup.copies);
    printer.setCollateCopies(setup.collate);
}

bool QtPreviewPrompts::choosePrinter(QWidget *parent, QPrinter &printer, const PrintDialogSetup &setup)
{
    applyPrintSetup(printer, setup);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(setup.minPage, setup.maxPage);
    // setOptions replaces the whole set, so whatever is not named here stays off.
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies;
    if (setup.printToFile) options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    return dialog.exec() == QDialog::Accepted;
}

QString QtPreviewPrompts::choosePdfFile(QWidget *parent, const QString &suggestedName)
{
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save as PDF"), suggestedName,
                                                QStringLiteral("PDF files (*.pdf)"));
    // "budget" becomes "budget.pdf" and "A.PDF" stays; an empty path must stay empty, since it
    // means cancelled.
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

void QtPreviewPrompts::error(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, m_title, lineBreaks(text));
}

bool QtPreviewPrompts::PrinterInstalled()
{
    return !QPrinterInfo::defaultPrinterName().isEmpty();
}

} // namespace kor
