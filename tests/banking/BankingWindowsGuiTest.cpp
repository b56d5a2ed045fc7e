// The Banks window and the statement import dialog on real widgets
// (offscreen): the menu command opens the list once, the dialog previews a
// file line by line and shows the CSV columns only for a CSV file; a bank's
// Statement Lines opens from the Banks window and accepts the proposals by
// the keyboard.
#include "BankingData.h"
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "banking/BankMatching.h"
#include "banking/Banks.h"
#include "banking/StatementImport.h"
#include "banking/ui/BankLinesWindow.h"
#include "banking/ui/BankingWindows.h"
#include "banking/ui/BanksWindow.h"
#include "banking/ui/StatementImportDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace kor::test {
namespace {

class BankingWindowsGui : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        db->insert(make(u"GLAccnt", {{"GLAccountID", 1},
                                     {"GLAccount", QStringLiteral("1005")},
                                     {"AccountName", QStringLiteral("Bank - Domestic")},
                                     {"AccountType", 1}}));
        db->insert(make(u"GLAccnt", {{"GLAccountID", 2},
                                     {"GLAccount", QStringLiteral("6000")},
                                     {"AccountName", QStringLiteral("Rent on Building")},
                                     {"AccountType", 4}}));
        db->insert(make(u"Company", {{"CompanyNo", 1}, {"CompanyName", "Test"}, {"FiscalYear", 2026}}));
        bankId = SaveBank(*db, {QStringLiteral("Checking"), 1, std::nullopt, QStringLiteral("999988")});
        context.database = std::move(db);
        RegisterBankingWindows(areas);
    }
    void TearDown() override
    {
        for (ShellWindow *w : std::vector<ShellWindow *>(windows.windows()))
            w->destroyWindow();
        db = std::move(context.database);
        CompanyFixture::TearDown();
    }
    static void Snapshot(QWidget *w, const char *name)
    {
        if (const QByteArray dir = qgetenv("KOR_SNAPSHOTS"); !dir.isEmpty())
            w->grab().save(QString::fromUtf8(dir) + u'/' + QString::fromLatin1(name) +
                           QStringLiteral(".png"));
    }

    CompanyContext context;
    AreaCommands areas;
    WindowRegistry windows;
    ScriptedPrompts prompts;
    int bankId = 0;
};

TEST_P(BankingWindowsGui, TheMenuOpensOneBanksListAndTheDialogPreviewsAFile)
{
    AreaEnvironment env{context, false, prompts, windows, nullptr};
    (*areas.find(QStringLiteral("General/Banks")))(env);
    (*areas.find(QStringLiteral("General/Banks")))(env);
    auto *window = dynamic_cast<BanksWindow *>(windows.find(QStringLiteral("frmBanks")));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(windows.windows().size(), 1u);
    auto *grid = window->findChild<QTableWidget *>(QStringLiteral("grdBanks"));
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 1)->text(), "1005 - Bank - Domestic");
    EXPECT_EQ(grid->item(0, 3)->text(), "999988");
    Snapshot(window, "banks");

    StatementImportDialog dialog(*context.database, prompts, bankId);
    dialog.show();
    dialog.OpenFile(dataFile("checking-2026-01.ofx"));
    auto *preview = dialog.findChild<QTableWidget *>(QStringLiteral("grdPreview"));
    ASSERT_EQ(preview->rowCount(), 3);
    EXPECT_EQ(preview->item(1, StatementImportModel::Payee)->text(), "Deposit");
    EXPECT_EQ(preview->item(1, StatementImportModel::State)->text(), "New");
    EXPECT_FALSE(dialog.findChildren<QGroupBox *>().front()->isVisible());
    EXPECT_TRUE(dialog.findChild<QLabel *>(QStringLiteral("lblSummary"))
                    ->text()
                    .startsWith(QLatin1String("3 line(s): 3 new, 0 imported before.")));
    Snapshot(&dialog, "statement-import");
    dialog.Import();
    EXPECT_EQ(preview->item(1, StatementImportModel::State)->text(), "Imported before");

    dialog.OpenFile(dataFile("card-debit-credit-2026-01.csv"));
    EXPECT_TRUE(dialog.findChildren<QGroupBox *>().front()->isVisible());
    EXPECT_EQ(preview->rowCount(), 0);
}

TEST_P(BankingWindowsGui, StatementLinesOpenFromTheBanksAndAcceptProposalsByTheKeyboard)
{
    Database &db = *context.database;
    AddBankRule(db, bankId, {QStringLiteral("rent"), RuleField::Either, AccountKey{2}, {}});
    ImportStatement(db, PreviewStatementFile(db, bankId, dataFile("checking-2026-01.ofx")), false);
    AreaEnvironment env{context, false, prompts, windows, nullptr};
    (*areas.find(QStringLiteral("General/Banks")))(env);
    auto *banks = dynamic_cast<BanksWindow *>(windows.find(QStringLiteral("frmBanks")));
    ASSERT_NE(banks, nullptr);
    banks->StatementLines();
    auto *lines = dynamic_cast<BankLinesWindow *>(windows.find(BankLinesWindow::nameFor(bankId)));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->windowTitle(), "Statement Lines - Checking");
    QTableView *grid = lines->grid();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    const auto cell = [&](int row, int column) {
        return grid->model()->index(row, column).data().toString();
    };
    EXPECT_EQ(cell(0, BankLinesModel::State), "Proposed");
    EXPECT_EQ(cell(0, BankLinesModel::Book), "6000 - Rent on Building");
    EXPECT_EQ(cell(1, BankLinesModel::State), "Unmatched");
    Snapshot(lines, "statement-lines");

    lines->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(lines));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cell(0, BankLinesModel::State), "Accepted");
    EXPECT_TRUE(cell(0, BankLinesModel::Book).endsWith(QLatin1String(" unposted")));
    EXPECT_EQ(db.recordCount(u"JV"), 1);
    // Shown again for the same bank: the same window.
    env.argument = bankId;
    (*areas.find(BankLinesCommand()))(env);
    EXPECT_EQ(windows.windows().size(), 2u);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, BankingWindowsGui, ::testing::Values(Backend::SQLite), backendName);

} // namespace
} // namespace kor::test
