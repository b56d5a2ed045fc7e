// Budget entry, list, import and report on both engines: the save checks in
// their order, the direction warnings, two-digit years, the list's rows and
// orders, the delete confirmation, the all-or-nothing import, and the report
// as text and CSV.
#include "CompanyFixture.h"
#include "CsvText.h"
#include "ReportFixtures.h"
#include "ScriptedPrompts.h"

#include "ledger/BudgetAccountModel.h"
#include "ledger/BudgetImport.h"
#include "ledger/BudgetListModel.h"
#include "reports/engine/ReportPages.h"
#include "reports/engine/TextRenderer.h"
#include "reports/ledger/BudgetReport.h"

namespace kor::test {
namespace {

// The argument counts whole currency units. Raw field checks below multiply by 10000 instead,
// because one stored unit is a ten-thousandth: whole(5) matches a stored 50000.
Money whole(qint64 whole)
{
    return Money::fromWhole(whole);
}

// Fixture with one account for each type code from 1 to 4. The ids (1, 4, 2, 3 in number order)
// follow neither account number nor name, so a list sorted by id by mistake would show up in the
// order checks.
class Budget : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // The base setup can leave db empty, and the inserts below would dereference it.
        if (!db) return;
        const struct
        {
            int id;
            const char *number, *name;
            int type;
        } accounts[] = {{1, "1006", "Bank", 1},
                        {2, "4000", "Sales", 3},
                        {3, "5115", "Banking Charges", 4},
                        {4, "2100", "Accounts Payable", 2}};
        for (const auto &a : accounts)
            db->insert(make(u"GLAccnt", {{"GLAccountID", a.id},
                                         {"GLAccount", a.number},
                                         {"AccountName", a.name},
                                         {"AccountType", a.type}}));
        // Levels 1 and 2 get the same ids and codes, so a subaccount id means something only
        // together with its level. Level 3 stays empty.
        for (int level = 1; level <= 2; ++level)
            for (const auto &[id, code, name] : {std::tuple{1, "E", "East"}, std::tuple{2, "W", "West"}})
                db->insert(make(QStringLiteral("GLAcSub%1").arg(level),
                                {{"SubAccountID", id}, {"SubAccount", code}, {"SubAccountName", name}}));
    }

    // Stores a budget row directly, bypassing the dialog and its checks. Index 0 of wholes is
    // OpeningBal and index n is period n: {{}, -300000, -1000} leaves the opening balance null and
    // sets Amount1 and Amount2.
    void addBudget(int account, std::optional<int> sub1, int year, std::vector<std::optional<qint64>> wholes)
    {
        Record r = make(u"GLBudget", {{"GLAccountID", account},
                                      {"SubAccount1ID", sub1 ? QVariant(*sub1) : QVariant()},
                                      {"GLYear", year},
                                      {"ActualBudget", "B"}});
        // Empty entries and periods past the end of the vector are not set, so they stay null. The
        // tests treat null as different from zero.
        for (size_t i = 0; i < wholes.size(); ++i)
            if (wholes[i]) r.setValue(budgetAmountField(int(i)), *wholes[i] * 10000);
        db->insert(r);
    }

    qint64 budgetCount() { return db->recordCount(u"GLBudget"); }

    ScriptedPrompts prompts;
};

// Pins the century split (49 becomes 2049, 50 becomes 1950) and what a refused entry leaves
// behind.
TEST_P(Budget, TwoDigitYearsAndCaption)
{
    BudgetAccountModel dialog(*db, prompts, 1);
    EXPECT_EQ(dialog.caption(), QStringLiteral("Budget: Bank"));
    struct Case
    {
        const char *typed;
        std::optional<int> year;
        bool accepted;
    };
    // One dialog runs through the cases, so their order matters: "100" and "-1" are refused and
    // must leave the 2000 set by "0". An empty entry is accepted and clears the year.
    for (const Case &c : {Case{"49", 2049, true}, Case{"50", 1950, true}, Case{"0", 2000, true},
                          Case{"100", 2000, false}, Case{"-1", 2000, false}, Case{"", std::nullopt, true}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(dialog.typeYear(QString::fromLatin1(c.typed)), c.accepted);
        EXPECT_EQ(dialog.year(), c.year);
    }
    EXPECT_EQ(prompts.texts(), (QStringList{"Year invalid...\rEnter year as 2 digits",
                                            "Year invalid...\rEnter year as 2 digits"}));
    // A single digit is a valid year. The edit box pads it to two digits while the caption shows
    // all four.
    dialog.typeYear(QStringLiteral("8"));
    EXPECT_EQ(dialog.caption(), QStringLiteral("2008 Budget: Bank"));
    EXPECT_EQ(dialog.yearEditText(), QStringLiteral("08"));
}

// Walks one dialog from failure to failure, repairing just enough each time to reach the next
// check. The prompt texts compared at the end prove the order, so a step added here also needs its
// message there.
TEST_P(Budget, SaveChecksInTheirOrder)
{
    BudgetAccountModel dialog(*db, prompts, std::nullopt);
    EXPECT_FALSE(dialog.ok());
    EXPECT_EQ(dialog.focus(), BudgetAccountModel::Box::AccountNumber);
    EXPECT_FALSE(dialog.leaveAccountNumber(QStringLiteral("9999")));
    EXPECT_TRUE(dialog.leaveAccountNumber(QStringLiteral("4000")));
    // No account has id 77. The call fails with its own message and leaves account 4000 chosen,
    // which the later checks rely on.
    EXPECT_FALSE(dialog.setAccount(77));
    dialog.setSubAccount(2, 2);
    EXPECT_FALSE(dialog.ok()); // no year
    EXPECT_EQ(dialog.focus(), BudgetAccountModel::Box::Year);
    dialog.typeYear(QStringLiteral("08"));
    // The subaccount disappears after it was chosen, so ok() has to look it up again at save time
    // instead of relying on the earlier choice.
    db->remove(*db->findByKey(u"GLAcSub2", {2}));
    EXPECT_FALSE(dialog.ok());
    EXPECT_EQ(dialog.focus(), BudgetAccountModel::Box::SubAccount2);
    // Clearing the lost subaccount lets the save get as far as the duplicate check. The row added
    // next has the same account, no subaccounts and the same year; having no amounts does not stop
    // it from counting as a duplicate.
    dialog.setSubAccount(2, std::nullopt);
    addBudget(2, {}, 2008, {});
    EXPECT_FALSE(dialog.ok());
    EXPECT_EQ(dialog.focus(), BudgetAccountModel::Box::AccountNumber);
    // The duplicate budget is still stored, yet the message expected now is about the missing
    // account. That shows the account check runs before the duplicate check.
    db->remove(*db->findByKey(u"GLAccnt", {2}));
    EXPECT_FALSE(dialog.ok());
    EXPECT_EQ(
        prompts.texts(),
        (QStringList{"Field 'Account' must have a value",
                     "Account no. '9999' not found...\rEnter a different account number or press Esc to undo",
                     "Account not found", "Field 'Year' must have a value", "Subaccount 2 no longer exists",
                     "Budget for this account and year already exists", "GL Account no longer exists"}));
    // The one row is the duplicate inserted by the test itself; none of the failed saves stored
    // anything.
    EXPECT_EQ(budgetCount(), 1);
}

// An amount against the account's normal direction is a warning, not an error: Cancel goes back to
// the box and stores nothing, Ok saves the amount as typed.
TEST_P(Budget, DirectionWarningCancelFocusesTheFirstOffendingAmount)
{
    struct Case
    {
        int account;
        int offending; // amount box
        qint64 amount;
        QString warning;
    };
    // One case for each side: a credit in period 3 of an asset account, and a debit in the opening
    // balance (box 0) of a revenue account.
    const std::vector<Case> cases = {
        {1, 3, -50, "Assets and expenses are normally debits...\rYou have entered a credit."},
        {2, 0, 10,
         "Revenues, liabilities, and equity are normally credits (entered as minus)...\rYou have "
         "entered a debit."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.account);
        ScriptedPrompts asked;
        BudgetAccountModel dialog(*db, asked, c.account);
        dialog.typeYear(QStringLiteral("9"));
        dialog.setAmount(c.offending, whole(c.amount));
        dialog.setAmount(12, whole(c.amount)); // a later offender is not the one focused
        asked.answers = {Answer::Cancel};
        EXPECT_FALSE(dialog.ok());
        ASSERT_EQ(asked.shown.size(), 1u);
        EXPECT_EQ(asked.shown[0].caption, QStringLiteral("Warning"));
        EXPECT_EQ(asked.shown[0].text, c.warning);
        EXPECT_EQ(asked.shown[0].defaultAnswer, Answer::Cancel);
        EXPECT_EQ(dialog.focus(), BudgetAccountModel::Box::Amount);
        EXPECT_EQ(dialog.focusAmount(), c.offending);
        EXPECT_EQ(budgetCount(), 0);
        // The same dialog is saved again without retyping, so a cancelled warning must leave its
        // amounts and year intact.
        asked.answers = {Answer::Ok};
        EXPECT_TRUE(dialog.ok());
        EXPECT_EQ(budgetCount(), 1);
        // Both cases expect to start from an empty table, so the row just saved is removed.
        db->execute(QStringLiteral("DELETE FROM GLBudget"));
    }
}

// Opens an existing budget by account key and year. The scale is fixed on opening and must not
// follow later edits, or the sliders would jump while the user works.
TEST_P(Budget, EditingKeepsTheScaleAndSlidersDriveAmounts)
{
    addBudget(2, {}, 2008, {{}, -300000, -1000});
    BudgetAccountModel dialog(*db, prompts, AccountKey{2, {}, {}, {}}, 2008);
    // The largest credit is 300,000; one and a half times that is 450,000, which rounds up to a
    // scale of 500,000. Amount1 then sits at 300,000 / 500,000 of 10,000 steps, position 6000.
    EXPECT_EQ(dialog.scale(), whole(500000));
    EXPECT_EQ(dialog.sliderPosition(1), 6000);
    // One step is 500,000 / 10,000 = 50, so position 2000 gives 100,000. It is stored as minus
    // because revenue is a credit account.
    dialog.moveSlider(1, 2000);
    EXPECT_EQ(dialog.amount(1), whole(-100000));
    dialog.setAmount(2, whole(-1000000)); // beyond S: the slider stops at the end, S stays
    EXPECT_EQ(dialog.sliderPosition(2), 10000);
    EXPECT_EQ(dialog.scale(), whole(500000));
    bool saved = false;
    dialog.onSaved = [&](const AccountKey &key, int year) { saved = key.GLAccountID == 2 && year == 2008; };
    EXPECT_TRUE(dialog.ok());
    EXPECT_TRUE(saved);
    const Record stored = *db->locate(u"GLBudget", {"GLAccountID"}, {2});
    EXPECT_EQ(stored.units(u"Amount1"), -100000 * 10000LL);
    // The LL suffix is needed: 1,000,000 x 10,000 does not fit in a 32-bit int.
    EXPECT_EQ(stored.units(u"Amount2"), -1000000 * 10000LL);
    // A box nobody touched is saved as null, not as zero.
    EXPECT_TRUE(stored.isNull(u"OpeningBal"));
}

// The first change to an existing budget takes the lock, not the opening of the dialog: both
// dialogs open, and the second is stopped only when it tries to change an amount.
TEST_P(Budget, EditedRecordIsLockedAgainstASecondDialog)
{
    addBudget(1, {}, 2008, {100});
    BudgetAccountModel first(*db, prompts, AccountKey{1, {}, {}, {}}, 2008);
    first.setAmount(1, whole(5));
    // The second dialog needs its own connection to the same company to act as another user. It
    // also gets its own prompts, so its Cancel answer cannot be used up by the first dialog.
    auto other = openAgain();
    ScriptedPrompts second;
    second.answers = {Answer::Cancel};
    BudgetAccountModel late(*other, second, AccountKey{1, {}, {}, {}}, 2008);
    late.setAmount(2, whole(7));
    EXPECT_FALSE(late.hasChanges()); // refused: the other user holds it
    ASSERT_FALSE(second.shown.empty());
    EXPECT_TRUE(first.ok());
    EXPECT_EQ(db->locate(u"GLBudget", {"GLAccountID"}, {1})->units(u"Amount1"), 5 * 10000);
}

// Budgets are inserted out of order so that the sorting is what arranges them. Accounts without a
// budget still appear as one row with an empty year.
TEST_P(Budget, ListRowsOrdersAndFilter)
{
    addBudget(2, 2, 2008, {{}, -10});
    addBudget(2, {}, 2008, {{}, -20});
    addBudget(2, 1, 2008, {{}, -30});
    addBudget(1, {}, 2009, {500});
    addBudget(1, {}, 2008, {400});
    BudgetListModel list(*db, prompts);
    // Reduces each row to account number and year, columns 0 and 2, which is enough to identify it
    // in these checks.
    const auto shown = [&] {
        QStringList rows;
        for (int r = 0; r < list.rowCount(); ++r)
            rows << list.data(list.index(r, 0)).toString() + u'|' + list.data(list.index(r, 2)).toString();
        return rows;
    };
    // Within an account the budget without a subaccount comes first, then the subaccounts by code;
    // years ascend.
    EXPECT_EQ(shown(), (QStringList{"1006|2008", "1006|2009", "2100|", "4000|2008", "4000-E|2008",
                                    "4000-W|2008", "5115|"}));
    EXPECT_EQ(list.data(list.index(0, BudgetListModel::OpeningColumn)).toString(), QStringLiteral("400.00"));
    EXPECT_EQ(list.data(list.index(3, BudgetListModel::FirstPeriodColumn)).toString(),
              QStringLiteral("20.00CR"));
    EXPECT_EQ(list.data(list.index(2, BudgetListModel::NameColumn)).toString(),
              QStringLiteral("Accounts Payable"));
    list.setOrder(BudgetOrder::Name);
    EXPECT_EQ(shown(), (QStringList{"2100|", "1006|2008", "1006|2009", "5115|", "4000|2008", "4000-E|2008",
                                    "4000-W|2008"}));
    // The filter is account type, then year. Type 3 leaves just the Sales account.
    list.setFilter({3, 2008});
    EXPECT_EQ(list.caption(), QStringLiteral("GL Budget (Filtered)"));
    EXPECT_EQ(shown(), (QStringList{"4000|2008", "4000-E|2008", "4000-W|2008"}));
    // A year filter also drops the accounts that have no budget, since their rows have no year to
    // match.
    list.setFilter({std::nullopt, 2009});
    EXPECT_EQ(shown(), (QStringList{"1006|2009"}));
    list.setFilter({});
    EXPECT_EQ(list.caption(), QStringLiteral("GL Budget"));

    // Pages continue after the last key read, whatever its empty parts.
    list.setOrder(BudgetOrder::Number);
    // An empty key starts at the first row. Each later call passes the sort keys of the last row
    // read, so those keys must tell rows apart, or rows would be skipped or repeated at a page
    // edge.
    std::vector<QVariant> after;
    QStringList paged;
    for (;;) {
        // Seven rows in pages of two give 2, 2, 2 and 1. The second page ends on 4000 for 2008,
        // whose key has no subaccount, and the third must go on with 4000-E.
        const auto page = readBudgetRows(*db, {}, BudgetOrder::Number, after, 2);
        for (const BudgetRow &r : page)
            paged << r.accountWithSubs() + u'|' + (r.year ? QString::number(*r.year) : QString());
        // A short page is the last one. Testing this first also keeps back() from being called on
        // an empty page, which would come up with an even number of rows.
        if (page.size() < 2) break;
        after = page.back().sortKeys;
    }
    EXPECT_EQ(paged, shown());
}

// The rows start as 1006 for 2008, 1006 for 2009, then 2100, 4000 and 5115 without budgets. The
// row numbers below depend on that order.
TEST_P(Budget, EditTargetsAndDeleteOneYear)
{
    addBudget(1, {}, 2008, {400});
    addBudget(1, {}, 2009, {500});
    // An actuals row for the same account and year. Deleting the budget must leave it alone, which
    // the GLActual count confirms.
    db->insert(
        make(u"GLActual", {{"GLAccountID", 1}, {"GLYear", 2008}, {"ActualBudget", "A"}, {"Amount1", 1}}));
    BudgetListModel list(*db, prompts);
    const auto payables = list.editTarget(2); // 2100, no budget rows
    EXPECT_EQ(payables.kind, BudgetListModel::EditTarget::New);
    EXPECT_EQ(payables.glAccountId, 4);
    EXPECT_EQ(list.editTarget(1).kind, BudgetListModel::EditTarget::Existing);
    EXPECT_EQ(list.editTarget(1).year, 2009);

    // Each confirmation takes the next answer: the first delete is cancelled and returns -1, the
    // second goes through and returns 0, the row where the 2009 budget now stands.
    prompts.answers = {Answer::Cancel, Answer::Ok};
    EXPECT_EQ(list.deleteBudget(0), -1);
    EXPECT_EQ(budgetCount(), 2);
    EXPECT_EQ(list.deleteBudget(0), 0);
    EXPECT_EQ(prompts.texts(),
              (QStringList{"Delete 2008 budget for '1006: Bank'?", "Delete 2008 budget for '1006: Bank'?"}));
    EXPECT_EQ(budgetCount(), 1);
    EXPECT_EQ(list.rowAt(0).year, 2009);
    EXPECT_EQ(db->recordCount(u"GLActual"), 1);
    EXPECT_EQ(list.deleteBudget(list.rowOfAccount(4)), -1); // no year: nothing to delete
    EXPECT_EQ(list.find(3, QStringLiteral("Banking Charges")), 3);
    // Account 3 is an expense, so a filter on type 1 hides it. The search covers the filtered list
    // only and reports the name as not found.
    list.setFilter({1, {}});
    EXPECT_EQ(list.find(3, QStringLiteral("Banking Charges")), -1);
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("'Banking Charges' not found in list"));
}

TEST_P(Budget, ImportIsAllOrNothingAndListsEveryRefusal)
{
    const QString header =
        QStringLiteral("GLAccount,Sub1,Year,OpeningBal,Amount1,Amount2,Amount3,Amount4,Amount5,"
                       "Amount6,Amount7,Amount8,Amount9,Amount10,Amount11,Amount12\n");
    const QString good = QStringLiteral("1006,,2008,100,1,,,,,,,,,,,\n"
                                        "4000,E,2008,,-50.125,-50,-50,-50,-50,-50,-50,-50,-50,-50,-50,-50\n");
    const QString bad = QStringLiteral("9999,,2008,,,,,,,,,,,,,\n"  // line 4
                                       "1006,,2008,,,,,,,,,,,,,\n"  // line 5: duplicate of line 2
                                       "1006,Z,2009,,,,,,,,,,,,,\n" // line 6
                                       "4000,,2008,,5,,,,,,,,,,,\n" // line 7: a debit on revenue
                                       "5115,,,,,,,,,,,,,,,\n"      // line 8: no year
                                       "5115,,2008,abc,,,,,,,,,,,,\n");
    const BudgetImportResult refused = importBudget(*db, header + good + bad, false);
    EXPECT_EQ(budgetCount(), 0);
    ASSERT_EQ(refused.refused.size(), 6u);
    // These are the dialog's own messages, with the line break after the dots replaced by a space
    // so that each fits on one line.
    const std::vector<std::pair<int, QString>> expected = {
        {4, "Account no. '9999' not found... Enter a different account number or press Esc to undo"},
        {5, "Budget for this account and year already exists"},
        {6, "Subaccount 1 'Z' not found"},
        {7, "Revenues, liabilities, and equity are normally credits (entered as minus)... You have entered a "
            "debit."},
        {8, "Field 'Year' must have a value"},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(refused.refused[i].line, expected[i].first);
        EXPECT_EQ(refused.refused[i].message, expected[i].second);
    }
    EXPECT_EQ(refused.refused[5].line, 9);
    // Only the column name in front is checked here; the wording of the number error after it is
    // left open.
    EXPECT_TRUE(refused.refused[5].message.startsWith(QLatin1String("OpeningBal: ")));

    // The file is streamed: an over-long row further on still undoes the rows before it.
    const QString longRow =
        QStringLiteral("5115,,2008,") + QString(70000, u'7') + QStringLiteral(",,,,,,,,,,,,\n");
    const BudgetImportResult tooLong = importBudget(*db, header + good + longRow, true);
    EXPECT_EQ(tooLong.fileError, QStringLiteral("line 4: the line is longer than 65536 characters"));
    EXPECT_EQ(tooLong.records, 0);
    EXPECT_EQ(budgetCount(), 0);

    // With warnings accepted, the same debit on revenue is stored. It does not clash with the row
    // for 4000-E, because the subaccount is part of what makes a budget unique.
    const BudgetImportResult warned = importBudget(*db, header + good + "4000,,2008,,5,,,,,,,,,,,\n", true);
    EXPECT_TRUE(warned.refused.empty());
    EXPECT_EQ(warned.records, 3);
    const Record east = *db->locate(u"GLBudget", {"GLAccountID", "SubAccount1ID"}, {2, 1});
    // -50.125 x 10,000 = -501,250 units, so the third decimal survives the import.
    EXPECT_EQ(east.units(u"Amount1"), -501250);
    EXPECT_TRUE(east.isNull(u"OpeningBal"));
    // The file has no column for this; the import sets it itself.
    EXPECT_EQ(east.text(u"ActualBudget"), QStringLiteral("B"));
    EXPECT_EQ(
        importBudget(*db, QStringLiteral("GLAccount,Year,Bogus\n"), false).fileError,
        QStringLiteral("line 1: unknown column 'Bogus' (columns: GLAccount, Sub1, Sub2, Sub3, Year, "
                       "OpeningBal, Amount1, Amount2, Amount3, Amount4, Amount5, Amount6, Amount7, Amount8, "
                       "Amount9, Amount10, Amount11, Amount12)"));
}

// A store that fails in the engine (here a trigger that rolls the whole
// transaction back, as SQLite does on a full or failing disk) ends the
// import: the rows after it must not be stored on their own.
TEST_P(Budget, AFailingStoreEndsTheImportAndKeepsNothing)
{
    if (GetParam() != Backend::SQLite) GTEST_SKIP() << "the engine's rollback is shown with a SQLite trigger";
    // The failing account, id 2, is 4000 in the middle row. The row before it shows that stored
    // work is undone, and the row after it shows that the import does not carry on outside the
    // ended transaction.
    db->execute(QStringLiteral("CREATE TRIGGER disk_gone BEFORE INSERT ON GLBudget WHEN NEW.GLAccountID = 2 "
                               "BEGIN SELECT RAISE(ROLLBACK, 'disk I/O error'); END"));
    const QString rows = QStringLiteral("GLAccount,Year,OpeningBal,Amount1,Amount2,Amount3,Amount4,Amount5,"
                                        "Amount6,Amount7,Amount8,Amount9,Amount10,Amount11,Amount12\n"
                                        "1006,2008,100,,,,,,,,,,,,\n"
                                        "4000,2008,-100,,,,,,,,,,,,\n"
                                        "5115,2008,100,,,,,,,,,,,,\n");
    // An engine failure comes out as an exception, not as a refused line in the result.
    EXPECT_THROW(importBudget(*db, rows, true), DbError);
    EXPECT_EQ(budgetCount(), 0);
}

// The import takes only what the entry dialog could have been given: each
// file below is refused whole, naming the line.
TEST_P(Budget, ImportRefusesWhatTheDialogCouldNotEnter)
{
    const QString header = QStringLiteral("GLAccount,Year,OpeningBal,Amount1,Amount2,Amount3,Amount4,Amount5,"
                                          "Amount6,Amount7,Amount8,Amount9,Amount10,Amount11,Amount12");
    const QString good = QStringLiteral("\n1006,2008,100,,,,,,,,,,,,\n");
    struct Case
    {
        QString text;
        int line;
        QString message;
    };
    const std::vector<Case> cases = {
        {header + QStringLiteral(",Amount1") + good, 1, "line 1: the column 'Amount1' is named twice"},
        {header + good + "1006,2009,1,2,,,,,,,,,,,,7\n", 3, "the line has 16 fields but the header names 15"},
        {header + good + "1006,0000,1,,,,,,,,,,,,\n", 3,
         "Year 0000 is outside 1950 to 2049, the years a budget can have"},
        {header + good + "1006,2099,1,,,,,,,,,,,,\n", 3,
         "Year 2099 is outside 1950 to 2049, the years a budget can have"},
        {header + good + "1006,2009,479.99925,,,,,,,,,,,,\n", 3,
         "OpeningBal: '479.99925' has more than four decimals"},
        {header + good + "1006,2009,,,,,,,,,,,,,0.00005\n", 3,
         "Amount12: '0.00005' has more than four decimals"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Accepting warnings does not waive these refusals. As no case stores anything, the same
        // good row can be used again without becoming a duplicate.
        const BudgetImportResult result = importBudget(*db, c.text, true);
        EXPECT_EQ(budgetCount(), 0);
        // A faulty header is reported as an error of the whole file, with the line number inside
        // the text; faulty rows go into the refused list.
        if (c.line == 1) {
            EXPECT_EQ(result.fileError, c.message);
            continue;
        }
        ASSERT_EQ(result.refused.size(), 1u);
        EXPECT_EQ(result.refused[0].line, c.line);
        EXPECT_EQ(result.refused[0].message, c.message);
    }
    // The edges the dialog can produce, and trailing zeros past the fourth decimal, are taken.
    EXPECT_EQ(
        importBudget(*db, header + good + "1006,1950,1.50000,,,,,,,,,,,,\n1006,2049,,,,,,,,,,,,,\n", true)
            .records,
        3);
}

// Checks the printed report against a stored text, and the CSV field by field.
TEST_P(Budget, ReportTextAndCsv)
{
    addBudget(1, {}, 2008, {1500, 100, {}, -2});
    addBudget(2, 1, 2008, {{}, -1234567});
    ReportSettings settings;
    // A fixed locale and print time keep the text identical on every machine and day.
    settings.locale = QLocale::c();
    settings.printedAt = QDateTime(QDate(2008, 5, 1), QTime(14, 30));
    ReportPages pages(budgetReport(*db, {}, BudgetOrder::Number, settings));
    expectGolden(QStringLiteral("gl_budget"), renderText(pages, PageSeparator::Banner));

    const QStringList lines = csvText(budgetReportCsv(*db, {}, BudgetOrder::Number));
    // The rows are 1006, 2100, 4000-E and 5115. Account 4000 has no row of its own, because its
    // only budget belongs to a subaccount.
    ASSERT_EQ(lines.size(), 5); // header, four rows
    EXPECT_EQ(lines[0],
              QStringLiteral("Account no.,Name,Year,Opening Bal.,Period 1,Period 2,Period 3,Period 4,"
                             "Period 5,Period 6,Period 7,Period 8,Period 9,Period 10,Period 11,Period 12"));
    // Splitting at commas works because none of these fields contains one; the CSV amounts have no
    // thousands separators.
    const QStringList bank = lines[1].split(u',');
    ASSERT_EQ(bank.size(), 16);
    EXPECT_EQ(bank[0], QStringLiteral("1006"));
    EXPECT_EQ(bank[1], QStringLiteral("Bank"));
    EXPECT_EQ(bank[2], QStringLiteral("2008"));
    EXPECT_EQ(bank[3], QStringLiteral("1500.00"));
    EXPECT_EQ(bank[4], QStringLiteral("100.00"));
    // Field 3 is the opening balance and field n + 3 is period n. Period 2 was never set, so it is
    // empty rather than 0.00.
    EXPECT_EQ(bank[5], QString());
    EXPECT_EQ(bank[6], QStringLiteral("-2.00"));
    const QStringList east = lines[3].split(u',');
    EXPECT_EQ(east[0], QStringLiteral("4000-E"));
    EXPECT_EQ(east[1], QStringLiteral("Sales - East"));
    // In the CSV a credit keeps its minus sign, where the list shows the CR suffix.
    EXPECT_EQ(east[4], QStringLiteral("-1234567.00"));
    EXPECT_EQ(lines[2], QStringLiteral("2100,Accounts Payable,,,,,,,,,,,,,,"));
}

// The TEST_P cases above run once per database engine through this line; GetParam() tells them
// which one.
KOR_ON_BOTH_BACKENDS(Budget);

} // namespace
} // namespace kor::test
