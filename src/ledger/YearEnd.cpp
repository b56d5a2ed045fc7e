/*
 * Carries one fiscal year's closing balances into the opening balances of the next, within a
 * single transaction. run() checks the data, sums each GLActual row into a closing balance, and
 * hands the new openings to OpeningWriter, which skips, updates or inserts as needed. Revenue,
 * expense and retained earnings rows open at zero, and their sum goes to the one retained earnings
 * account at the end. lock() has to come before run(); closeFiscalYear() does both and turns
 * refusals into text.
 */
#include "ledger/YearEnd.h"

#include "common/AccountKey.h"
#include "common/Money.h"
#include "database/StoredMoney.h"
#include "database/audit/AuditLog.h"

#include <algorithm>
#include <map>

namespace kor {

namespace {

// Values of GLAccnt.AccountType. The filter in retainedEarningsAccount() repeats the 5 as a
// literal, so the two have to agree.
constexpr int kRevenue = 3;
constexpr int kExpense = 4;
constexpr int kEquity = 5;

QVariant optionalId(const std::optional<int> &id)
{
    return id ? QVariant(*id) : QVariant();
}

// Keeps an empty sub-account apart from id 0, which toInt() would make of a null.
std::optional<int> idOf(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

// One row of the fiscal year as the carry-forward needs it.
struct ClosingRow
{
    AccountKey key;
    QString actualBudget;
    // The opening balance plus the twelve period amounts.
    Money closing;
    int accountType = 0;
    // Counts in run() only together with the equity type; on an account of another type the flag
    // has no effect there.
    bool retainedEarnings = false;
};

// The rows of `year` whose account still exists, in primary key order.
std::vector<ClosingRow> closingRows(Database &db, int year)
{
    std::vector<ClosingRow> rows;
    // The lambda below reads by position: 0 to 3 are the key, 4 to 6 the row's attributes, 7 the
    // opening balance and 8 to 19 the periods. The loop from 7 to 19 thus adds 13 amounts, and a
    // new column must not shift them.
    QString sql = QStringLiteral("SELECT a.GLAccountID, a.SubAccount1ID, a.SubAccount2ID, a.SubAccount3ID, "
                                 "a.ActualBudget, g.AccountType, g.RetainedEarnings, a.OpeningBal");
    for (int p = 1; p <= 12; ++p)
        sql += QStringLiteral(", a.Amount%1").arg(p);
    sql += QStringLiteral(
        " FROM GLActual a JOIN GLAccnt g ON g.GLAccountID = a.GLAccountID WHERE a.GLYear = :year");
    db.forEachRow(sql, {{QStringLiteral("year"), year}}, [&](const QSqlRecord &r) {
        ClosingRow row;
        row.key = {r.value(0).toInt(), idOf(r.value(1)), idOf(r.value(2)), idOf(r.value(3))};
        row.actualBudget = r.value(4).toString();
        row.accountType = r.value(5).toInt();
        row.retainedEarnings = r.value(6).toBool();
        // Empty cells count as 0; the sum is exact and refuses to wrap.
        for (int c = 7; c < 20; ++c)
            row.closing += readAmountOrZero(r, c, u"GLActual", {0, 1, 2, 3, 4});
        rows.push_back(std::move(row));
        return true;
    });
    std::sort(rows.begin(), rows.end(),
              [](const ClosingRow &a, const ClosingRow &b) { return a.key < b.key; });
    return rows;
}

// Sets the opening balance of each key's row of one year, inserting the row
// when it is missing and the caller allows. Rows are updated through one
// prepared statement per pattern of empty sub-accounts: a year-end touches
// every row of the year, and a record-by-record store costs far more.
class OpeningWriter
{
public:
    // Loads the year's opening balances once, so set() can choose between skipping, updating and
    // inserting without a query for each key.
    OpeningWriter(Database &db, LockOwnerId owner, int year) : m_db(db), m_owner(owner), m_year(year)
    {
        db.forEachRow(
            QStringLiteral("SELECT GLAccountID, SubAccount1ID, SubAccount2ID, SubAccount3ID, OpeningBal "
                           "FROM GLActual WHERE GLYear = :year"),
            {{QStringLiteral("year"), year}}, [this](const QSqlRecord &r) {
                const std::optional<Money> opening = readAmount(r, 4, u"GLActual", {0, 1, 2, 3});
                m_rows.emplace(
                    AccountKey{r.value(0).toInt(), idOf(r.value(1)), idOf(r.value(2)), idOf(r.value(3))},
                    opening ? std::optional<qint64>(opening->units()) : std::nullopt);
                return true;
            });
    }

    void set(const AccountKey &key, Money opening, const QString &actualBudget, bool insertWhenMissing)
    {
        const auto found = m_rows.find(key);
        if (found != m_rows.end()) {
            // An empty opening is held as nullopt, which differs from any number, so an empty cell
            // does get a 0 written while a stored 0 is skipped.
            if (found->second == opening.units()) return;
            update(key, opening);
            // The map has to follow the table, because run() can set the retained earnings row
            // twice: to zero in the loop, then to its final balance.
            found->second = opening.units();
            return;
        }
        if (!insertWhenMissing) return;
        Record row(Database::layout(u"GLActual"));
        row.setValue(u"GLAccountID", key.GLAccountID);
        row.setValue(u"SubAccount1ID", optionalId(key.SubAccount1ID));
        row.setValue(u"SubAccount2ID", optionalId(key.SubAccount2ID));
        row.setValue(u"SubAccount3ID", optionalId(key.SubAccount3ID));
        row.setValue(u"GLYear", m_year);
        row.setValue(u"ActualBudget", actualBudget);
        row.setValue(u"OpeningBal", opening.units());
        m_db.insert(row, m_owner);
        m_rows.emplace(key, opening.units());
    }

private:
    void update(const AccountKey &key, Money opening)
    {
        const TableLayout &t = Database::layout(u"GLActual");
        const SqlDialect &d = m_db.dialect();
        QStringList where{QStringLiteral("GLAccountID = ?"), QStringLiteral("GLYear = ?")};
        // The values are positional: the new opening for SET comes first, then those of the WHERE
        // clauses in the order the clauses are added.
        std::vector<QVariant> binds{opening.units(), key.GLAccountID, m_year};
        for (int level = 1; level <= 3; ++level) {
            const FieldDef &f = *t.field(QStringLiteral("SubAccount%1ID").arg(level));
            const std::optional<int> id = key.subAccountID(level);
            // In SQL a comparison with NULL is not true, so an empty sub-account needs IS NULL. It
            // takes no bind value, which is why the SQL text differs with the pattern of empty
            // levels.
            if (!id) {
                where << d.column(f) + QStringLiteral(" IS NULL");
                continue;
            }
            where << d.keyExpr(f, false) + QStringLiteral(" = ") + d.keyParam(f, false, QStringLiteral("?"));
            binds.push_back(*id);
        }
        const QString sql = QStringLiteral("UPDATE %1 SET OpeningBal = ? WHERE %2")
                                .arg(d.table(t), where.join(QStringLiteral(" AND ")));
        // Statements are cached by their text. Three levels, each empty or set, make at most 8 of
        // them for a writer's one table and year.
        auto statement = m_statements.find(sql);
        if (statement == m_statements.end())
            statement = m_statements.emplace(sql, m_db.statement(sql, t.name)).first;
        for (size_t i = 0; i < binds.size(); ++i)
            statement->second.bind(int(i), binds[i]);
        statement->second.exec();
    }

    Database &m_db;
    LockOwnerId m_owner;
    int m_year;
    std::map<AccountKey, std::optional<qint64>> m_rows;
    std::map<QString, Database::Statement> m_statements;
};

} // namespace

void YearEnd::lock()
{
    m_db.lockTable(u"JV", m_owner);
    // The JV guard stays local until both locks are held: if locking GLActual throws, it hands the
    // JV lock back at once instead of leaving it with the object.
    Database::LockGuard jv = m_db.unlockTableOnExit(u"JV", m_owner);
    m_db.lockTable(u"GLActual", m_owner);
    m_actualLock = m_db.unlockTableOnExit(u"GLActual", m_owner);
    m_jvLock = std::move(jv);
}

void YearEnd::unlock()
{
    m_actualLock.release();
    m_jvLock.release();
}

// Stops at the first table that has unposted documents, so with unposted JVs and AR invoices the
// message names the JVs alone.
void YearEnd::checkUnposted(int fiscalYear)
{
    static const std::pair<const char16_t *, const char *> documents[] = {
        {u"JV", "JVs"},
        {u"APInv", "AP invoices"},
        {u"APCheq", "AP cheques"},
        {u"ARInv", "AR invoices"},
        {u"ARPmt", "AR payments"},
    };
    for (const auto &[table, what] : documents) {
        if (m_db.recordCount(QStringView(table), QStringLiteral("Posted = false AND GLYear = :year"),
                             {{QStringLiteral("year"), fiscalYear}}) > 0)
            throw YearEndRefusal(
                QStringLiteral("Unable to run year-end...\rUnposted %1 exist for year to be closed")
                    .arg(QLatin1String(what)));
    }
}

// Insists on exactly one account, since run() has a single row to put the year's result in. It is
// called before the first opening is written.
int YearEnd::retainedEarningsAccount()
{
    const std::vector<Record> accounts =
        m_db.select({.table = QStringLiteral("GLAccnt"),
                     .filter = QStringLiteral("AccountType = 5 AND RetainedEarnings = true")});
    if (accounts.empty())
        throw YearEndRefusal(QStringLiteral(
            "Unable to run year-end...\rNo retained earnings account found.\r\rPlease set up a GL Account of "
            "type \"Equity\" with \"Retained Earnings\" selected"));
    if (accounts.size() > 1)
        throw YearEndRefusal(QStringLiteral(
            "Unable to run year-end...\rMultiple retained earnings accounts found.\r\rThere must be only one "
            "GL Account of type \"Equity\" with \"Retained Earnings\" selected"));
    return *accounts.front().integer(u"GLAccountID");
}

YearEndResult YearEnd::run(int fiscalYear, const std::function<void(const QString &)> &label,
                           const std::function<void(int, int)> &progress, const std::function<void()> &close)
{
    // Everything read below is read inside the transaction that writes, so
    // what is counted and carried is what the commit leaves behind.
    AuditScope audit(m_db, QStringLiteral("Year-end"), QStringLiteral("GLActual"),
                     QStringLiteral("GLYear=%1").arg(fiscalYear + 1));
    audit.note(QStringLiteral("fiscalYear"), fiscalYear);
    Database::Transaction tx(m_db);
    if (label) label(checkingLabel());
    if (close) {
        // A missing company record or an empty fiscal year counts as 0 and so is refused for a
        // real year. The check is made only when the year is also being closed.
        const std::optional<Record> company = m_db.findByKey(u"Company", {1});
        const int current = company ? company->integer(u"FiscalYear").value_or(0) : 0;
        if (current != fiscalYear)
            throw YearEndRefusal(
                QStringLiteral(
                    "Unable to run year-end...\rThe fiscal year is now %1: another user changed it.")
                    .arg(current));
    }
    checkUnposted(fiscalYear);
    const int retainedAccount = retainedEarningsAccount();
    if (label) label(carryLabel());

    YearEndResult result;
    const std::vector<ClosingRow> rows = closingRows(m_db, fiscalYear);
    // A year without rows still runs close() and commits, so the fiscal year can move on while the
    // next year's openings stay untouched.
    if (rows.empty()) {
        if (close) close();
        tx.commit();
        return result;
    }

    OpeningWriter writer(m_db, m_owner, fiscalYear + 1);
    Money income;
    Money retained;
    const int total = int(rows.size());
    for (const ClosingRow &row : rows) {
        Money opening = row.closing;
        // Collects revenue and expense closings with their signs: -1000 and 700 leave -300 in
        // income. The row itself opens the next year at zero.
        if (row.accountType == kRevenue || row.accountType == kExpense) {
            income += row.closing;
            opening = Money();
        } else if (row.accountType == kEquity && row.retainedEarnings) {
            // Retained earnings rows with sub-accounts are cleared too; their balances move to the
            // account's row without sub-accounts.
            retained += row.closing;
            opening = Money();
        }
        // A zero opening creates no row but does overwrite an existing one, so running the year
        // again clears a balance that has since become zero.
        writer.set(row.key, opening, row.actualBudget, !opening.isZero());
        // Counts rows that opened at zero or were already right as well; the final retained
        // earnings write is not counted.
        ++result.carried;
        if (progress) progress(result.carried, total);
    }
    // With income at -300 and a retained balance of -200, the new opening is -500.
    const Money retainedOpening = retained + income;
    // Has to follow the loop, which may have set this same row to zero. The row is inserted when
    // missing, even for a zero balance.
    writer.set(AccountKey{retainedAccount, {}, {}, {}}, retainedOpening, QStringLiteral("A"), true);
    if (close) close();
    tx.commit();
    result.retainedEarnings = retainedOpening.units();
    return result;
}

// A refusal or a money overflow comes back as its message, while other errors pass through to the
// caller. `result` may be null and is written only when the run succeeded.
QString closeFiscalYear(Database &db, int fiscalYear, const std::function<void()> &storeCompany,
                        YearEndResult *result)
{
    YearEnd run(db, db.locks().newOwner());
    run.lock();
    try {
        const YearEndResult carried = run.run(fiscalYear, {}, {}, storeCompany);
        if (result) *result = carried;
    } catch (const YearEndRefusal &e) {
        return e.message();
    } catch (const MoneyOverflowError &e) {
        return e.message();
    }
    return {};
}

} // namespace kor
