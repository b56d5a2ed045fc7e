// The GL Accounts list window on a real widget (offscreen): its caption with
// and without a filter, the levels, the scaled columns and the first size,
// and a character typed in the grid opening Find with that character.
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "accounts/ui/AccountDialog.h"
#include "accounts/ui/AccountSearchDialog.h"
#include "accounts/ui/GLAccountsWindow.h"
#include "shell/KorIni.h"
#include "widgets/FirstSize.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace kor::test {
namespace {

class GLAccountsWindowGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        std::unique_ptr<Database> db = Database::createFolder(tmp.filePath("Company"));
        int id = 0;
        for (const auto &[no, name, type] :
             {std::tuple{"1000", "Cash", 1}, {"200", "Bank", 1}, {"4000", "Sales", 3}, {"5000", "Wages", 4}})
            db->insert(CompanyFixture::make(
                u"GLAccnt",
                {{"GLAccountID", ++id}, {"GLAccount", no}, {"AccountName", name}, {"AccountType", type}}));
        db->insert(CompanyFixture::make(
            u"GLAcSub2", {{"SubAccountID", 1}, {"SubAccount", "N"}, {"SubAccountName", "North"}}));
        db.reset();
        ASSERT_TRUE(session.OpenCompany("Test", tmp.filePath("Company")));
    }
    QStringList column(QTableView *grid, int c)
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, c).data().toString();
        return out;
    }

    QTemporaryDir tmp;
    ScriptedPrompts prompts;
    WindowRegistry windows;
    CompanySession session{prompts, windows};
    KorIni ini{tmp.filePath("Kor.ini")};
    AreaCommands areas;
};

TEST_F(GLAccountsWindowGui, CaptionLevelsSizeAndTypingOpensFind)
{
    AreaEnvironment env{session.context(), false, prompts, windows, nullptr, 1.5};
    auto *w = new GLAccountsWindow(env, areas);
    EXPECT_EQ(windows.find("frmGLAccounts"), w);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTableView *grid = w->grid();
    EXPECT_EQ(w->windowTitle(), "GL Accounts");
    EXPECT_EQ(column(grid, 0), QStringList({"1000", "200", "4000", "5000"})); // text order
    EXPECT_EQ(column(grid, 2), QStringList({"Asset", "Asset", "Revenue", "Expense"}));
    EXPECT_EQ(grid->columnWidth(0), 105); // 70 at a scale of 1.5
    EXPECT_EQ(grid->columnWidth(1), 440);
    EXPECT_EQ(grid->height(), GridHeightForRows(grid, 12));

    // The first size comes back with a double-click on the toolbar.
    const QSize first = w->size();
    w->resize(first + QSize(50, 100));
    QTest::mouseDClick(w->toolBar(), Qt::LeftButton, {}, QPoint(w->toolBar()->width() - 3, 5));
    EXPECT_EQ(w->size(), first);

    // A character typed in the grid opens Find Account with that character.
    // The dialog is modal: a polling timer reads and closes it, with a
    // deadline so that a dialog that never comes fails instead of hanging.
    QString caption, typed;
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        GLAccountSearchDialog *find = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = dynamic_cast<GLAccountSearchDialog *>(top); d && d->isVisible()) find = d;
        if (find) {
            poll.stop();
            caption = find->windowTitle();
            typed = find->nameBox()->text();
            find->accept();
        } else if (waited.elapsed() > 5000) {
            poll.stop();
        }
    });
    poll.start(10);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_S);
    EXPECT_EQ(caption, "Find Account");
    EXPECT_EQ(typed, "s");
    EXPECT_EQ(grid->currentIndex().row(), 2); // the list moved to Sales

    w->model().ApplyFilter(AccountsFilter{.type = 3});
    w->RunShowStep();
    EXPECT_EQ(w->windowTitle(), "GL Accounts (Filtered)");
    EXPECT_EQ(column(grid, 1), QStringList({"Sales"}));

    // A sub-account level: codes and names only, typing does nothing.
    Q_EMIT w->levelBox()->activated(2);
    EXPECT_EQ(grid->model()->columnCount(), 2);
    EXPECT_EQ(column(grid, 1), QStringList({"North"}));
    QTest::keyClick(grid, Qt::Key_N);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Opening from the menu again: Main, unfiltered.
    w->ResetForMenu();
    EXPECT_EQ(w->levelBox()->currentText(), "Main");
    EXPECT_EQ(w->windowTitle(), "GL Accounts");
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(prompts.unexpected, 0);
    delete w;
    EXPECT_EQ(windows.find("frmGLAccounts"), nullptr);
}

// The modeless sub-account dialog: OK stores and closes (and frees) it,
// Cancel closes it without storing.
TEST_F(GLAccountsWindowGui, SubaccountDialogOkAndCancelClose)
{
    Database &db = *session.context().database;
    const auto click = [](AccountDialog *d, const QString &text) {
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->text() == text) return b->click();
        FAIL() << "no button " << text.toStdString();
    };
    const auto open = [&] {
        auto *d = new AccountDialog(db, prompts, windows, ChartLevel{1}, std::nullopt);
        d->show();
        return QPointer<AccountDialog>(d);
    };
    QPointer<AccountDialog> dialog = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::keyClicks(dialog->box("SubAccount"), "W");
    QTest::keyClicks(dialog->box("SubAccountName"), "West");
    click(dialog, "&OK");
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(db.recordCount(u"GLAcSub1"), 1);

    dialog = open();
    QTest::keyClicks(dialog->box("SubAccount"), "X");
    click(dialog, "&Cancel");
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(db.recordCount(u"GLAcSub1"), 1);
    EXPECT_EQ(prompts.unexpected, 0);
}

} // namespace
} // namespace kor::test
