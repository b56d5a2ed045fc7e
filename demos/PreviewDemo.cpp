// Opens the preview on the sample chart-of-accounts report, or writes it as a
// PDF (--pdf FILE): for looking at the output by eye, not run by ctest.
#include "ReportFixtures.h"

#include "reports/engine/Rendering.h"
#include "reports/engine/ui/PreviewPrompts.h"
#include "reports/engine/ui/PreviewWindow.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    using namespace kor;
    auto rows = test::sampleAccounts(150);
    for (size_t i = 0; i < rows.size(); i += 7)
        rows[i].notes = QStringLiteral("Reconciled monthly with the bank statement; differences go to the "
                                       "suspense account until the bookkeeper has cleared them.");
    auto definition = test::accountListReport(test::letterPage());
    definition.printedAt = QDateTime::currentDateTime();
    auto pages = test::pagesOf(definition, rows);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--pdf")) {
        const QString error = writePdf(args[2], *pages);
        if (!error.isEmpty()) QTextStream(stderr) << error << Qt::endl;
        return error.isEmpty() ? 0 : 1;
    }
    QtPreviewPrompts prompts(QStringLiteral("Kor General Ledger"));
    PreviewWindow::showAndWait(std::move(pages), QStringLiteral("Kor General Ledger"), prompts);
    return 0;
}
