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

// Stands in for the dialogs the window would open. A test sets the plain fields before it clicks a
// button, the window reads them back as the user's answers, and the lists keep what the window
// asked or reported. Those lists grow over the whole test and are not cleared between clicks.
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

    // The setup is recorded before the answer is returned, so a cancelled dialog still counts as
    // shown. The parameter hides the member of the same name, which answers PrinterInstalled().
    bool choosePrinter(QWidget *, QPrinter &printer, const PrintDialogSetup &setup) override
    {
        printDialogs.push_back(setup);
        // Runs first so that the scripted choices below win over whatever the setup put into the
        // printer, as a user's changes in a dialog would.
        applyPrintSetup(printer, setup);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printFile);
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        // With fromPage at 0 the range stays as the setup left it and toPage is not read, so a
        // test drops its range by resetting fromPage alone.
        if (fromPage > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(fromPage, toPage);
        }
        return acceptPrint;
    }
    QString choosePdfFile(QWidget *, const QString &suggestedName) override
    {
        suggestedPdfNames << suggestedName;
        return pdfFile;
    }
    void error(QWidget *, const QString &text) override { errors << text; }
    bool PrinterInstalled() override { return printer; }

    // Read at the moment PrinterInstalled() is called, so a test can take the printer away after
    // the window is already showing.
    bool printer = true;
    QStringList suggestedPdfNames;
};

// Counts page objects by searching the raw bytes, which relies on the writer leaving them
// uncompressed with this exact spelling. The line end in the pattern keeps "/Type /Pages", the
// page tree, out of the count. A file that can't be opened gives -1, which can't be mistaken for a
// document with no pages.
int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    return static_cast<int>(file.readAll().count("/Type /Page\n") + 0);
}

// Each test gets a new fixture, so scripted answers and files don't carry over to the next one.
// The windows are locals of the test bodies and go away before m_prompts, which they are handed at
// construction.
class PreviewWindowTest : public ::testing::Test
{
protected:
    // A fatal failure here makes the test framework skip the test body, so no test writes to a
    // folder that wasn't created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    ScriptedPrompts m_prompts;
};

TEST_F(PreviewWindowTest, ShowsPageOneAtOnceAndTheRestAsTheyAreLaidOut)
{
    PreviewWindow window(pagesOf(accountListReport(shortPage()), sampleAccounts(400)), QStringLiteral("Kor"),
                         m_prompts);
    window.show();
    // Page 1 is on screen before the layout has finished (no events processed yet).
    ASSERT_FALSE(window.pageView()->pixmap().isNull());
    EXPECT_FALSE(window.model().isComplete());
    EXPECT_FALSE(window.firstButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Waiting runs the event loop, which is what lets the remaining pages be laid out. The page
    // count is read only afterwards, because until then it could still grow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.model().isComplete(); }, 10000));
    const int count = window.model().pageCount();
    EXPECT_EQ(window.pageIndicator()->text(), QStringLiteral("Page 1 of %1").arg(count));
    EXPECT_EQ(window.firstButton()->toolTip(), QStringLiteral("First Page"));

    window.lastButton()->click();
    // A single arg() replaces both places marked %1, so with a count of 9 this expects "Page 9 of
    // 9".
    EXPECT_EQ(window.pageIndicator()->text(), QStringLiteral("Page %1 of %1").arg(count));
    EXPECT_FALSE(window.nextButton()->isEnabled());
    EXPECT_FALSE(window.lastButton()->isEnabled());
    window.previousButton()->click();
    EXPECT_EQ(window.model().currentPage(), count - 1);
    EXPECT_TRUE(window.nextButton()->isEnabled());
    window.firstButton()->click();
    EXPECT_EQ(window.model().currentPage(), 1);

    const QSize full = window.pageView()->pixmap().size();
    window.zoomBox()->setValue(50);
    EXPECT_EQ(window.model().zoom(), 50);
    // Half of an odd width isn't a whole pixel, so two pixels of rounding are allowed either way.
    EXPECT_NEAR(window.pageView()->pixmap().width(), full.width() / 2, 2);
    // One step down from 50 must land on 40, which fixes the step of the box at ten percent.
    window.zoomBox()->stepDown();
    EXPECT_EQ(window.model().zoom(), 40);
}

TEST_F(PreviewWindowTest, PrintOffersTheWholeReportAndPrintsTheChosenRange)
{
    // The expected counts in these tests hang on the short page: 40 accounts fill 4 pages here, 25
    // fill 3 and 5 fit on 1. A change to its margins or to the row height moves them.
    PreviewWindow window(pagesOf(accountListReport(shortPage()), sampleAccounts(40)), QStringLiteral("Kor"),
                         m_prompts);
    window.show();
    m_prompts.printFile = file(QStringLiteral("printed.pdf"));
    window.printButton()->click();
    ASSERT_EQ(m_prompts.printDialogs.size(), 1u);
    // The test doesn't wait for the layout after show(), so a 4 here means that the dialog is
    // offered the full count and not just the pages ready so far.
    EXPECT_EQ(m_prompts.printDialogs[0].toPage, 4);
    EXPECT_EQ(m_prompts.printDialogs[0].maxPage, 4);
    EXPECT_TRUE(m_prompts.printDialogs[0].collate);
    EXPECT_EQ(window.lastPrintJobs(), 1);
    EXPECT_EQ(pdfPageCount(m_prompts.printFile), 4);
    EXPECT_TRUE(m_prompts.errors.isEmpty());

    m_prompts.printFile = file(QStringLiteral("range.pdf"));
    m_prompts.fromPage = 2;
    m_prompts.toPage = 3;
    window.printButton()->click();
    // Both ends of the range are included: from 2 to 3 is two pages.
    EXPECT_EQ(pdfPageCount(m_prompts.printFile), 2);
    // Back to the whole report for the copies below; toPage keeps its 3 without effect.
    m_prompts.fromPage = 0;

    // Collated copies go as one job per copy.
    m_prompts.copies = 3;
    m_prompts.collate = true;
    window.printButton()->click();
    EXPECT_EQ(window.lastPrintJobs(), 3);

    m_prompts.acceptPrint = false;
    window.printButton()->click();
    EXPECT_EQ(window.lastPrintJobs(), 3); // cancelled: nothing sent
}

TEST_F(PreviewWindowTest, SaveAsPdfWritesEveryPageAndReportsFailure)
{
    PreviewWindow window(pagesOf(accountListReport(shortPage()), sampleAccounts(25)), QStringLiteral("Kor"),
                         m_prompts);
    window.show();
    m_prompts.pdfFile = file(QStringLiteral("saved.pdf"));
    window.savePdfButton()->click();
    EXPECT_EQ(pdfPageCount(m_prompts.pdfFile), 3);
    EXPECT_TRUE(m_prompts.errors.isEmpty());

    // The parent folder doesn't exist, so the file can't be created. The message has to name the
    // path so the user can tell which choice failed.
    m_prompts.pdfFile = QStringLiteral("/nonexistent-folder/saved.pdf");
    window.savePdfButton()->click();
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors[0].contains(QStringLiteral("nonexistent-folder")));

    // A company's data file is refused and stays as it was.
    m_prompts.pdfFile = file(QStringLiteral("company.DAT"));
    QFile books(m_prompts.pdfFile);
    ASSERT_TRUE(books.open(QIODevice::WriteOnly));
    books.write("books");
    books.close();
    window.savePdfButton()->click();
    // The list still holds the earlier failure, so this refusal is the second entry, at index 1.
    ASSERT_EQ(m_prompts.errors.size(), 2);
    EXPECT_TRUE(m_prompts.errors[1].contains(QStringLiteral("it is a company's own file")));
    ASSERT_TRUE(books.open(QIODevice::ReadOnly));
    EXPECT_EQ(books.readAll(), QByteArray("books"));
}

TEST_F(PreviewWindowTest, ClosingReleasesTheReportAndShowAndWaitReturns)
{
    // Becomes null by itself when the window is destroyed, which lets the test see the deletion
    // without touching a dangling pointer.
    QPointer<PreviewWindow> seen;
    // Queued before showAndWait() blocks and run by the event loop inside that call. It has to
    // close the window from there, since the call returns only once the preview is closed.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<PreviewWindow *>(w)) seen = preview;
        ASSERT_TRUE(seen);
        EXPECT_FALSE(seen->model().isReleased());
        seen->close();
    });
    PreviewWindow::showAndWait(pagesOf(accountListReport(letterPage()), sampleAccounts(5)),
                               QStringLiteral("Kor"), m_prompts);
    EXPECT_TRUE(seen.isNull()); // deleted on close, pages with it
}

// Closing the preview gives the keyboard back to the window and the control
// the report was asked for from.
TEST_F(PreviewWindowTest, ClosingGivesTheFocusBackToTheWindowItCameFrom)
{
    QWidget opener;
    auto *box = new QLineEdit(&opener);
    // A second control gives the focus somewhere else to land, so finding it on the first one
    // afterwards means it was really restored.
    new QLineEdit(&opener);
    opener.show();
    opener.activateWindow();
    // Keyboard focus takes effect only in an active window, so setFocus() has to wait for the
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    box->setFocus();
    QTimer::singleShot(50, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<PreviewWindow *>(w)) preview->close();
    });
    PreviewWindow::showAndWait(pagesOf(accountListReport(letterPage()), sampleAccounts(5)),
                               QStringLiteral("Kor"), m_prompts);
    // The window system activates windows asynchronously, so the focus is checked only after the
    // opener is active again.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&opener));
    EXPECT_EQ(QApplication::focusWidget(), box);
}

// With no printer, Print says so before anything else while Save as PDF
// still works and proposes the report's title as the file name.
TEST_F(PreviewWindowTest, NoPrinterRefusesPrintButSavesPdfUnderTheTitle)
{
    PreviewWindow window(pagesOf(accountListReport(shortPage()), sampleAccounts(5)), QStringLiteral("Kor"),
                         m_prompts);
    // The colon and the double blank can't both survive in the file name: "JV:  1005" becomes "JV
    // 1005.pdf". Further down, a slash turns into a blank and an empty title falls back to
    // "report.pdf".
    window.setReportTitle(QStringLiteral("JV:  1005"));
    window.show();
    m_prompts.printer = false;
    window.printButton()->click();
    EXPECT_TRUE(m_prompts.printDialogs.empty());
    EXPECT_EQ(m_prompts.errors, QStringList{noPrinterMessage()});
    EXPECT_EQ(window.lastPrintJobs(), 0);

    m_prompts.pdfFile = file(QStringLiteral("saved.pdf"));
    window.savePdfButton()->click();
    EXPECT_EQ(m_prompts.suggestedPdfNames, QStringList{"JV 1005.pdf"});
    EXPECT_EQ(pdfPageCount(m_prompts.pdfFile), 1);
    EXPECT_EQ(PreviewWindow::pdfFileName(QStringLiteral("a/b")), "a b.pdf");
    EXPECT_EQ(PreviewWindow::pdfFileName(QString()), "report.pdf");
}

} // namespace
} // namespace kor::test
