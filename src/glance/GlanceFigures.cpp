/*
 * Reads a year's period totals and the year before, adds them up by account and derives from them
 * the figures of all four charts. computeGlanceFigures() first fills one map of accounts from the
 * actual and budget tables, then makes three passes over the result: revenue and expense sums,
 * cash balances, and the ranking of expenses. Account numbers and names come from a separate read
 * of GLAccnt. glanceCsv() works only on finished figures and hands them out row by row, without
 * the database.
 */
#include "glance/GlanceFigures.h"

#include "common/Period.h"
#include "database/Database.h"
#include "database/StoredMoney.h"

#include <algorithm>
#include <map>
#include <memory>

namespace kor {

namespace {

// Values of GLAccnt.AccountType. Types other than these add nothing to the income figures and are
// refused as marked cash.
constexpr int Asset = 1, Revenue = 3, Expense = 4;

// What one account holds in the two years, every sub-account added in.
struct AccountYears
{
    int type = 0;
    Money opening;        // the chosen year's opening balance
    PeriodFigures actual; // the chosen year
    PeriodFigures lastYear;
    PeriodFigures budget;
};

// Gives ", r.Amount1, r.Amount2" and so on to 12; the leading comma lets it follow the fixed
// columns directly.
QString amountColumns()
{
    QString columns;
    for (int p = 1; p <= 12; ++p)
        columns += QStringLiteral(", r.Amount%1").arg(p);
    return columns;
}

// Columns: GLAccountID, GLYear, AccountType, OpeningBal, Amount1..Amount12.
void readTotals(
    Database &db, const QString &table, int firstYear, int lastYear,
    const std::function<void(int id, int year, int type, Money opening, const PeriodFigures &)> &row)
{
    // The LEFT JOIN keeps totals whose account is missing from GLAccnt. Their type is null and
    // reads as 0, so they count as neither revenue nor expense.
    Database::Statement q = db.statement(
        QStringLiteral("SELECT r.GLAccountID, r.GLYear, a.AccountType, r.OpeningBal") + amountColumns() +
            QStringLiteral(" FROM %1 r LEFT JOIN GLAccnt a ON a.GLAccountID = r.GLAccountID"
                           " WHERE r.GLYear >= ? AND r.GLYear <= ?")
                .arg(table),
        table);
    q.bind(0, firstYear);
    q.bind(1, lastYear);
    q.exec();
    while (q.next()) {
        const int id = q.value(0).toInt();
        const int year = q.value(1).toInt();
        // An empty cell counts as 0.
        auto amount = [&](int column, const QString &field) {
            return readAmount(q.value(column), table, field,
                              [&] { return QStringLiteral("GLAccountID %1, GLYear %2").arg(id).arg(year); })
                .value_or(Money());
        };
        PeriodFigures amounts;
        // Offset by 4 for the columns before the amounts: p = 0 reads column 4, Amount1, and p =
        // 11 reads column 15, Amount12.
        for (int p = 0; p < 12; ++p)
            amounts[size_t(p)] = amount(4 + p, QStringLiteral("Amount%1").arg(p + 1));
        row(id, year, q.value(2).toInt(), amount(3, QStringLiteral("OpeningBal")), amounts);
    }
    q.finish();
}

struct AccountText
{
    QString number, name;
    int type = 0;
};

std::map<int, AccountText> accountTexts(Database &db)
{
    std::map<int, AccountText> texts;
    Database::Statement q =
        db.statement(QStringLiteral("SELECT GLAccountID, GLAccount, AccountName, AccountType FROM GLAccnt"),
                     QStringLiteral("GLAccnt"));
    q.exec();
    while (q.next())
        texts[q.value(0).toInt()] = {q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()};
    q.finish();
    return texts;
}

void add(PeriodFigures &sum, const PeriodFigures &amounts)
{
    for (size_t p = 0; p < 12; ++p)
        sum[p] += amounts[p];
}

PeriodFigures negated(const PeriodFigures &amounts)
{
    PeriodFigures out;
    for (size_t p = 0; p < 12; ++p)
        out[p] = -amounts[p];
    return out;
}

PeriodFigures difference(const PeriodFigures &a, const PeriodFigures &b)
{
    PeriodFigures out;
    for (size_t p = 0; p < 12; ++p)
        out[p] = a[p] - b[p];
    return out;
}

// Carries the opening balance forward through the year. An opening of 100 with amounts 20 and -50
// gives 120 and 70, and 70 stays for later periods without movement.
PeriodFigures balancesAtPeriodEnds(const AccountYears &a)
{
    PeriodFigures balance;
    Money running = a.opening;
    for (size_t p = 0; p < 12; ++p) {
        running += a.actual[p];
        balance[p] = running;
    }
    return balance;
}

// The banks' GL accounts in the order of their names; banks sharing an
// account give one line named after all of them.
std::vector<CashAccount> bankAccounts(Database &db)
{
    std::vector<CashAccount> accounts;
    // BankID settles the order of banks with equal names, so lines and joined labels come out the
    // same each time.
    Database::Statement q = db.statement(
        QStringLiteral("SELECT BankGLAccountID, BankName FROM Bank WHERE BankGLAccountID IS NOT NULL"
                       " ORDER BY BankName, BankID"),
        QStringLiteral("Bank"));
    q.exec();
    while (q.next()) {
        const int id = q.value(0).toInt();
        const QString name = q.value(1).toString();
        auto same = std::find_if(accounts.begin(), accounts.end(),
                                 [id](const CashAccount &a) { return a.GLAccountID == id; });
        // A new line takes the place of its first bank in the name order. Number and name stay
        // empty here; computeGlanceFigures() fills them in from GLAccnt.
        if (same == accounts.end())
            accounts.push_back({id, {}, {}, name, {}});
        else
            same->label += QStringLiteral(", ") + name;
    }
    q.finish();
    return accounts;
}

} // namespace

QString chartKindName(ChartKind kind)
{
    switch (kind) {
    case ChartKind::Income:
        return QStringLiteral("income");
    case ChartKind::Cash:
        return QStringLiteral("cash");
    case ChartKind::Expenses:
        return QStringLiteral("expenses");
    case ChartKind::Compare:
        return QStringLiteral("compare");
    }
    return {};
}

std::optional<ChartKind> chartKindNamed(const QString &name)
{
    // The comparison is exact and case-sensitive: "cash" is found, "Cash" is not.
    for (ChartKind kind : AllChartKinds)
        if (chartKindName(kind) == name) return kind;
    return std::nullopt;
}

QString chartTitle(ChartKind kind, int year)
{
    switch (kind) {
    case ChartKind::Income:
        return QStringLiteral("Revenue and Expenses %1").arg(year);
    case ChartKind::Cash:
        return QStringLiteral("Cash at Period End %1").arg(year);
    case ChartKind::Expenses:
        return QStringLiteral("Largest Expenses %1").arg(year);
    case ChartKind::Compare:
        return QStringLiteral("Net Income %1 and %2").arg(year).arg(year - 1);
    }
    return {};
}

bool cashFromBanks(Database &db)
{
    // Asks the same question as computeGlanceFigures(), so the answer matches
    // GlanceFigures::cashFromBanks as long as the Bank table is unchanged.
    return !bankAccounts(db).empty();
}

GlanceFigures computeGlanceFigures(Database &db, int year, const std::vector<int> &markedCash)
{
    GlanceFigures f;
    f.year = year;
    std::map<int, AccountYears> accounts;
    // One read covers both years. The first row of an account creates its entry with zero amounts,
    // so an account with rows in only one year has zeros for the other.
    readTotals(db, QStringLiteral("GLActual"), year - 1, year,
               [&](int id, int rowYear, int type, Money opening, const PeriodFigures &amounts) {
                   AccountYears &a = accounts[id];
                   a.type = type;
                   if (rowYear == year) {
                       // Added rather than assigned, so several rows for one account and year sum
                       // up. Last year's opening balance is not used, because only the chosen
                       // year's balances are charted.
                       a.opening += opening;
                       add(a.actual, amounts);
                   } else {
                       add(a.lastYear, amounts);
                   }
               });
    // An account that has a budget but no actuals gets its entry here, and so still counts in the
    // budget sums.
    readTotals(db, QStringLiteral("GLBudget"), year, year,
               [&](int id, int, int type, Money, const PeriodFigures &amounts) {
                   AccountYears &a = accounts[id];
                   a.type = type;
                   add(a.budget, amounts);
               });

    // The income statement's revenue rule: revenue's credits print positive.
    PeriodFigures revenue, expenses, revenueBudget, expensesBudget, revenueLastYear, expensesLastYear;
    for (const auto &[id, a] : accounts) {
        if (a.type == Revenue) {
            add(revenue, a.actual);
            add(revenueBudget, a.budget);
            add(revenueLastYear, a.lastYear);
        } else if (a.type == Expense) {
            add(expenses, a.actual);
            add(expensesBudget, a.budget);
            add(expensesLastYear, a.lastYear);
        }
    }
    // Signs turn after summing, and net income must use the turned revenue. Revenue totals of
    // -1000 become 1000, and with expenses of 600 net income is 400; subtracting from the raw sum
    // would give -1600.
    f.revenue = negated(revenue);
    f.revenueBudget = negated(revenueBudget);
    f.expenses = expenses;
    f.expensesBudget = expensesBudget;
    f.netIncome = difference(f.revenue, f.expenses);
    f.netIncomeBudget = difference(f.revenueBudget, f.expensesBudget);
    f.netIncomeLastYear = difference(negated(revenueLastYear), expensesLastYear);

    const std::map<int, AccountText> texts = accountTexts(db);
    // An unknown account gives empty text and type 0, which also makes it fail the Asset test
    // below.
    auto text = [&texts](int id) {
        const auto it = texts.find(id);
        return it == texts.end() ? AccountText{} : it->second;
    };

    f.cash = bankAccounts(db);
    f.cashFromBanks = !f.cash.empty();
    // Marks may name an account twice or one that is gone; the two tests let each Asset account in
    // once. The label is the account's own name, as there is no bank to name it after.
    if (!f.cashFromBanks)
        for (int id : markedCash)
            if (text(id).type == Asset &&
                std::none_of(f.cash.begin(), f.cash.end(),
                             [id](const CashAccount &a) { return a.GLAccountID == id; }))
                f.cash.push_back({id, {}, {}, text(id).name, {}});
    for (CashAccount &c : f.cash) {
        const AccountText t = text(c.GLAccountID);
        c.number = t.number;
        c.name = t.name;
        const auto it = accounts.find(c.GLAccountID);
        // An account without totals in either year is not in the map and keeps a balance of zero
        // in each period.
        if (it != accounts.end()) c.balance = balancesAtPeriodEnds(it->second);
    }

    // Only marked accounts are sorted by number; the banks' accounts keep the order of the banks'
    // names.
    if (!f.cashFromBanks)
        std::sort(f.cash.begin(), f.cash.end(),
                  [](const CashAccount &a, const CashAccount &b) { return a.number < b.number; });

    std::vector<ExpenseAccount> totals;
    for (const auto &[id, a] : accounts) {
        if (a.type != Expense) continue;
        Money total;
        for (Money m : a.actual)
            total += m;
        // Accounts whose year nets to zero are dropped, so they take no place among the largest. A
        // net credit stays, as a negative total.
        if (!total.isZero()) totals.push_back({id, text(id).number, text(id).name, total});
    }
    // Largest total first by signed value, so net credits come last; equal totals go by account
    // number.
    std::stable_sort(totals.begin(), totals.end(), [](const ExpenseAccount &a, const ExpenseAccount &b) {
        return a.total != b.total ? a.total > b.total : a.number < b.number;
    });
    // With 13 accounts the first 10 stay and the last 3 are summed into "Other", 11 entries in
    // all. The sum must be taken before resize() discards them. "Other" is appended after sorting
    // and stays last, even when it exceeds a named account.
    if (totals.size() > size_t(LargestExpenseCount)) {
        ExpenseAccount other{std::nullopt, {}, QStringLiteral("Other"), {}};
        for (size_t i = LargestExpenseCount; i < totals.size(); ++i)
            other.total += totals[i].total;
        totals.resize(LargestExpenseCount);
        totals.push_back(other);
    }
    f.largestExpenses = std::move(totals);
    return f;
}

CsvRows glanceCsv(const GlanceFigures &figures, ChartKind kind)
{
    // The row function can be called after this one has returned, so it shares ownership of a copy
    // of the figures and of the row counter. Copies of the function share the counter too, and so
    // continue the same run of rows instead of starting over.
    auto f = std::make_shared<const GlanceFigures>(figures);
    auto next = std::make_shared<size_t>(0);
    QStringList header;
    std::function<bool(QStringList &)> rows;
    auto period = [f](size_t p) { return Periodppyyyy(GLPeriod(p + 1), f->year); };
    switch (kind) {
    case ChartKind::Income:
        header = {QStringLiteral("Period"),           QStringLiteral("Revenue"),
                  QStringLiteral("Revenue Budget"),   QStringLiteral("Expenses"),
                  QStringLiteral("Expenses Budget"),  QStringLiteral("Net Income"),
                  QStringLiteral("Net Income Budget")};
        rows = [f, next, period](QStringList &out) {
            // The counter moves on before the test, so calls after the last row keep returning
            // false.
            const size_t p = (*next)++;
            if (p >= 12) return false;
            out << period(p);
            for (const PeriodFigures *s : {&f->revenue, &f->revenueBudget, &f->expenses, &f->expensesBudget,
                                           &f->netIncome, &f->netIncomeBudget})
                out << (*s)[p].toExactString();
            return true;
        };
        break;
    case ChartKind::Cash:
        header << QStringLiteral("Period");
        // One column per cash account, in the order the row function below writes the balances;
        // both walk the same list.
        for (const CashAccount &c : figures.cash)
            header << c.label + QStringLiteral(" (") + c.number + QStringLiteral(")");
        rows = [f, next, period](QStringList &out) {
            const size_t p = (*next)++;
            if (p >= 12) return false;
            out << period(p);
            for (const CashAccount &c : f->cash)
                out << c.balance[p].toExactString();
            return true;
        };
        break;
    case ChartKind::Expenses:
        header = {QStringLiteral("Account no."), QStringLiteral("Name"), QStringLiteral("Year to Date")};
        // Runs over accounts rather than periods. The "Other" row has an empty account number, and
        // no accounts leave just the header.
        rows = [f, next](QStringList &out) {
            const size_t i = (*next)++;
            if (i >= f->largestExpenses.size()) return false;
            const ExpenseAccount &e = f->largestExpenses[i];
            out << e.number << e.name << e.total.toExactString();
            return true;
        };
        break;
    case ChartKind::Compare:
        header = {QStringLiteral("Period"), QStringLiteral("Net Income %1").arg(figures.year),
                  QStringLiteral("Net Income %1").arg(figures.year - 1)};
        rows = [f, next](QStringList &out) {
            const size_t p = (*next)++;
            if (p >= 12) return false;
            // The bare period number stands here without a year, because each row holds the same
            // period of two years.
            out << QString::number(p + 1) << f->netIncome[p].toExactString()
                << f->netIncomeLastYear[p].toExactString();
            return true;
        };
        break;
    }
    return {header, rows};
}

} // namespace kor
