// Drives the preview window offscreen: the toolbar follows the model, pages
// show while later ones are still laid out, Print and Save as PDF go through
// scripted prompts to real PDF output, and closing releases the report.
#include "ReportFixtures.h"

#include "reports/engine/ui/PreviewPrompts.h"
#include "reports/engine/ui/PreviewWindow.h"
#include "session/PrinterCheck.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kor::test {
namespace {

class ScriptedPrompts final : public PreviewPrompts
{
public:
    // What the user picks in the print dialog; the printer writes a PDF file.
    QString printFile;
    int copies = 1;
    bool collate = false;
    bool acceptPrint = true;
    int fromPage = 0, toPage = 0; // a page range, when set
    QString pdfFile;
    std::vector<PrintDialogSetup> printDialogs;
    QStringList errors;

    bool ChoosePrinter(QWidget *, QPrinter &printer, const PrintDialogSetup &setup) override
    {
        printDialogs.push_back(setup);
        ApplyPrintSetup(printer, setup);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printFile);
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        if (fromPage > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(fromPage, toPage);
        }
        return acceptPrint;
    }
    QString ChoosePdfFile(QWidget *, const QString &suggestedName) override
    {
        suggestedPdfNames << suggestedName;
        return pdfFile;
    }
    void Error(QWidget *, const QString &text) override { errors << text; }
    bool PrinterInstalled() override { return printer; }

    bool printer = true;
    QStringList suggestedPdfNames;
};

int PdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    return static_cast<int>(file.readAll().count("/Type /Page\n") + 0);
}

class PreviewWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString File(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    ScriptedPrompts m_prompts;
};

TEST_F(PreviewWindowTest, ShowsPageOneAtOnceAndTheRestAsTheyAreLaidOut)
{
    PreviewWindow window(Pages(AccountListReport(ShortPage()), SampleAccounts(400)), QStringLiteral("Kor"),
                         m_prompts);
    window.show();
    // Page 1 is on screen before the layout has finished (no events processed yet).
    ASSERT_FALSE(window.PageView()->pixmap().isNull());
    EXPECT_FALSE(window.Model().IsComplete());
    EXPECT_FALSE(window.FirstButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Model().IsComplete(); }, 10000));
    const int count = window.Model().PageCount();
    EXPECT_EQ(window.PageIndicator()->text(), QStringLiteral("Page 1 of %1").arg(count));
    EXPECT_EQ(window.FirstButton()->toolTip(), QStringLiteral("First Page"));

    window.LastButton()->click();
    EXPECT_EQ(window.PageIndicator()->text(), QStringLiteral("Page %1 of %1").arg(count));
    EXPECT_FALSE(window.NextButton()->isEnabled());
    EXPECT_FALSE(window.LastButton()->isEnabled());
    window.PreviousButton()->click();
    EXPECT_EQ(window.Model().CurrentPage(), count - 1);
    EXPECT_TRUE(window.NextButton()->isEnabled());
    window.FirstButton()->click();
    EXPECT_EQ(window.Model().CurrentPage(), 1);

    const QSize full = window.PageView()->pixmap().size();
    window.ZoomBox()->setValue(50);
    EXPECT_EQ(window.Model().Zoom(), 50);
    EXPECT_NEAR(window.PageView()->pixmap().width(), full.width() / 2, 2);
    window.ZoomBox()->stepDown();
    EXPECT_EQ(window.Model().Zoom(), 40);
}

TEST_F(PreviewWindowTest, PrintOffersTheWholeReportAndPrintsTheChosenRange)
{
    PreviewWindow window(Pages(AccountListReport(ShortPage()), SampleAccounts(40)), QStringLiteral("Kor"),
                         m_prompts);
    window.show();
    m_prompts.printFile = File(QStringLiteral("printed.pdf"));
    window.PrintButton()->click();
    ASSERT_EQ(m_prompts.printDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.printDialogs[0].toPage, 4);
    EXPECT_EQ(m_prompts.printDialogs[0].maxPage, 4);
    EXPECT_TRUE(m_prompts.printDialogs[0].collate);
    EXPECT_EQ(window.LastPrintJobs(), 1);
    EXPECT_EQ(PdfPageCount(m_prompts.printFile), 4);
    EXPECT_TRUE(m_prompts.errors.isEmpty());

    m_prompts.printFile = File(QStringLiteral("range.pdf"));
    m_prompts.fromPage = 2;
    m_prompts.toPage = 3;
    window.PrintButton()->click();
    EXPECT_EQ(PdfPageCount(m_prompts.printFile), 2);
    m_prompts.fromPage = 0;

    // Collated copies go as one job per copy.
    m_prompts.copies = 3;
    m_prompts.collate = true;
    window.PrintButton()->click();
    EXPECT_EQ(window.LastPrintJobs(), 3);

    m_prompts.acceptPrint = false;
    window.PrintButton()->click();
    EXPECT_EQ(window.LastPrintJobs(), 3); // cancelled: nothing sent
}

TEST_F(PreviewWindowTest, SaveAsPdfWritesEveryPageAndReportsFailure)
{
    PreviewWindow window(Pages(AccountListReport(ShortPage()), SampleAccounts(25)), QStringLiteral("Kor"),
                         m_prompts);
    window.show();
    m_prompts.pdfFile = File(QStringLiteral("saved.pdf"));
    window.SavePdfButton()->click();
    EXPECT_EQ(PdfPageCount(m_prompts.pdfFile), 3);
    EXPECT_TRUE(m_prompts.errors.isEmpty());

    m_prompts.pdfFile = QStringLiteral("/nonexistent-folder/saved.pdf");
    window.SavePdfButton()->click();
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors[0].contains(QStringLiteral("nonexistent-folder")));

    // A company's data file is refused and stays as it was.
    m_prompts.pdfFile = File(QStringLiteral("company.DAT"));
    QFile books(m_prompts.pdfFile);
    ASSERT_TRUE(books.open(QIODevice::WriteOnly));
    books.write("books");
    books.close();
    window.SavePdfButton()->click();
    ASSERT_EQ(m_prompts.errors.size(), 2);
    EXPECT_TRUE(m_prompts.errors[1].contains(QStringLiteral("it is a company's own file")));
    ASSERT_TRUE(books.open(QIODevice::ReadOnly));
    EXPECT_EQ(books.readAll(), QByteArray("books"));
}

TEST_F(PreviewWindowTest, ClosingReleasesTheReportAndShowAndWaitReturns)
{
    QPointer<PreviewWindow> seen;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<PreviewWindow *>(w)) seen = preview;
        ASSERT_TRUE(seen);
        EXPECT_FALSE(seen->Model().IsReleased());
        seen->close();
    });
    PreviewWindow::ShowAndWait(Pages(AccountListReport(LetterPage()), SampleAccounts(5)),
                               QStringLiteral("Kor"), m_prompts);
    EXPECT_TRUE(seen.isNull()); // deleted on close, pages with it
}

// Closing the preview gives the keyboard back to the window and the control
// the report was asked for from.
TEST_F(PreviewWindowTest, ClosingGivesTheFocusBackToTheWindowItCameFrom)
{
    QWidget opener;
    auto *box = new QLineEdit(&opener);
    new QLineEdit(&opener);
    opener.show();
    opener.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    box->setFocus();
    QTimer::singleShot(50, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<PreviewWindow *>(w)) preview->close();
    });
    PreviewWindow::ShowAndWait(Pages(AccountListReport(LetterPage()), SampleAccounts(5)),
                               QStringLiteral("Kor"), m_prompts);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&opener));
    EXPECT_EQ(QApplication::focusWidget(), box);
}

// With no printer, Print says so before anything else while Save as PDF
// still works and proposes the report's title as the file name.
TEST_F(PreviewWindowTest, NoPrinterRefusesPrintButSavesPdfUnderTheTitle)
{
    PreviewWindow window(Pages(AccountListReport(ShortPage()), SampleAccounts(5)), QStringLiteral("Kor"),
                         m_prompts);
    window.SetReportTitle(QStringLiteral("JV:  1005"));
    window.show();
    m_prompts.printer = false;
    window.PrintButton()->click();
    EXPECT_TRUE(m_prompts.printDialogs.empty());
    EXPECT_EQ(m_prompts.errors, QStringList{NoPrinterMessage()});
    EXPECT_EQ(window.LastPrintJobs(), 0);

    m_prompts.pdfFile = File(QStringLiteral("saved.pdf"));
    window.SavePdfButton()->click();
    EXPECT_EQ(m_prompts.suggestedPdfNames, QStringList{"JV 1005.pdf"});
    EXPECT_EQ(PdfPageCount(m_prompts.pdfFile), 1);
    EXPECT_EQ(PreviewWindow::PdfFileName(QStringLiteral("a/b")), "a b.pdf");
    EXPECT_EQ(PreviewWindow::PdfFileName(QString()), "report.pdf");
}

} // namespace
} // namespace kor::test
