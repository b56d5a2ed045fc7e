// Company at a Glance's figures against what the reports print for the same
// periods: the trial balance's changes and balances, the income statement's
// revenue, expenses and net income (actual, budget, last year) and the
// balance sheet's banks, on a small book and on the sample company, as one
// table of periods by series each.
#include "CompanyFixture.h"

#include "companydata/SampleData.h"
#include "glance/GlanceFigures.h"
#include "glance/GlanceModel.h"
#include "glance/GlanceSettings.h"
#include "journal/JVPosting.h"
#include "reports/ledger/TrialBalanceReport.h"
#include "statements/AutoCreate.h"
#include "statements/StatementComputation.h"
#include "statements/StatementStore.h"
#include "statements/StatementTypes.h"

namespace kor::test {
namespace {

// Works out each figure twice, once through computeGlanceFigures and once through the trial
// balance and the statements, and compares the two. The book is either written straight into the
// total tables by smallBook or loaded as the sample company and posted. Trial balance lines are
// added up through a filter, statement lines are picked by heading, and both sides go row by row
// into a Table that is compared once at the end. The later tests use the same small book for the
// marked cash accounts, the model's texts and click targets, and the CSV rows.
Money figure(const ComputedStatement &s, const QString &heading, StatementField field)
{
    // The first line with the heading counts, and a line with no value in that field is taken as
    // zero.
    for (const ComputedLine &l : s.lines)
        if (l.heading == heading) return l.value(field).value_or(Money());
    // Without this failure a misspelt heading would pass as zero in every empty period.
    ADD_FAILURE() << "no line " << heading.toStdString();
    return {};
}

// The trial balance's sums over the lines of one type, or of one account
// number with all its sub-account lines.
struct TrialSums
{
    // Signs are the ledger's: revenue is negative here, so the tests negate it before comparing.
    Money change, balance, budgetChange;
};
// Lines that `take` refuses are left out; if none is taken, the sums stay zero.
TrialSums sum(const TrialBalance &tb, const std::function<bool(const TrialBalanceLine &)> &take)
{
    TrialSums s;
    for (const TrialBalanceLine &l : tb.lines)
        if (take(l)) {
            s.change += l.actualChange;
            s.balance += l.actualBalance;
            s.budgetChange += l.budgetChange;
        }
    return s;
}
auto ofType(const char *type)
{
    // The lambda keeps the bare pointer, so the type name must outlive it; the callers pass string
    // literals.
    return [type](const TrialBalanceLine &l) { return l.typeName == QLatin1String(type); };
}
auto ofAccount(const QString &number)
{
    // The dash keeps other accounts out: "1000" takes "1000" and numbers starting "1000-", but not
    // "10001".
    return [number](const TrialBalanceLine &l) {
        return l.number == number || l.number.startsWith(number + QLatin1Char('-'));
    };
}

// This fixture has the same name as the program's own result type, which is why the tests write
// kor::GlanceFigures in full.
class GlanceFigures : public CompanyFixture
{
protected:
    void account(int id, const char *number, const char *name, int type)
    {
        db->insert(
            make(u"GLAccnt",
                 {{"GLAccountID", id}, {"GLAccount", number}, {"AccountName", name}, {"AccountType", type}}));
    }
    // Whole amounts: the opening balance and by period.
    void totals(const char *table, int account, QVariant sub1, int year, QVariant opening,
                std::initializer_list<std::pair<int, qint64>> amounts)
    {
        // The third letter of the table name gives the ActualBudget value: "A" for GLActual, "B"
        // for GLBudget. A null opening balance stays null instead of becoming 0.
        Record r =
            make(QString::fromLatin1(table),
                 {{"GLAccountID", account},
                  {"SubAccount1ID", sub1},
                  {"GLYear", year},
                  {"ActualBudget", table[2] == 'A' ? "A" : "B"},
                  {"OpeningBal", opening.isNull() ? QVariant() : QVariant(opening.toLongLong() * 10000)}});
        // Amounts are stored in ten-thousandths, so 1200 in period 1 sets Amount1 to 12000000.
        // Periods not listed are not set at all.
        for (const auto &[period, whole] : amounts)
            r.setValue(QStringLiteral("Amount%1").arg(period), whole * 10000);
        db->insert(r);
    }

    // A small book: two banks on one cash account, revenue on a
    // sub-account too, twelve expense accounts (so two fall into "Other"),
    // a budget, last year's figures, and periods where nothing happened.
    void smallBook()
    {
        account(1, "1000", "Cash", 1);
        account(2, "1010", "Petty Cash", 1);
        account(3, "2000", "Payables", 2);
        account(4, "3000", "Capital", 5);
        account(5, "4000", "Sales", 3);
        account(6, "4100", "Services", 3);
        // Gives IDs 10 to 21 and numbers "5000" to "5011". The temporary byte arrays live until
        // the call returns, so the pointers into them hold for its duration.
        for (int i = 0; i < 12; ++i)
            account(10 + i, QStringLiteral("5%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1().constData(),
                    QStringLiteral("Expense %1").arg(i).toLatin1().constData(), 4);
        db->insert(make(u"GLAcSub1", {{"SubAccountID", 7}, {"SubAccount", "E"}, {"SubAccountName", "East"}}));
        // Both banks point to account 1, so the cash chart must show that account once, under both
        // names, and not count its balance twice.
        db->insert(make(u"Bank", {{"BankID", 1}, {"BankName", "Main"}, {"BankGLAccountID", 1}}));
        db->insert(make(u"Bank", {{"BankID", 2}, {"BankName", "Deposits"}, {"BankGLAccountID", 1}}));

        totals("GLActual", 1, {}, 2026, 5000, {{1, 1200}, {3, -300}, {12, 45}});
        totals("GLActual", 1, 7, 2026, 100, {{2, 10}});
        totals("GLActual", 2, {}, 2026, 50, {{1, 5}});
        // Offsets the opening balances of the cash lines: 5000 + 100 + 50.
        totals("GLActual", 4, {}, 2026, -5150, {});
        // Revenue is stored as negative amounts. With the sub-account's -200 in the next row,
        // period 3 comes to 900.
        totals("GLActual", 5, {}, 2026, {}, {{1, -1000}, {3, -700}, {12, -5}});
        totals("GLActual", 5, 7, 2026, {}, {{3, -200}});
        totals("GLActual", 6, {}, 2026, {}, {{2, -400}});
        // Period 1 adds up to 1860 and period 3 to 36 (four times -5, eight times 7). The two
        // smallest accounts over the year are 5000 with 95 and 5001 with 117.
        for (int i = 0; i < 12; ++i)
            totals("GLActual", 10 + i, {}, 2026, {}, {{1, 100 + 10 * i}, {3, i % 3 == 0 ? -5 : 7}});
        totals("GLActual", 3, {}, 2026, {}, {{1, -2000}});
        totals("GLActual", 5, {}, 2025, {}, {{1, -800}, {7, -90}});
        totals("GLActual", 10, {}, 2025, {}, {{1, 300}, {12, 12}});
        totals("GLBudget", 5, {}, 2026, {}, {{1, -900}, {2, -900}, {3, -900}});
        totals("GLBudget", 11, {}, 2026, {}, {{1, 150}, {6, 150}});
    }

    int currentFiscalYear() { return db->first({.table = "Company"})->integer(u"FiscalYear").value_or(0); }

    ComputedStatement statement(int stmtId, int period, int year)
    {
        return computeStatement(*db, StatementRun{stmtId, period, year, {0, 0, 0}, QString()});
    }

    // One row per period: the model's series, then the reports' figures for
    // the same series. Written as text so a difference shows where it is.
    struct Table
    {
        // Rows are added in pairs, so the same index in both lists is the same period.
        QStringList model, reports;
        void row(int period, const std::vector<Money> &fromModel, const std::vector<Money> &fromReports)
        {
            // The period leads each row, so a mismatch in the printed lists can be traced to its
            // month.
            auto line = [period](const std::vector<Money> &values) {
                QStringList cells{QString::number(period)};
                for (Money m : values)
                    cells << m.toExactString();
                return cells.join(u'\t');
            };
            model << line(fromModel);
            reports << line(fromReports);
        }
    };
};

TEST_P(GlanceFigures, SmallBookEqualsTheTrialBalanceAndTheStatements)
{
    smallBook();
    // The chart is read here, so the accounts must already be in the book for the statement to
    // have lines for them.
    StatementDefinition income =
        generateStatement(StatementKind::IncomeStatement, {}, ColumnFormats::NetCompareBudget, readChart(*db))
            .definition;
    // The same definition is stored twice, the second time with another title and format, because
    // one gives the budget columns and the other last year's.
    const int budgetStmt = StatementStore(*db).create(income);
    income.title = QStringLiteral("Income by Year");
    income.format = ColumnFormats::NetCompareYear;
    const int yearStmt = StatementStore(*db).create(income);

    const kor::GlanceFigures f = computeGlanceFigures(*db, 2026, {});
    ASSERT_EQ(f.cash.size(), 1u);
    EXPECT_EQ(f.cash[0].label, "Deposits, Main"); // two banks, one account
    EXPECT_TRUE(f.cashFromBanks);

    Table table;
    for (int p = 1; p <= 12; ++p) {
        const size_t i = size_t(p - 1);
        const TrialBalance tb = computeTrialBalance(*db, {2026, p});
        const TrialSums revenue = sum(tb, ofType("Revenue")), expense = sum(tb, ofType("Expense"));
        const ComputedStatement budget = statement(budgetStmt, p, 2026);
        const ComputedStatement years = statement(yearStmt, p, 2026);
        // Several series appear twice on the model's side, since they are checked against the
        // trial balance and again against a statement. The order must match in both lists. In
        // period 3 revenue is 900 and expenses are 36, so net income is -(-900 + 36) = 864.
        table.row(p,
                  {f.revenue[i], f.expenses[i], f.netIncome[i], f.revenueBudget[i], f.expensesBudget[i],
                   f.netIncomeBudget[i], f.cash[0].balance[i], f.netIncome[i], f.netIncomeLastYear[i],
                   f.revenue[i], f.expenses[i], f.netIncomeBudget[i]},
                  {-revenue.change, expense.change, -(revenue.change + expense.change), -revenue.budgetChange,
                   expense.budgetChange, -(revenue.budgetChange + expense.budgetChange),
                   sum(tb, ofAccount("1000")).balance,
                   figure(years, "Net Income", StatementField::ActChgThisMon),
                   figure(years, "Net Income", StatementField::ActChgThisMonLastYr),
                   figure(budget, "Total Revenue", StatementField::ActChgThisMon),
                   figure(budget, "Total Expenses", StatementField::ActChgThisMon),
                   figure(budget, "Net Income", StatementField::BudChgThisMon)});
    }
    EXPECT_EQ(table.model, table.reports);
    // Empty periods are 0, not missing: every series has all twelve.
    EXPECT_EQ(f.revenue[4], Money());
    EXPECT_EQ(f.revenue[0], Money::fromWhole(1000));
    // The year-end balance includes the sub-account: 5100 is its opening 100 plus the account's
    // own 5000, and the 10 is its change in period 2.
    EXPECT_EQ(f.cash[0].balance[11], Money::fromWhole(5100 + 1200 + 10 - 300 + 45));

    // Ten accounts by their year's total, the other two as "Other"; all
    // of them together are the year's expenses.
    ASSERT_EQ(f.largestExpenses.size(), 11u);
    // The largest comes first: 5011 has 210 in period 1 and 7 in period 3.
    EXPECT_EQ(f.largestExpenses[0].number, "5011");
    EXPECT_EQ(f.largestExpenses[0].total, Money::fromWhole(210 + 7));
    // "Other" stands for several accounts, so it carries no account ID.
    EXPECT_FALSE(f.largestExpenses[10].GLAccountID);
    EXPECT_EQ(f.largestExpenses[10].name, "Other");
    EXPECT_EQ(f.largestExpenses[10].total, Money::fromWhole(100 - 5 + 110 + 7));
    // Both ways of adding must give 1896, which is 1860 + 36; an account dropped from "Other"
    // would show here.
    Money all, year;
    for (const ExpenseAccount &e : f.largestExpenses)
        all += e.total;
    for (Money m : f.expenses)
        year += m;
    EXPECT_EQ(all, year);
    // In period 12 the year-to-date column covers the whole year.
    const ComputedStatement december = statement(budgetStmt, 12, 2026);
    EXPECT_EQ(all, figure(december, "Total Expenses", StatementField::ActChgYTD));
}

TEST_P(GlanceFigures, SampleCompanyEqualsItsOwnStatementsAndTrialBalance)
{
    LoadSampleData(*db, SampleRegion::Generic, QDate(2024, 6, 15));
    // The sample's JVs are posted first, so that the fiscal year has actual figures to compare.
    JVPosting(*db, db->locks().newOwner()).postAll(nullptr);
    const int fiscalYear = currentFiscalYear();
    const std::optional<int> income = StatementStore(*db).findByTitle(QStringLiteral("Income Statement"));
    const std::optional<int> balance = StatementStore(*db).findByTitle(QStringLiteral("Balance Sheet"));
    ASSERT_TRUE(income && balance);

    // The fiscal year holds the postings, the next one the sample's budget.
    Table table;
    // Two tables full of zeros would also be equal, so these record that real figures were
    // compared.
    bool anyFigure = false, anyBudget = false;
    for (int year : {fiscalYear, fiscalYear + 1}) {
        const kor::GlanceFigures f = computeGlanceFigures(*db, year, {});
        ASSERT_EQ(f.cash.size(), 3u); // the sample's three banks, 1005..1007
        for (int p = 1; p <= 12; ++p) {
            const size_t i = size_t(p - 1);
            const TrialBalance tb = computeTrialBalance(*db, {year, p});
            const TrialSums revenue = sum(tb, ofType("Revenue")), expense = sum(tb, ofType("Expense"));
            const ComputedStatement is = statement(*income, p, year);
            const ComputedStatement bs = statement(*balance, p, year);
            // Net income stands twice, once against the income statement and once against the
            // trial balance.
            std::vector<Money> model{f.revenue[i],        f.expenses[i],      f.netIncome[i],
                                     f.netIncome[i],      f.revenueBudget[i], f.expensesBudget[i],
                                     f.netIncomeBudget[i]};
            std::vector<Money> reports{-revenue.change,
                                       expense.change,
                                       figure(is, "Net Income", StatementField::ActChgThisMon),
                                       -(revenue.change + expense.change),
                                       -revenue.budgetChange,
                                       expense.budgetChange,
                                       figure(is, "Net Income", StatementField::BudChgThisMon)};
            // Each bank account is checked by itself, and their sum against the balance sheet's
            // line.
            Money banks;
            for (const CashAccount &c : f.cash) {
                model.push_back(c.balance[i]);
                reports.push_back(sum(tb, ofAccount(c.number)).balance);
                banks += c.balance[i];
            }
            model.push_back(banks);
            // The heading is compared exactly, including its two leading spaces.
            reports.push_back(figure(bs, "  Banks", StatementField::ActBalThisMon));
            // Year and period make one number, such as 202503, so the rows of the two years stay
            // apart.
            table.row(year * 100 + p, model, reports);
            anyFigure = anyFigure || !f.netIncome[i].isZero();
            anyBudget = anyBudget || !f.netIncomeBudget[i].isZero();
        }
    }
    EXPECT_EQ(table.model, table.reports);
    EXPECT_TRUE(anyFigure && anyBudget) << "the sample's postings and budget should show in some period";
}

// Without a bank, the Asset accounts the user marks are the cash accounts;
// the marks live with the company, and only Asset accounts are kept.
TEST_P(GlanceFigures, MarkedAssetAccountsStandInForBanks)
{
    smallBook();
    db->execute(QStringLiteral("DELETE FROM Bank"));
    // With neither banks nor marks there is no cash series at all.
    EXPECT_TRUE(computeGlanceFigures(*db, 2026, readCashAccounts(*db)).cash.empty());

    // The list is out of order and holds 2 twice; what is read back is sorted and has each account
    // once.
    storeCashAccounts(*db, {2, 5, 1, 2, 999}); // Sales and a missing account are not cash
    EXPECT_EQ(readCashAccounts(*db), (std::vector<int>{1, 2}));
    std::unique_ptr<Database> other = openAgain();
    EXPECT_EQ(readCashAccounts(*other), (std::vector<int>{1, 2}));
    const kor::GlanceFigures f = computeGlanceFigures(*other, 2026, readCashAccounts(*other));
    ASSERT_EQ(f.cash.size(), 2u);
    EXPECT_FALSE(f.cashFromBanks);
    EXPECT_EQ(f.cash[1].number, "1010");
    EXPECT_EQ(f.cash[1].label, "Petty Cash");
    // Opening balance 50 plus 5 in period 1, carried through to period 12.
    EXPECT_EQ(f.cash[1].balance[11], Money::fromWhole(55));

    GlanceModel model(*db, 2026);
    EXPECT_FALSE(model.showAtOpening());
    model.setShowAtOpening(true);
    // The other session sees the setting at once, with no separate save.
    EXPECT_TRUE(readShowAtOpening(*other));
    // The choices are the book's two Asset accounts, both still marked from the store above.
    std::vector<GlanceModel::CashChoice> choices = model.cashChoices();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_TRUE(choices[0].marked && choices[1].marked);
    // Removing the marks must also refresh the figures the model already holds.
    model.setCashAccounts({});
    EXPECT_TRUE(model.figures().cash.empty());
}

// What the window shows under the pointer and opens on a click.
TEST_P(GlanceFigures, PointsShowTheirFigureAndOpenWhatIsBehindThem)
{
    smallBook();
    // The fixed locale keeps the expected texts the same on every machine.
    GlanceModel model(*db, 2026, QLocale::c());
    EXPECT_EQ(model.years(), (QList<int>{2026, 2025}));
    struct Case
    {
        ChartKind kind;
        // Both count from 0, so index 2 is period 3, and in the expenses chart the third largest
        // account.
        int series, index;
        QString text, command;
        QVariantMap argument;
    };
    // Net income spans revenue and expenses, so its target has no AccountType. "Other" has no
    // account to open and leads to the expense totals instead. The cash figure is a running
    // balance: 5100 + 1200 + 10 - 300 = 6010. Series 1 of the comparison is the year before, 800 -
    // 300 = 500, and opens 2025.
    const Case cases[] = {
        {ChartKind::Income,
         0,
         2,
         "Revenue, 3/2026: 900.00",
         "GL/Totals",
         {{"GLYear", 2026}, {"AccountType", 3}}},
        {ChartKind::Income,
         3,
         0,
         "Expenses Budget, 1/2026: 150.00",
         "GL/Totals",
         {{"GLYear", 2026}, {"AccountType", 4}}},
        {ChartKind::Income, 4, 4, "Net Income, 5/2026: 0.00", "GL/Totals", {{"GLYear", 2026}}},
        {ChartKind::Income, 4, 0, "Net Income, 1/2026: (860.00)", "GL/Totals", {{"GLYear", 2026}}},
        {ChartKind::Cash,
         0,
         2,
         "Deposits, Main, 3/2026: 6,010.00",
         "GL/History",
         {{"GLAccountID", 1}, {"GLYear", 2026}, {"GLPeriod", 3}}},
        {ChartKind::Expenses,
         0,
         0,
         "5011 Expense 11: 217.00",
         "GL/History",
         {{"GLAccountID", 21}, {"GLYear", 2026}}},
        {ChartKind::Expenses, 0, 10, "Other: 212.00", "GL/Totals", {{"GLYear", 2026}, {"AccountType", 4}}},
        {ChartKind::Compare, 1, 0, "Net Income, 1/2025: 500.00", "GL/Totals", {{"GLYear", 2025}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(model.pointText(c.kind, c.series, c.index), c.text);
        const std::optional<ChartTarget> target = model.target(c.kind, c.series, c.index);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->command, c.command);
        EXPECT_EQ(target->argument, c.argument);
    }
    // Ten accounts and "Other" take indexes 0 to 10, so 11 is past the end.
    EXPECT_FALSE(model.target(ChartKind::Expenses, 0, 11));
    // The two banks share one account, which leaves series 0 only.
    EXPECT_FALSE(model.target(ChartKind::Cash, 1, 0));

    model.setYear(2025);
    EXPECT_EQ(model.figures().revenue[0], Money::fromWhole(800));
    // The book has nothing for 2024, which must give zeros and not an error.
    EXPECT_EQ(model.figures().netIncomeLastYear, PeriodFigures{});
}

TEST_P(GlanceFigures, CsvHoldsEveryPeriodExactly)
{
    smallBook();
    const kor::GlanceFigures f = computeGlanceFigures(*db, 2026, {});
    CsvRows rows = glanceCsv(f, ChartKind::Income);
    EXPECT_EQ(rows.header.join(u','),
              "Period,Revenue,Revenue Budget,Expenses,Expenses Budget,Net Income,Net Income Budget");
    QStringList fields, lines;
    // The fields are cleared after each row so that nothing carries over into the next.
    while (rows.next(fields)) {
        lines << fields.join(u',');
        fields.clear();
    }
    ASSERT_EQ(lines.size(), 12);
    // Unlike the text under the pointer, a negative amount has a minus sign and thousands are not
    // grouped, so the commas only separate fields.
    EXPECT_EQ(lines[0], "1/2026,1000.00,900.00,1860.00,150.00,-860.00,750.00");
    EXPECT_EQ(lines[4], "5/2026,0.00,0.00,0.00,0.00,0.00,0.00");
}

// The TEST_P cases above run only through this line, once for each backend.
KOR_ON_BOTH_BACKENDS(GlanceFigures);

} // namespace
} // namespace kor::test
