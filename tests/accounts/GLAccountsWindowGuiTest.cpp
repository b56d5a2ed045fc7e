// The GL Accounts list window on a real widget (offscreen): its caption with
// and without a filter, the levels, the scaled columns and the first size,
// and a character typed in the grid opening Find with that character.
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "accounts/ui/AccountDialog.h"
#include "accounts/ui/AccountSearchDialog.h"
#include "accounts/ui/GLAccountsWindow.h"
#include "shell/CompanySession.h"
#include "shell/KorIni.h"
#include "widgets/FirstSize.h"
#include "widgets/QtPrompts.h"

#include <QApplication>
#include <QCheckBox>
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
    QtPrintingSystem printing;
    AreaEnvironment env{session.context(), false, prompts, windows, printing, nullptr, 1.5};
    auto *w = new GLAccountsWindow(env, areas);
    EXPECT_EQ(windows.find("frmGLAccounts"), w);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTableView *grid = w->grid();
    EXPECT_EQ(column(grid, 0), QStringList({"1000", "200", "4000", "5000"})); // text order
    EXPECT_EQ(column(grid, 2), QStringList({"Asset", "Asset", "Revenue", "Expense"}));
    EXPECT_EQ(grid->columnWidth(0), 105); // 70 at a scale of 1.5
    EXPECT_EQ(grid->columnWidth(1), 440);
    EXPECT_EQ(grid->height(), gridHeightForRows(grid, 12));

    // The first size comes back with a double-click on the toolbar.
    const QSize first = w->size();
    w->resize(first + QSize(50, 100));
    QTest::mouseDClick(w->toolBar(), Qt::LeftButton, {}, QPoint(w->toolBar()->width() - 3, 5));
    EXPECT_EQ(w->size(), first);

    // A character typed in the grid opens Find Account with that character
    // in the box that takes it: a letter starts a name, a digit a number.
    // The dialog is modal: a polling timer reads and closes it, with a
    // deadline so that a dialog that never comes fails instead of hanging.
    const struct
    {
        Qt::Key key;
        const char *name, *number;
        int row;
    } typings[] = {{Qt::Key_S, "s", "", 2}, {Qt::Key_2, "", "2", 1}};
    for (const auto &t : typings) {
        SCOPED_TRACE(t.row);
        QString caption, name, number;
        bool numberFocused = false;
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
                name = find->nameBox()->text();
                number = find->numberBox()->text();
                numberFocused = find->focusWidget() == find->numberBox();
                find->accept();
            } else if (waited.elapsed() > 5000) {
                poll.stop();
            }
        });
        poll.start(10);
        grid->setFocus();
        QTest::keyClick(grid, t.key);
        EXPECT_EQ(caption, "Find Account");
        EXPECT_EQ(name, t.name);
        EXPECT_EQ(number, t.number);
        EXPECT_EQ(numberFocused, !number.isEmpty());
        EXPECT_EQ(grid->currentIndex().row(), t.row); // the list moved to the account found
    }

    w->model().applyFilter(AccountsFilter{.type = 3});
    w->runShowStep();
    EXPECT_EQ(w->windowTitle(), "GL Accounts (Filtered)");
    EXPECT_EQ(column(grid, 1), QStringList({"Sales"}));

    // A sub-account level: codes and names only, typing does nothing.
    Q_EMIT w->levelBox()->activated(2);
    EXPECT_EQ(grid->model()->columnCount(), 2);
    EXPECT_EQ(column(grid, 1), QStringList({"North"}));
    QTest::keyClick(grid, Qt::Key_N);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Opening from the menu again: Main, unfiltered.
    w->resetForMenu();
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

// Typing an account without the mouse: Enter moves to the next field in
// both dialogs and never presses OK; the Suspended box beside the number is
// not next in line, so neither Enter nor a space typed in the flow ticks it.
TEST_F(GLAccountsWindowGui, EnterMovesOnInTheAccountDialogs)
{
    Database &db = *session.context().database;
    const auto type = [](const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
    for (const int level : {0, 1}) {
        SCOPED_TRACE(level);
        auto *raw = new AccountDialog(db, prompts, windows, ChartLevel{level}, std::nullopt);
        QPointer<AccountDialog> d(raw);
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        const QString code = level == 0 ? "1008" : "E";
        type(code);
        enter();
        type("Petty Cash");
        for (int i = 0; i < 8 && !d->suspended()->hasFocus(); ++i)
            enter(); // through the rest of the fields to Suspended, the last
        ASSERT_TRUE(d->suspended()->hasFocus());
        enter();
        ASSERT_FALSE(d.isNull()) << "Enter closed the dialog";
        EXPECT_FALSE(d->suspended()->hasFocus());
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->box(level == 0 ? "GLAccount" : "SubAccount")->text(), code);
        EXPECT_EQ(d->box(level == 0 ? "AccountName" : "SubAccountName")->text(), "Petty Cash");
        EXPECT_FALSE(d->suspended()->isChecked());
        EXPECT_FALSE(d->model().record().boolean(u"Suspended"));
        d->model().cancel();
        delete raw;
    }
    EXPECT_EQ(db.recordCount(u"GLAcSub1"), 0);
    EXPECT_EQ(prompts.unexpected, 0);
}

} // namespace
} // namespace kor::test
