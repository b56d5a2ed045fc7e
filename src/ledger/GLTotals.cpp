/*
 * Reads accounts with their yearly GLActual rows in one query, converts each result by column
 * position and sorts the rows in memory. The rows keep the amounts as stored, with empty cells
 * distinct from zero. periodColumns() is a separate step on a finished row, so switching between
 * balances and net changes needs no new read.
 */
#include "ledger/GLTotals.h"

#include "common/AccountKey.h"
#include "database/StoredMoney.h"

#include <QSqlRecord>

#include <algorithm>

namespace kor {

QString GLTotalsRow::GLAccountwSubs() const
{
    return kor::GLAccountwSubs(GLAccount, SubAccount[0], SubAccount[1], SubAccount[2]);
}

QString GLTotalsRow::AccountNamewSubs() const
{
    return kor::AccountNamewSubs(AccountName, SubAccountName[0], SubAccountName[1], SubAccountName[2]);
}

// Empty optionals compare equal, so an account without GLActual rows matches itself, and an empty
// sub-account level matches only another empty one.
bool GLTotalsRow::sameRow(const GLTotalsRow &other) const
{
    return GLAccountID == other.GLAccountID && SubAccountID == other.SubAccountID && GLYear == other.GLYear;
}

QString dataMenuText(GLTotalsData data)
{
    switch (data) {
    case GLTotalsData::Balance:
        return QStringLiteral("&Balance");
    case GLTotalsData::NetChange:
        return QStringLiteral("&Net Change");
    case GLTotalsData::Auto:
        break;
    }
    return QStringLiteral("&Auto (Balance or Net Change)");
}

QString dataLabel(GLTotalsData data)
{
    switch (data) {
    case GLTotalsData::Balance:
        return QStringLiteral("Data: Balance");
    case GLTotalsData::NetChange:
        return QStringLiteral("Data: Net Change");
    case GLTotalsData::Auto:
        // Auto leaves the switch and takes the text after it, here as in dataMenuText().
        break;
    }
    return QStringLiteral("Data: Auto (Balance or Net Change)");
}

PeriodAmounts periodColumns(const GLTotalsRow &row, GLTotalsData data)
{
    // Under Auto, account types 3 and 4 show net changes; all other types, 0 included, show
    // balances.
    const bool netChange = data == GLTotalsData::NetChange ||
                           (data == GLTotalsData::Auto && (row.AccountType == 3 || row.AccountType == 4));
    if (netChange) return row.Amount;
    PeriodAmounts out;
    // An opening balance of 100 with amounts 50, empty, -150, empty gives 150, 150, 0, empty. The
    // third period shows 0 because it has an amount; the fourth has none and its balance is zero,
    // so it stays empty.
    Money balance = row.OpeningBal.value_or(Money());
    for (size_t i = 0; i < 12; ++i) {
        balance += row.Amount[i].value_or(Money());
        if (row.Amount[i] || !balance.isZero()) out[i] = balance;
    }
    return out;
}

namespace {

// The query's columns by position, in the order of the SELECT below.
enum QueryColumn
{
    ColAccountID,
    ColGLAccount,
    ColAccountName,
    ColAccountType,
    ColSub1ID,
    // The three sub-account ids take positions 4 to 6, which puts the year at 7, the opening
    // balance at 8, the amounts at 9 to 20 and the first code at 21.
    ColGLYear = ColSub1ID + 3,
    ColOpeningBal,
    ColAmount1,
    ColSub1Code = ColAmount1 + 12, // then Sub1Name, Sub2Code, Sub2Name, ...
};

std::optional<int> intAt(const QSqlRecord &r, int column)
{
    const QVariant v = r.value(column);
    // Null is kept apart from 0, since toInt() alone would turn an absent year or sub-account into
    // 0.
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}

std::optional<Money> moneyAt(const QSqlRecord &r, int column)
{
    return readAmount(r, column, u"GLActual",
                      {ColAccountID, ColSub1ID, ColSub1ID + 1, ColSub1ID + 2, ColGLYear});
}

GLTotalsRow rowOf(const QSqlRecord &r)
{
    GLTotalsRow row;
    row.GLAccountID = r.value(ColAccountID).toInt();
    row.GLAccount = r.value(ColGLAccount).toString();
    row.AccountName = r.value(ColAccountName).toString();
    row.AccountType = r.value(ColAccountType).toInt();
    for (int level = 0; level < 3; ++level) {
        row.SubAccountID[size_t(level)] = intAt(r, ColSub1ID + level);
        // Codes and names alternate, hence the step of 2: level 1 has its code at 23 and its name
        // at 24. A null code becomes an empty string.
        row.SubAccount[size_t(level)] = r.value(ColSub1Code + 2 * level).toString();
        row.SubAccountName[size_t(level)] = r.value(ColSub1Code + 2 * level + 1).toString();
    }
    row.GLYear = intAt(r, ColGLYear);
    row.OpeningBal = moneyAt(r, ColOpeningBal);
    for (int i = 0; i < 12; ++i)
        row.Amount[size_t(i)] = moneyAt(r, ColAmount1 + i);
    return row;
}

// Exact comparison for numbers and codes, ignoring case for names (as the
// name index compares); an empty code or name sorts first.
int compareText(const QString &a, const QString &b, Qt::CaseSensitivity cs)
{
    const int c = QString::compare(a, b, cs);
    // Names that differ only in case, such as "Cash" and "CASH", are compared again exactly, so
    // that 0 means identical texts and the order is definite.
    return c != 0 || cs == Qt::CaseSensitive ? c : QString::compare(a, b);
}

bool before(const GLTotalsRow &a, const GLTotalsRow &b, GLTotalsOrder order)
{
    const bool byName = order == GLTotalsOrder::Name;
    const Qt::CaseSensitivity cs = byName ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (int c = compareText(byName ? a.AccountName : a.GLAccount, byName ? b.AccountName : b.GLAccount, cs))
        return c < 0;
    // The id comes before the sub-accounts so that two accounts with the same name or number keep
    // their rows together instead of mixing them.
    if (a.GLAccountID != b.GLAccountID) return a.GLAccountID < b.GLAccountID;
    for (size_t level = 0; level < 3; ++level) {
        const QString &x = byName ? a.SubAccountName[level] : a.SubAccount[level];
        const QString &y = byName ? b.SubAccountName[level] : b.SubAccount[level];
        if (int c = compareText(x, y, cs)) return c < 0;
        // Reached when the texts are equal, for instance when both are empty. An empty id sorts
        // before any set id.
        if (a.SubAccountID[level] != b.SubAccountID[level])
            return a.SubAccountID[level] < b.SubAccountID[level];
    }
    // An empty year likewise sorts first.
    return a.GLYear < b.GLYear;
}

} // namespace

std::vector<GLTotalsRow> readGLTotals(Database &db, const GLTotalsFilter &filter, GLTotalsOrder order)
{
    // The order of these columns must match QueryColumn, because rowOf() reads by position. The
    // left joins keep an account that has no GLActual row, and a row whose sub-account levels are
    // empty, with nulls in the missing columns.
    QString sql = QStringLiteral(
        "SELECT a.GLAccountID AS AccountID, a.GLAccount, a.AccountName, a.AccountType, "
        "t.SubAccount1ID, t.SubAccount2ID, t.SubAccount3ID, t.GLYear, t.OpeningBal, "
        "t.Amount1, t.Amount2, t.Amount3, t.Amount4, t.Amount5, t.Amount6, t.Amount7, t.Amount8, "
        "t.Amount9, t.Amount10, t.Amount11, t.Amount12, "
        "s1.SubAccount AS Sub1Code, s1.SubAccountName AS Sub1Name, "
        "s2.SubAccount AS Sub2Code, s2.SubAccountName AS Sub2Name, "
        "s3.SubAccount AS Sub3Code, s3.SubAccountName AS Sub3Name "
        "FROM GLAccnt a LEFT JOIN GLActual t ON t.GLAccountID = a.GLAccountID "
        "LEFT JOIN GLAcSub1 s1 ON s1.SubAccountID = t.SubAccount1ID "
        "LEFT JOIN GLAcSub2 s2 ON s2.SubAccountID = t.SubAccount2ID "
        "LEFT JOIN GLAcSub3 s3 ON s3.SubAccountID = t.SubAccount3ID");
    QStringList where;
    QVariantMap params;
    if (filter.accountType) {
        where << QStringLiteral("a.AccountType = :type");
        params[QStringLiteral("type")] = *filter.accountType;
    }
    // The year is tested after the join, where a null year never matches, so with a year set only
    // accounts having a row for that year are returned.
    if (filter.year) {
        where << QStringLiteral("t.GLYear = :year");
        params[QStringLiteral("year")] = *filter.year;
    }
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    std::vector<GLTotalsRow> rows;
    db.forEachRow(sql, params, [&](const QSqlRecord &r) {
        rows.push_back(rowOf(r));
        return true;
    });
    // Sorted here so both engines give one order whatever their collation.
    std::stable_sort(rows.begin(), rows.end(),
                     [order](const GLTotalsRow &a, const GLTotalsRow &b) { return before(a, b, order); });
    return rows;
}

} // namespace kor
