// The trial balance and the general ledger over a real company on both
// backends: the figures as values, their CSV field by field, and the pages'
// text against reviewed reference files (a small ledger and the sample
// company after posting).
#include "CompanyFixture.h"
#include "CsvText.h"
#include "ReportFixtures.h"

#include "companydata/SampleData.h"
#include "journal/JVPosting.h"
#include "reports/engine/ReportPages.h"
#include "reports/engine/TextRenderer.h"
#include "reports/ledger/GeneralLedgerReport.h"
#include "reports/ledger/TrialBalanceReport.h"

namespace kor::test {
namespace {

// Parses in the C locale, so the decimal point is read alike on every machine. Amounts stay text
// until here, which keeps values such as -0.1235 exact where a double would not be.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text), QLocale::c()).value();
}

using Cells = std::map<int, const char *>; // period (0: OpeningBal) -> amount

// Writes accounts, yearly totals and history rows straight into the tables, so a test can set up
// figures that posting would not produce, such as totals that differ from the history.
class PeriodReports : public CompanyFixture
{
protected:
    void account(int id, const char *number, const char *name, int type)
    {
        db->insert(
            make(u"GLAccnt",
                 {{"GLAccountID", id}, {"GLAccount", number}, {"AccountName", name}, {"AccountType", type}}));
    }
    // The level picks the table: level 1 writes to GLAcSub1.
    void sub(int level, int id, const char *code, const char *name)
    {
        db->insert(make(QStringLiteral("GLAcSub%1").arg(level),
                        {{"SubAccountID", id}, {"SubAccount", code}, {"SubAccountName", name}}));
    }
    // Inserts one yearly row for an account and optional sub-account. Without a flag, GLActual
    // rows get "A" and rows of another table "B"; passing one lets a test store a flag that
    // contradicts the table.
    void totals(const char *table, int account, QVariant sub1, int year, const Cells &cells,
                const char *flag = nullptr)
    {
        Record r = make(QString::fromLatin1(table),
                        {{"GLAccountID", account},
                         {"SubAccount1ID", sub1},
                         {"GLYear", year},
                         {"ActualBudget", flag                                       ? flag
                                          : QString::fromLatin1(table) == "GLActual" ? "A"
                                                                                     : "B"}});
        // Key 0 goes to OpeningBal and key n to Amountn, so {2, "-50"} fills Amount2. Periods left
        // out of the map are not set at all, which makes the reports meet empty columns as well as
        // zeros.
        for (const auto &[period, amount] : cells)
            r.setValue(period == 0 ? QStringLiteral("OpeningBal") : QStringLiteral("Amount%1").arg(period),
                       m(amount).units());
        db->insert(r);
    }
    // The year is fixed at 2004. The day is 10 plus the last digit of the JV number, so JV 12 in
    // period 2 is dated 2004-02-12 and JV 30 is dated 2004-02-10.
    void history(int account, QVariant sub1, int period, const char *source, const char *type, int jv,
                 const char *amount, const char *description, QVariant vendor = {}, QVariant customer = {})
    {
        db->insert(make(u"GLHist", {{"GLAccountID", account},
                                    {"SubAccount1ID", sub1},
                                    {"GLYear", 2004},
                                    {"GLPeriod", period},
                                    {"Source", source},
                                    {"TransType", type},
                                    {"JVNumber", jv},
                                    {"TransDate", QDate(2004, period, 10 + jv % 10)},
                                    {"Amount", m(amount).units()},
                                    {"TransDescription", description},
                                    {"VendorID", vendor},
                                    {"CustomerID", customer}}));
    }

    // Cash with a sub-account row, a credit-balance payable with a budget
    // beside it, a budget-only expense, and rows of other years that must
    // not show.
    void smallLedger()
    {
        // Sales is inserted after Rent although its number is lower, and the expected lines follow
        // the account number.
        account(1, "1000", "Cash", 1);
        account(2, "2000", "Payables", 2);
        account(3, "5100", "Rent", 4);
        account(4, "4000", "Sales", 3);
        sub(1, 7, "E", "East");
        // Through period 3 this gives 1000 + 100 - 50 + 25 = 1075, with 25 as the change of the
        // period itself.
        totals("GLActual", 1, {}, 2004, {{0, "1000"}, {1, "100"}, {2, "-50"}, {3, "25"}});
        // Nothing in period 3, so the change is zero while the balance still carries 0.1235 from
        // period 2.
        totals("GLActual", 1, 7, 2004, {{2, "0.1235"}});
        // Adds up to -1000 - 234.5 - 0.1235 = -1234.6235; period 2 is left empty.
        totals("GLActual", 2, {}, 2004, {{0, "-1000"}, {1, "-234.5"}, {3, "-0.1235"}});
        totals("GLBudget", 2, {}, 2004, {{3, "-10"}});
        // A budget row whose flag wrongly says "A" is still budget.
        totals("GLBudget", 3, {}, 2004, {{1, "300"}, {2, "300"}, {3, "300"}}, "A");
        // Sales has figures only in 2003 and 2005, so for 2004 it gets no line at all, and 999 or
        // 7 in a total would reveal a missing year filter.
        totals("GLActual", 4, {}, 2003, {{3, "999"}});
        totals("GLActual", 4, {}, 2005, {{0, "7"}});
    }
};

TEST_P(PeriodReports, TrialBalanceSumsOpeningAndPeriodsPerKeyActualBesideBudget)
{
    smallLedger();
    // The change columns cover period 3 alone; the balance columns add the opening balance and
    // periods 1 to 3.
    const TrialBalance tb = computeTrialBalance(*db, {2004, 3});
    struct Expected
    {
        const char *number, *name, *type, *actualChange, *actualBalance, *budgetChange, *budgetBalance;
    };
    // Rent has a budget but no actual row and still gets a line, with zeros on the actual side;
    // its balance is three times 300. The sub-account is a line of its own and is not added into
    // 1000.
    const Expected expected[] = {
        {"1000", "Cash", "Asset", "25", "1075", "0", "0"},
        {"1000-E", "Cash - East", "Asset", "0", "0.1235", "0", "0"},
        {"2000", "Payables", "Liability", "-0.1235", "-1234.6235", "-10", "-10"},
        {"5100", "Rent", "Expense", "0", "0", "300", "900"},
    };
    // The loop reads expected by the same index, so the sizes must agree first.
    ASSERT_EQ(tb.lines.size(), std::size(expected));
    for (size_t i = 0; i < tb.lines.size(); ++i) {
        const TrialBalanceLine &l = tb.lines[i];
        const Expected &e = expected[i];
        SCOPED_TRACE(e.number);
        EXPECT_EQ(l.number, QLatin1String(e.number));
        EXPECT_EQ(l.name, QLatin1String(e.name));
        EXPECT_EQ(l.typeName, QLatin1String(e.type));
        EXPECT_EQ(l.actualChange, m(e.actualChange));
        EXPECT_EQ(l.actualBalance, m(e.actualBalance));
        EXPECT_EQ(l.budgetChange, m(e.budgetChange));
        EXPECT_EQ(l.budgetBalance, m(e.budgetBalance));
    }
    // 25 + 0 - 0.1235 + 0. The balance below is 1075 + 0.1235 - 1234.6235, where the fractions
    // cancel out, and the budget is 900 - 10.
    EXPECT_EQ(tb.totals.actualChange, m("24.8765"));
    EXPECT_EQ(tb.totals.actualBalance, m("-159.5"));
    EXPECT_EQ(tb.totals.budgetBalance, m("890"));
    expectGolden(QStringLiteral("trial_balance_small"), textOf(trialBalanceReport(tb, fixedSettings())));
}

TEST_P(PeriodReports, TrialBalanceCsvHasOneRowPerLineAndTheTotalsLast)
{
    smallLedger();
    const TrialBalance tb = computeTrialBalance(*db, {2004, 3});
    const QStringList lines = csvText(trialBalanceCsv(tb));
    // Amounts have two decimals, or four when the value needs them, and no thousands separators.
    // The totals row leaves the account number and type blank but keeps the column count.
    const QStringList expected = {
        "Account no.,Name,Type,Actual Change,Actual Balance,Budget Change,Budget Balance",
        "1000,Cash,Asset,25.00,1075.00,0.00,0.00",
        "1000-E,Cash - East,Asset,0.00,0.1235,0.00,0.00",
        "2000,Payables,Liability,-0.1235,-1234.6235,-10.00,-10.00",
        "5100,Rent,Expense,0.00,0.00,300.00,900.00",
        ",Report Totals:,,24.8765,-159.50,290.00,890.00",
    };
    EXPECT_EQ(lines, expected);
}

TEST_P(PeriodReports, GeneralLedgerOpeningBalanceCountsThePeriodsBeforeP)
{
    account(1, "1000", "Cash", 1);
    Cells cells{{0, "1000"}};
    // The amounts differ so that a wrong range shows in the sum: for period 12, leaving out period
    // 11 would give 1019, and counting period 12 itself would give 2045.
    for (int p = 1; p <= 12; ++p)
        cells[p] = p == 1 ? "1" : p == 11 ? "1024" : "2";
    totals("GLActual", 1, {}, 2004, cells);
    // P = 12: 1000 + 1 + nine times 2 + 1024.
    const std::pair<int, const char *> cases[] = {{1, "1000"}, {2, "1001"}, {12, "2043"}};
    // Period 1 opens with the opening balance alone, and period 2 adds the 1 of period 1.
    for (const auto &[period, opening] : cases) {
        SCOPED_TRACE(period);
        GeneralLedgerLines lines(*db, {2004, period});
        GeneralLedgerLine line;
        ASSERT_TRUE(lines.next(line));
        EXPECT_EQ(line.kind, GeneralLedgerLine::Kind::Account);
        EXPECT_EQ(line.opening, m(opening));
        // No history in the period: the account line alone.
        EXPECT_FALSE(lines.next(line));
    }
}

TEST_P(PeriodReports, GeneralLedgerListsTheKeysHistoryOfThePeriodWithTotalsAndClosing)
{
    account(1, "1000", "Cash", 1);
    account(2, "2100", "Accounts Payable", 2);
    sub(1, 7, "E", "East");
    // The quotes in the vendor's name force the CSV writer to quote the field and double them.
    db->insert(make(u"Vendor", {{"VendorID", 5}, {"VendorNo", "V-7"}, {"VendorName", "Acme \"Paper\""}}));
    // The period's amount is 150 while the history below sums to 150.0001. The expected closing
    // balance is 1150.00, so it comes from these totals and not from adding up the lines.
    totals("GLActual", 1, {}, 2004, {{0, "1000"}, {2, "150"}});
    totals("GLActual", 1, 7, 2004, {{2, "40"}});
    // Falls before the reported period, so it becomes the opening balance of -5. With no history
    // in period 2 the account prints that one line, without totals or closing.
    totals("GLActual", 2, {}, 2004, {{1, "-5"}});
    // The history is inserted as JV 12, 30, 31, 11 but expected as 30, 31, 11, 12, so the report
    // must sort it.
    history(1, {}, 2, "GL", "JV", 12, "-100", "Refund");
    history(1, {}, 2, "AP", "Inv", 30, "250", "Supplies", 5);
    history(1, {}, 2, "AR", "Pmt", 31, "0", "Nil receipt", {}, 99); // unknown customer
    history(1, {}, 2, "GL", "JV", 11, "0.0001", "Rounding");
    // Belongs to period 3 and must stay out of both the lines and the totals.
    history(1, {}, 3, "GL", "JV", 13, "77", "Next period");
    // Carries sub-account 7, so it is listed under 1000-E and not under 1000.
    history(1, 7, 2, "GL", "JV", 14, "40", "East only");

    const QStringList csv = csvText(generalLedgerCsv(*db, {2004, 2}));
    // A zero amount stands in the credit column, as the AR line shows, and a customer that cannot
    // be found leaves the description without a name. The vendor line uses a raw string with a ~
    // delimiter because its text contains )", which would end an ordinary raw string.
    const QStringList expected = {
        "Kind,Account no.,Name,Source,JV no.,Date,Description,Debit,Credit,Balance",
        "account,1000,Cash,,,,Opening Balance:,,,1000.00",
        R"~(line,1000,Cash,AP Inv,30,2004-02-10,"Supplies for Acme ""Paper"" (V-7)",250.00,,)~",
        "line,1000,Cash,AR Pmt,31,2004-02-11,Nil receipt,,0.00,",
        "line,1000,Cash,GL JV,11,2004-02-11,Rounding,0.0001,,",
        "line,1000,Cash,GL JV,12,2004-02-12,Refund,,100.00,",
        "totals,1000,Cash,,,,Period 02 Totals:,250.0001,100.00,150.0001",
        "closing,1000,Cash,,,,Closing Balance:,,,1150.00",
        "account,1000-E,Cash - East,,,,Opening Balance:,,,0.00",
        "line,1000-E,Cash - East,GL JV,14,2004-02-14,East only,40.00,,",
        "totals,1000-E,Cash - East,,,,Period 02 Totals:,40.00,0.00,40.00",
        "closing,1000-E,Cash - East,,,,Closing Balance:,,,40.00",
        "account,2100,Accounts Payable,,,,Opening Balance:,,,-5.00",
    };
    EXPECT_EQ(csv, expected);
    expectGolden(QStringLiteral("general_ledger_small"),
                 textOf(generalLedgerReport(*db, {2004, 2}, fixedSettings())));

    // The optional third argument limits the ledger to one account number, so the first line is
    // already 2100 and nothing follows.
    GeneralLedgerLines one(*db, {2004, 2}, QStringLiteral("2100"));
    GeneralLedgerLine line;
    ASSERT_TRUE(one.next(line));
    EXPECT_EQ(line.number, QStringLiteral("2100"));
    EXPECT_FALSE(one.next(line));
}

// The sample company after posting everything: the actual balances of the
// trial balance net to zero, and both reports match their reviewed text.
TEST_P(PeriodReports, SampleCompanyAfterPosting)
{
    // The fixed date keeps the sample data the same from run to run, which the reference texts
    // need.
    LoadSampleData(*db, SampleRegion::Generic, QDate(2008, 4, 15));
    const PostingResult posted =
        JVPosting(*db, db->sessionOwner()).postAll([](const QString &) { return false; });
    // If nothing were posted, a balance of zero would prove nothing, so the test stops here.
    ASSERT_GT(posted.posted, 0);
    const FiscalPeriod period{2008, 3};
    const TrialBalance tb = computeTrialBalance(*db, period);
    ASSERT_FALSE(tb.lines.empty());
    // Debits are positive and credits negative, so balanced entries cancel out over all accounts.
    EXPECT_EQ(tb.totals.actualBalance, Money());
    expectGolden(QStringLiteral("trial_balance_sample"), textOf(trialBalanceReport(tb, fixedSettings())));
    expectGolden(QStringLiteral("general_ledger_sample"),
                 textOf(generalLedgerReport(*db, period, fixedSettings())));
}

KOR_ON_BOTH_BACKENDS(PeriodReports);

} // namespace
} // namespace kor::test
