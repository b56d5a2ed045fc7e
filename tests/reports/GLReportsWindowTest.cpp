// The GL Reports window bound to its model: opened by the Reports command,
// its pages, captions and boxes follow the model, and a refused year keeps
// the user on the options page.
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "reports/ui/GLReportsWindow.h"
#include "widgets/QtPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>

namespace kor::test {
namespace {

class GLReportsWindowTest : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (!db) return;
        db->insert(
            make(u"Company", {{"CompanyName", "Test"}, {"DefaultPeriodPP", 1}, {"DefaultPeriodYYYY", 2005}}));
        context.database = openAgain();
        context.refreshCompany();
        registerReportWindows(areas);
    }
    void TearDown() override
    {
        if (ShellWindow *w = windows.find(QStringLiteral("frmGLReports"))) w->destroyWindow();
        context.database.reset();
        CompanyFixture::TearDown();
    }
    GLReportsWindow *open()
    {
        AreaEnvironment env{context, false, prompts, windows, printing, nullptr};
        (*areas.find(QStringLiteral("GL/Reports")))(env);
        return dynamic_cast<GLReportsWindow *>(windows.find(QStringLiteral("frmGLReports")));
    }

    CompanyContext context;
    ScriptedPrompts prompts;
    QtPrintingSystem printing;
    WindowRegistry windows;
    AreaCommands areas;
};

TEST_P(GLReportsWindowTest, WalksFromTheReportListToTheOptionsAndBack)
{
    GLReportsWindow *w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    auto *list = w->findChild<QListWidget *>(QStringLiteral("lstReports"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2); // no statements area in this program
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("General Ledger"));

    list->setCurrentRow(1);
    w->nextButton()->click();
    EXPECT_EQ(w->model().page(), GLReportsSelector::Page::Options);
    EXPECT_EQ(w->nextButton()->text(), QStringLiteral("&Preview"));
    // Period 1 of 2005 as the company default: period 12 of 2004.
    EXPECT_EQ(w->periodBox()->text(), QStringLiteral("12"));
    EXPECT_EQ(w->yearBox()->text(), QStringLiteral("2004"));
    EXPECT_EQ(w->model().optionsTitle(), QStringLiteral("Trial Balance"));

    // Reopening starts over on the reports page.
    open();
    EXPECT_EQ(w->model().page(), GLReportsSelector::Page::Reports);
    EXPECT_EQ(w->nextButton()->text(), QStringLiteral("&Next >"));
}

TEST_P(GLReportsWindowTest, ARefusedYearKeepsTheOptionsPageAndItsFocus)
{
    GLReportsWindow *w = open();
    ASSERT_TRUE(w);
    w->nextButton()->click();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->yearBox()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w->yearBox()->hasFocus());
    EXPECT_EQ(w->yearBox()->text(), QStringLiteral("04")); // two digits while typing
    w->yearBox()->setText(QStringLiteral("2004"));
    w->nextButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Period invalid...\rEnter year as 2 digits")});
    EXPECT_EQ(w->model().page(), GLReportsSelector::Page::Options);
    EXPECT_TRUE(w->yearBox()->hasFocus());
}

// Going back and forth between the pages, with the focus left in the year
// box, never reports a year the user did not type.
TEST_P(GLReportsWindowTest, BackAndNextFromTheYearBoxShowNoError)
{
    GLReportsWindow *w = open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->findChild<QListWidget *>(QStringLiteral("lstReports"))->setCurrentRow(1); // Trial Balance
    w->nextButton()->click();
    QApplication::processEvents();
    ASSERT_TRUE(w->periodBox()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(w->yearBox()->hasFocus());
    for (int round = 0; round < 2; ++round) {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("< &Back")) b->click(); // a click leaves the focus in the box
        QApplication::processEvents();
        EXPECT_EQ(w->model().page(), GLReportsSelector::Page::Reports);
        w->nextButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(w->model().page(), GLReportsSelector::Page::Options);
        w->yearBox()->setFocus();
        QApplication::processEvents();
    }
    EXPECT_EQ(prompts.texts(), QStringList());
    EXPECT_EQ(w->model().year(), 2004);
}

// The selector opens in the middle of the screen, and its sub-account lists
// leave their captions whole, colons included.
TEST_P(GLReportsWindowTest, OpensCentredWithWholeCaptions)
{
    GLReportsWindow *w = open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QPoint centre = w->screen()->availableGeometry().center();
    EXPECT_LE((w->frameGeometry().center() - centre).manhattanLength(), 4);
    int seen = 0;
    for (int level = 1; level <= 3; ++level) {
        const auto *combo = w->findChild<QComboBox *>(QStringLiteral("cboSubAccount%1").arg(level));
        ASSERT_TRUE(combo);
        for (const QLabel *label : w->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Subaccount %1:").arg(level)) {
                ++seen;
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
                EXPECT_LT(label->geometry().right(), combo->geometry().left()) << level;
            }
    }
    EXPECT_EQ(seen, 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, GLReportsWindowTest, ::testing::Values(Backend::SQLite), backendName);

} // namespace
} // namespace kor::test
