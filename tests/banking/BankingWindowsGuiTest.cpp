// The banking windows on real widgets (offscreen): the menu command opens
// the Banks list once, the import dialog previews a file line by line and
// shows the CSV columns only for a CSV file; a bank's Statement Lines opens
// from the Banks window and accepts the proposals by the keyboard; the Bank
// Book lists a bank's records with their balances and opens its
// reconciliation, which is done with the keyboard alone.
#include "BankingData.h"
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "banking/BankMatching.h"
#include "banking/Banks.h"
#include "banking/StatementImport.h"
#include "banking/ui/BankBookWindow.h"
#include "banking/ui/BankLinesWindow.h"
#include "banking/ui/BankRecWindow.h"
#include "banking/ui/BankingWindows.h"
#include "banking/ui/BanksWindow.h"
#include "banking/ui/StatementImportDialog.h"
#include "widgets/QtPrompts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace kor::test {
namespace {

// Drives the banking windows through the same named commands the menu uses, then reads their
// widgets and the database. SetUp builds a small company and moves its database into the context,
// so the tests reach it through context.database while db is empty. Commands open windows that the
// registry holds under a name; the tests look them up there, find child widgets by object name and
// send them clicks or keys. TearDown undoes this in the opposite order: windows first, then the
// database goes back to the base fixture.
class BankingWindowsGui : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // Account 1 is the one the bank names; account 2 is what the rule for rent proposes in the
        // statement lines test.
        db->insert(make(u"GLAccnt", {{"GLAccountID", 1},
                                     {"GLAccount", QStringLiteral("1005")},
                                     {"AccountName", QStringLiteral("Bank - Domestic")},
                                     {"AccountType", 1}}));
        db->insert(make(u"GLAccnt", {{"GLAccountID", 2},
                                     {"GLAccount", QStringLiteral("6000")},
                                     {"AccountName", QStringLiteral("Rent on Building")},
                                     {"AccountType", 4}}));
        // The fiscal year matches the year of the statement file and of the history records.
        db->insert(make(u"Company", {{"CompanyNo", 1}, {"CompanyName", "Test"}, {"FiscalYear", 2026}}));
        bankId = saveBank(*db, {QStringLiteral("Checking"), 1, std::nullopt, QStringLiteral("999988")});
        // Must come after the inserts and saveBank above, which still use db; from here on db is
        // null.
        context.database = std::move(db);
        registerBankingWindows(areas);
    }
    void TearDown() override
    {
        // Runs over a copy of the registry's list, so a window that leaves the registry while
        // being destroyed cannot upset the loop. The windows go before the database they show.
        for (ShellWindow *w : std::vector<ShellWindow *>(windows.windows()))
            w->destroyWindow();
        // The base TearDown gets the database back where its own SetUp had put it.
        db = std::move(context.database);
        CompanyFixture::TearDown();
    }
    // Owns the database for the length of a test.
    CompanyContext context;
    AreaCommands areas;
    WindowRegistry windows;
    ScriptedPrompts prompts;
    QtPrintingSystem printing;
    int bankId = 0;
};

TEST_P(BankingWindowsGui, TheMenuOpensOneBanksListAndTheDialogPreviewsAFile)
{
    // The command runs twice on the next lines with the same environment; the second run must find
    // the first window.
    AreaEnvironment env{context, false, prompts, windows, printing, nullptr};
    (*areas.find(QStringLiteral("General/Banks")))(env);
    (*areas.find(QStringLiteral("General/Banks")))(env);
    // The cast gives null both when no such window is registered and when it has another type.
    auto *window = dynamic_cast<BanksWindow *>(windows.find(QStringLiteral("frmBanks")));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(windows.windows().size(), 1u);
    auto *grid = window->findChild<QTableWidget *>(QStringLiteral("grdBanks"));
    ASSERT_EQ(grid->rowCount(), 1);
    // The account cell joins number and name, 1005 and Bank - Domestic.
    EXPECT_EQ(grid->item(0, 1)->text(), "1005 - Bank - Domestic");
    EXPECT_EQ(grid->item(0, 3)->text(), "999988");
    saveSnapshot(window, "banks");

    StatementImportDialog dialog(*context.database, prompts, bankId);
    // Shown rather than executed, so the test goes on. It has to be shown, because a child of a
    // hidden dialog never reports itself visible and the check of the CSV box below would fail.
    dialog.show();
    dialog.openFile(dataFile("checking-2026-01.ofx"));
    auto *preview = dialog.findChild<QTableWidget *>(QStringLiteral("grdPreview"));
    ASSERT_EQ(preview->rowCount(), 3);
    EXPECT_EQ(preview->item(1, StatementImportModel::Payee)->text(), "Deposit");
    EXPECT_EQ(preview->item(1, StatementImportModel::State)->text(), "New");
    EXPECT_FALSE(dialog.findChildren<QGroupBox *>().front()->isVisible());
    EXPECT_TRUE(dialog.findChild<QLabel *>(QStringLiteral("lblSummary"))
                    ->text()
                    .startsWith(QLatin1String("3 line(s): 3 new, 0 imported before.")));
    saveSnapshot(&dialog, "statement-import");
    dialog.importFile();
    // The dialog stays open after importing and fills the same grid again, so the pointer taken
    // earlier still serves.
    EXPECT_EQ(preview->item(1, StatementImportModel::State)->text(), "Imported before");

    dialog.openFile(dataFile("card-debit-credit-2026-01.csv"));
    EXPECT_TRUE(dialog.findChildren<QGroupBox *>().front()->isVisible());
    // The bank has no mapping yet, so nothing can be previewed, and the three lines of the OFX
    // file are gone from the grid.
    EXPECT_EQ(preview->rowCount(), 0);
}

TEST_P(BankingWindowsGui, StatementLinesOpenFromTheBanksAndAcceptProposalsByTheKeyboard)
{
    Database &db = *context.database;
    // Proposes account 2, Rent on Building, for lines that contain "rent".
    addBankRule(db, bankId, {QStringLiteral("rent"), RuleField::Either, AccountKey{2}, {}});
    importStatement(db, previewStatementFile(db, bankId, dataFile("checking-2026-01.ofx")), false);
    AreaEnvironment env{context, false, prompts, windows, printing, nullptr};
    (*areas.find(QStringLiteral("General/Banks")))(env);
    auto *banks = dynamic_cast<BanksWindow *>(windows.find(QStringLiteral("frmBanks")));
    ASSERT_NE(banks, nullptr);
    banks->statementLines();
    // The window's name is made from the bank's id, so lines of different banks can be open side
    // by side.
    auto *lines = dynamic_cast<BankLinesWindow *>(windows.find(BankLinesWindow::nameFor(bankId)));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->windowTitle(), "Statement Lines - Checking");
    QTableView *grid = lines->grid();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // Reads the model anew on each call, so it shows the states before and after the key press.
    const auto cell = [&](int row, int column) {
        return grid->model()->index(row, column).data().toString();
    };
    EXPECT_EQ(cell(0, BankLinesModel::State), "Proposed");
    EXPECT_EQ(cell(0, BankLinesModel::Book), "6000 - Rent on Building");
    EXPECT_EQ(cell(1, BankLinesModel::State), "Unmatched");
    saveSnapshot(lines, "statement-lines");

    lines->activateWindow();
    // Keyboard shortcuts reach just the active window, so the key must wait until activation has
    // happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(lines));
    grid->setFocus();
    // Ctrl+Shift+A accepts the proposals without a row being selected first.
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cell(0, BankLinesModel::State), "Accepted");
    // Accepting writes a journal voucher but does not post it, which the text of the line shows.
    EXPECT_TRUE(cell(0, BankLinesModel::Book).endsWith(QLatin1String(" unposted")));
    EXPECT_EQ(db.recordCount(u"JV"), 1);
    // Shown again for the same bank: the same window.
    env.argument = bankId;
    (*areas.find(bankLinesCommand()))(env);
    // The Banks window and one Statement Lines window; the second command reused the existing one.
    EXPECT_EQ(windows.windows().size(), 2u);
    // The text after << is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
}

TEST_P(BankingWindowsGui, TheBankBookOpensItsReconciliationWhichTheKeyboardFinishes)
{
    Database &d = *context.database;
    // The amounts are ten-thousandths, with the separator set at the decimal point: 1000'0000 is
    // 1,000.00.
    const std::pair<const char *, qint64> history[] = {
        {"2026-01-05", 1000'0000}, {"2026-01-09", -250'0000}, {"2026-01-20", -40'0000}};
    int number = 1;
    for (const auto &[date, amount] : history)
        d.insert(make(u"GLHist", {{"GLAccountID", 1},
                                  {"GLYear", 2026},
                                  {"GLPeriod", 1},
                                  {"Source", "GL"},
                                  {"JVNumber", number++},
                                  {"TransDate", QDate::fromString(date, Qt::ISODate)},
                                  {"Amount", amount},
                                  {"TransDescription", QString::fromLatin1(date)}}));
    AreaEnvironment env{context, false, prompts, windows, printing, nullptr};
    (*areas.find(QStringLiteral("General/BankBook")))(env);
    auto *book = dynamic_cast<BankBookWindow *>(windows.find(QStringLiteral("frmBankBook")));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->windowTitle(), "Bank Book - Checking");
    const QAbstractItemModel *rows = book->grid()->model();
    ASSERT_EQ(rows->rowCount(), 3);
    // The balance runs down the rows: 1,000 - 250 - 40 = 710.
    EXPECT_EQ(rows->index(2, BankBookModel::BalanceColumn).data().toString(), "710.00");
    EXPECT_TRUE(book->findChild<QPushButton *>(QStringLiteral("cmdImport"))->isVisible());
    // Statement Lines... opens the bank's lines through the banking area.
    QPushButton *lines = book->findChild<QPushButton *>(QStringLiteral("cmdLines"));
    ASSERT_TRUE(lines->isVisible());
    lines->click();
    EXPECT_NE(windows.find(BankLinesWindow::nameFor(bankId)), nullptr);
    saveSnapshot(book, "bank-book");

    book->findChild<QPushButton *>(QStringLiteral("cmdReconcile"))->click();
    auto *rec = dynamic_cast<BankRecWindow *>(windows.find(QStringLiteral("frmBankRec")));
    ASSERT_NE(rec, nullptr);
    // The reconciliation is opened for the bank the book is showing.
    EXPECT_EQ(rec->model().bankId(), bankId);
    // The statement to 2026-01-15 ends at 750: the payment of 40 is not on it.
    auto *date = rec->findChild<QLineEdit *>(QStringLiteral("txtStmtDate"));
    auto *balance = rec->findChild<QLineEdit *>(QStringLiteral("txtStmtBalance"));
    QTest::keyClicks(date, QStringLiteral("2026-01-15"));
    QTest::keyClicks(balance, QStringLiteral("750"));
    // Return in the balance field takes over both date and balance; the records are listed after
    // that.
    QTest::keyClick(balance, Qt::Key_Return);
    QTableView *grid = rec->grid();
    // The records of 5 and 9 January; the one of 20 January lies after the statement date.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    auto *finish = rec->findChild<QPushButton *>(QStringLiteral("cmdFinish"));
    EXPECT_FALSE(finish->isEnabled());
    // Space ticks the current record and moves on, so pressing it twice ticks both rows.
    QTest::keyClick(grid, Qt::Key_Space);
    // 750 on the statement less 1,000 ticked is -250, shown as 250.00CR.
    EXPECT_EQ(rec->findChild<QLabel *>(QStringLiteral("lblDifference"))->text(), "250.00CR");
    QTest::keyClick(grid, Qt::Key_Space);
    // With the payment ticked too, 750 - (1,000 - 250) = 0, and this is what enables Finish.
    EXPECT_EQ(rec->findChild<QLabel *>(QStringLiteral("lblDifference"))->text(), "0.00");
    saveSnapshot(rec, "bank-rec");
    ASSERT_TRUE(finish->isEnabled());
    QTest::keyClick(finish, Qt::Key_Space);
    // One mark for each ticked record, and below it one row for the reconciliation itself.
    EXPECT_EQ(d.recordCount(u"BankClr"), 2);
    EXPECT_EQ(d.recordCount(u"BankRecn"), 1);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, "Reconciliation 1 finished: 2 record(s) cleared.");
}

// Runs on SQLite alone; the storage side of banking is tested on both engines in the Banking
// suite.
INSTANTIATE_TEST_SUITE_P(Backends, BankingWindowsGui, ::testing::Values(Backend::SQLite), backendName);

} // namespace
} // namespace kor::test
