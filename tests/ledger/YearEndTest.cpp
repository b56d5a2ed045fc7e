// Year-end on both engines: the carry-forward rule per account type, the
// refusals in their order, the lock, repeat runs and the ledger check after.
#include "BookBuilder.h"
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "journal/JVPosting.h"
#include "journal/LedgerCheck.h"
#include "ledger/YearEnd.h"
#include "ledger/YearEndModel.h"

namespace kor::test {
namespace {

constexpr qint64 kUnit = 10000; // ten-thousandths of one

// Unscoped, so the values convert to int where a GLAccountID is wanted. SetUp gives a chart record
// to all of these but Gone, so a totals row for Gone refers to an account that does not exist.
enum Account
{
    Bank = 1,
    Payables = 2,
    Sales = 3,
    Expenses = 4,
    Retained = 5,
    Capital = 6,
    Gone = 99 // no longer in the chart
};

// Names a totals row by account and first sub-account. An empty sub1 becomes a null SubAccount1ID,
// so {Bank} and {Bank, 2} are two separate rows with separate balances.
struct Key
{
    int account;
    std::optional<int> sub1;
};

class YearEndRun : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // Without an open database the inserts below would dereference a null pointer.
        if (!db) return;
        addAccount(Bank, "1000", "Bank", 1);
        addAccount(Payables, "2000", "Payables", 2);
        addAccount(Sales, "4000", "Sales", 3);
        addAccount(Expenses, "5000", "Expenses", 4);
        // Retained and Capital share type 5 and differ in the flag, so the type alone cannot pick
        // the account that receives the result. Types 3 and 4 are the ones closed into it.
        addAccount(Retained, "3900", "Retained earnings", 5, true);
        addAccount(Capital, "3000", "Capital", 5);
    }

    void addAccount(int id, const char *number, const char *name, int type, bool retained = false)
    {
        db->insert(make(u"GLAccnt", {{"GLAccountID", id},
                                     {"GLAccount", number},
                                     {"AccountName", name},
                                     {"AccountType", type},
                                     {"RetainedEarnings", retained}}));
    }

    // A totals row; `cells` are whole amounts from OpeningBal on (empty stays empty).
    void addRow(Key key, int year, std::vector<std::optional<qint64>> cells)
    {
        // SubAccount2ID and SubAccount3ID are not set here, which matches the null values row()
        // searches for.
        Record r = make(u"GLActual", {{"GLAccountID", key.account},
                                      {"SubAccount1ID", key.sub1 ? QVariant(*key.sub1) : QVariant()},
                                      {"GLYear", year},
                                      {"ActualBudget", "A"}});
        // The index chooses the column: {999, {}, -50} writes 999 to OpeningBal, leaves Amount1
        // unset and writes -50 to Amount2, each times kUnit. An empty cell is not the same as 0,
        // since it writes nothing.
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i])
                r.setValue(i == 0 ? QStringLiteral("OpeningBal") : QStringLiteral("Amount%1").arg(i),
                           *cells[i] * kUnit);
        db->insert(r);
    }

    std::optional<Record> row(Key key, int year)
    {
        // The empty QVariants are part of the search: {Bank} must find the row without
        // sub-accounts and not the one for {Bank, 2}.
        return db->locate(
            u"GLActual", {"GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLYear"},
            {key.account, key.sub1 ? QVariant(*key.sub1) : QVariant(), QVariant(), QVariant(), year});
    }

    YearEndResult run(int year = 2008)
    {
        // The lock is taken before the run, under a new owner each time. Tests call this
        // repeatedly, so the lock has to be free again once yearEnd is gone, also after a refusal
        // has been thrown.
        YearEnd yearEnd(*db, db->locks().newOwner());
        yearEnd.lock();
        return yearEnd.run(year);
    }

    void addJV(int id, int year, bool posted)
    {
        // The test:: qualifier is needed because this member hides the free function of the same
        // name.
        test::addJV(*db, {.id = id, .year = year, .period = 1, .posted = posted});
    }
};

// The result is worked out by hand: Sales -10000 plus Expenses 4000 and 2000 gives -4000, and the
// two Retained rows add -15000 and -5000, so -24000 is expected. It all lands on the Retained row
// without a sub-account, while {Retained, 1} is reset to 0.
TEST_P(YearEndRun, CarriesBalanceSheetAccountsAndClosesIncomeIntoRetainedEarnings)
{
    addRow({Bank}, 2008, {1000, 500});        // closes at 1,500.00, no 2009 row yet
    addRow({Bank, 2}, 2008, {{}, 100, -100}); // closes at 0, no 2009 row
    addRow({Bank, 3}, 2008, {{}, 40, -40});   // closes at 0, has a 2009 row
    addRow({Bank, 3}, 2009, {55});
    // The amount sits in Amount3 and the opening balance is empty, so empty cells have to count as
    // 0 for the close of -700.
    addRow({Payables}, 2008, {{}, {}, {}, -700});
    addRow({Payables}, 2009, {999, {}, -50}); // posted into the new year already
    addRow({Sales}, 2008, {{}, -10000});
    // Because this row already exists, its opening balance is set to 0 instead of the row being
    // skipped, and the -100 in Amount1 must survive.
    addRow({Sales}, 2009, {{}, -100});
    addRow({Expenses}, 2008, {{}, 4000});
    addRow({Expenses, 1}, 2008, {{}, 2000});
    addRow({Retained}, 2008, {-15000});
    addRow({Retained, 1}, 2008, {-5000});
    addRow({Retained, 1}, 2009, {77});
    addRow({Capital}, 2009, {321}); // no 2008 row: left alone
    addRow({Gone}, 2008, {5000});   // account deleted: left out
    // Same account and year but in the budget table, so a carry-forward that strayed into GLBudget
    // would change this balance. The 1 is a raw stored unit, not multiplied by kUnit.
    db->insert(make(u"GLBudget",
                    {{"GLAccountID", Sales}, {"GLYear", 2009}, {"ActualBudget", "B"}, {"OpeningBal", 1}}));

    struct Expect
    {
        Key key;
        std::optional<qint64> opening; // whole amount; empty: no 2009 row
        std::optional<qint64> amount2 = {};
    };
    const std::vector<Expect> expected = {
        {{Bank}, 1500},     {{Bank, 2}, {}},  {{Bank, 3}, 0},      {{Payables}, -700, -50},
        {{Sales}, 0},       {{Expenses}, {}}, {{Expenses, 1}, {}}, {{Retained}, -24000},
        {{Retained, 1}, 0}, {{Capital}, 321}, {{Gone}, {}},
    };
    // The second pass meets the 2009 rows written by the first. Opening balances must be replaced,
    // not added to: Bank stays at 1500 and does not become 3000.
    for (int pass = 1; pass <= 2; ++pass) {
        const YearEndResult r = run();
        // The count is of 2008 rows read, not 2009 rows written: {Bank, 2} is among the 9 although
        // it closes at 0 and produces no new row.
        EXPECT_EQ(r.carried, 9); // every row of 2008 but the deleted account's
        EXPECT_EQ(r.retainedEarnings, -24000 * kUnit);
        for (const Expect &e : expected) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << ", account " << e.key.account << " sub "
                                            << e.key.sub1.value_or(0));
            const auto next = row(e.key, 2009);
            // Checks presence in both directions and stops the test on a mismatch, so past the
            // next line both optionals hold a value and can be dereferenced.
            ASSERT_EQ(next.has_value(), e.opening.has_value());
            if (!next) continue;
            EXPECT_EQ(next->units(u"OpeningBal"), *e.opening * kUnit);
            EXPECT_EQ(next->text(u"ActualBudget"), QStringLiteral("A"));
            if (e.amount2) {
                EXPECT_EQ(next->units(u"Amount2"), *e.amount2 * kUnit);
            }
        }
    }
    EXPECT_EQ(row({Sales}, 2009)->units(u"Amount1"), -100 * kUnit);
    // A newly inserted row leaves its period amounts null, not 0.
    EXPECT_EQ(row({Bank}, 2009)->isNull(u"Amount1"), true);
    EXPECT_EQ(row({Bank}, 2008)->units(u"OpeningBal"), 1000 * kUnit); // the closed year is untouched
    const auto budget = db->locate(u"GLBudget", {"GLAccountID"}, {int(Sales)});
    EXPECT_EQ(budget->units(u"OpeningBal"), 1);
}

// Sales -300 and Expenses 300 cancel out. A zero close normally makes no new row, as the missing
// Sales row shows, but the Retained row is made regardless, even with no 2008 row of its own.
TEST_P(YearEndRun, RetainedEarningsRowIsInsertedEvenWhenTheResultIsZero)
{
    addRow({Sales}, 2008, {{}, -300});
    addRow({Expenses}, 2008, {{}, 300});
    const YearEndResult r = run();
    EXPECT_EQ(r.retainedEarnings, 0);
    ASSERT_TRUE(row({Retained}, 2009));
    EXPECT_EQ(row({Retained}, 2009)->units(u"OpeningBal"), 0);
    EXPECT_FALSE(row({Sales}, 2009));
}

TEST_P(YearEndRun, RefusesInOrderAndChangesNothing)
{
    // Gives the run something to carry, so that a missing 2009 row after a refusal shows that
    // nothing was written.
    addRow({Bank}, 2008, {1000});
    addJV(1, 2009, false); // the new year's unposted JVs do not stop it
    // Neither an earlier year's unposted JV nor a posted one of 2008 may count. If one did, the
    // first case below would report JVs instead of AR payments.
    addJV(2, 2007, false);
    addJV(3, 2008, true);
    const QString head = QStringLiteral("Unable to run year-end...\r");
    struct Case
    {
        const char16_t *table;
        const char *idField;
        QString message;
    };
    // Each document is added in turn, the later ones behind the earlier ones:
    // the first kind found is the one reported.
    const std::vector<Case> cases = {
        {u"ARPmt", "PaymentID", head + "Unposted AR payments exist for year to be closed"},
        {u"ARInv", "ARInvoiceID", head + "Unposted AR invoices exist for year to be closed"},
        {u"APCheq", "ChequeID", head + "Unposted AP cheques exist for year to be closed"},
        {u"APInv", "APInvoiceID", head + "Unposted AP invoices exist for year to be closed"},
        {u"JV", "JVID", head + "Unposted JVs exist for year to be closed"},
    };
    // The documents are never removed, so a newly added kind has to win over those already there:
    // with a payment and an invoice both unposted, the invoice message is expected. JVs therefore
    // take precedence over all the others.
    for (const Case &c : cases) {
        // The id 50 keeps clear of JVs 1 to 3 added above, which share the JV table with the last
        // case.
        db->insert(make(c.table, {{c.idField, 50}, {"GLYear", 2008}, {"Posted", false}}));
        try {
            run();
            ADD_FAILURE() << "no refusal for " << QString::fromUtf16(c.table).toStdString();
        } catch (const YearEndRefusal &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_FALSE(row({Bank}, 2009));
    }
}

TEST_P(YearEndRun, RefusesWithoutExactlyOneRetainedEarningsAccount)
{
    addRow({Bank}, 2008, {1000});
    const QString none = QStringLiteral("Unable to run year-end...\rNo retained earnings account "
                                        "found.\r\rPlease set up a GL Account of type "
                                        "\"Equity\" with \"Retained Earnings\" selected");
    const QString many = QStringLiteral(
        "Unable to run year-end...\rMultiple retained earnings accounts found.\r\rThere must be only one GL "
        "Account of type \"Equity\" with \"Retained Earnings\" selected");
    const Record retained = *db->findByKey(u"GLAccnt", {int(Retained)});
    Record notRetained = retained;
    notRetained.setValue(u"RetainedEarnings", false);
    db->update(retained, notRetained);
    // A flag on an account of another type does not count.
    const Record bank = *db->findByKey(u"GLAccnt", {int(Bank)});
    // Bank keeps this flag to the end of the test, so it must also stay out of the count when two
    // equity accounts are flagged later.
    Record flagged = bank;
    flagged.setValue(u"RetainedEarnings", true);
    db->update(bank, flagged);
    // The inner handler checks the text and rethrows, so that EXPECT_THROW still sees the refusal
    // and fails if none came.
    EXPECT_THROW(
        {
            try {
                run();
            } catch (const YearEndRefusal &e) {
                EXPECT_EQ(e.message(), none);
                throw;
            }
        },
        YearEndRefusal);
    // The old and new records swap places to undo the first update. Without this, Capital would be
    // the sole flagged equity account below and the run would go through.
    db->update(notRetained, retained);
    const Record capital = *db->findByKey(u"GLAccnt", {int(Capital)});
    Record second = capital;
    second.setValue(u"RetainedEarnings", true);
    db->update(capital, second);
    try {
        run();
        ADD_FAILURE() << "two retained earnings accounts were accepted";
    } catch (const YearEndRefusal &e) {
        EXPECT_EQ(e.message(), many);
    }
    EXPECT_FALSE(row({Bank}, 2009));
}

TEST_P(YearEndRun, DialogWaitsForTheLockThenRunsWithProgress)
{
    addRow({Bank}, 2008, {1000});
    addRow({Sales}, 2008, {-400});
    ScriptedPrompts prompts;
    YearEndModel dialog(*db, prompts, 2008);
    QStringList labels;
    // Progress may be reported many times under one label, so a label is recorded when it differs
    // from the last one.
    dialog.onProgress = [&] {
        if (labels.isEmpty() || labels.last() != dialog.label()) labels << dialog.label();
    };
    // Stands for a posting in progress: another owner holds the totals table, so the dialog cannot
    // get its lock.
    const LockOwnerId poster = db->locks().newOwner();
    db->lockTable(u"GLActual", poster, RetryPolicy{1, std::chrono::milliseconds(1)});
    EXPECT_FALSE(dialog.ok()); // stays open for another OK
    EXPECT_EQ(dialog.result(), YearEndModel::Result::Open);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Icon::Error);
    EXPECT_FALSE(row({Bank}, 2009));

    db->unlockTable(u"GLActual", poster);
    // The same dialog is used again after the failed try, so that attempt must leave it fit to
    // run.
    EXPECT_TRUE(dialog.ok());
    EXPECT_EQ(dialog.result(), YearEndModel::Result::Ok);
    EXPECT_EQ(labels, (QStringList{"Checking data...", "GL: Carry forward balances, etc."}));
    EXPECT_EQ(dialog.progressMaximum(), 2);
    EXPECT_EQ(dialog.progressPosition(), 2);
    // The -400 was entered as an opening balance, which shows that the close of an income account
    // includes it and not just the period amounts.
    EXPECT_EQ(row({Retained}, 2009)->units(u"OpeningBal"), -400 * kUnit);
    // The lock was given back: posting can take it.
    EXPECT_NO_THROW(db->lockTable(u"GLActual", poster, RetryPolicy{1, std::chrono::milliseconds(1)}));
    db->unlockTable(u"GLActual", poster);
}

// ok() returns true in both cases because the dialog is finished either way; result() tells a
// completed run from a refused one.
TEST_P(YearEndRun, DialogEndsWithCancelOnARefusalAndWithOkWhenNothingIsCarried)
{
    ScriptedPrompts prompts;
    YearEndModel empty(*db, prompts, 2008);
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(empty.result(), YearEndModel::Result::Ok);
    EXPECT_TRUE(prompts.shown.empty());
    // With no 2008 rows at all, not even the retained earnings row is inserted.
    EXPECT_EQ(db->recordCount(u"GLActual"), 0);

    addJV(1, 2008, false);
    YearEndModel refused(*db, prompts, 2008);
    EXPECT_TRUE(refused.ok());
    EXPECT_EQ(refused.result(), YearEndModel::Result::Cancel);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              QStringLiteral("Unable to run year-end...\rUnposted JVs exist for year to be closed"));
}

TEST_P(YearEndRun, PostingIntoTheNewYearKeepsTotalsEqualToOpeningPlusHistory)
{
    // Makes a balanced JV, with the amount on Bank and its negative on the other account, and
    // posts it at once. The period doubles as the calendar month of the date.
    auto post = [&](int id, int year, int period, int account, qint64 whole) {
        test::addJV(
            *db, {.id = id, .year = year, .period = period, .date = QDate(year, period, 1), .posted = false},
            {{Bank, whole * kUnit}, {account, -whole * kUnit}});
        JVPosting(*db, db->locks().newOwner()).postAll(nullptr);
    };
    post(1, 2008, 3, Sales, 900);
    post(2, 2008, 12, Expenses, -250);
    run();
    // Posted after year-end, so Bank's 2009 row already exists with 900 - 250 = 650 as its opening
    // balance. The 100 must go to Amount1 and leave that opening alone.
    post(3, 2009, 1, Sales, 100);
    EXPECT_TRUE(checkLedger(*db).isEmpty()) << checkLedger(*db).join(u'\n').toStdString();
    const Record bank = *row({Bank}, 2009);
    EXPECT_EQ(bank.units(u"OpeningBal"), 650 * kUnit);
    EXPECT_EQ(bank.units(u"Amount1"), 100 * kUnit);
    // Mirrors Bank: Sales -900 plus Expenses 250 is -650.
    EXPECT_EQ(row({Retained}, 2009)->units(u"OpeningBal"), -650 * kUnit);
    // Sales closed to 0 made no 2009 row; posting made one without an opening balance.
    EXPECT_TRUE(row({Sales}, 2009)->isNull(u"OpeningBal"));
}

// TEST_P bodies run only through an instantiation such as this one.
KOR_ON_BOTH_BACKENDS(YearEndRun);

} // namespace
} // namespace kor::test
