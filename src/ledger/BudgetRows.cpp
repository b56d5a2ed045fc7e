/*
 * Reads the list with one joined SELECT whose paging rests on sort keys instead of row offsets.
 * The expressions from sortKeys() are used as result columns, in the page condition and, through
 * their aliases, in ORDER BY; the three must agree or pages would skip or repeat rows. Each row
 * carries its key values away with it, and the last row's values start the next page, as
 * forEachBudgetRow() does in its loop.
 */
#include "ledger/BudgetRows.h"
#include "database/StoredMoney.h"

namespace kor {

QString BudgetRow::accountWithSubs() const
{
    return GLAccountwSubs(glAccount, subAccountCodes[0], subAccountCodes[1], subAccountCodes[2]);
}

QString BudgetRow::nameWithSubs() const
{
    return AccountNamewSubs(accountName, subAccountNames[0], subAccountNames[1], subAccountNames[2]);
}

namespace {

struct SortKey
{
    QString expression;
    // Set for text expressions, whose bound values need a cast and a collation on engines other
    // than SQLite.
    bool text = false;
};

// The sort key expressions of an order. Nothing in them is empty (empty
// texts become '' and empty numbers -1, sorting first), so one row-value
// comparison continues a page; the sub-account IDs make every row's key
// unique even where a sub-account was deleted. Texts compare by character
// code (names ignoring case) on both engines.
std::vector<SortKey> sortKeys(const SqlDialect &d, BudgetOrder order)
{
    const auto text = [&](const QString &column, bool fold) {
        // A comparison with NULL is never true, so a row with an empty text could be lost from
        // every page after the first.
        const QString value = QStringLiteral("coalesce(%1, '')").arg(column);
        // Here the key value keeps its case and the collation attached to the expression ignores
        // it. In the other branch the value itself is lowered, so the key handed to the next page
        // is already in lower case.
        if (d.isSqlite())
            return SortKey{value + (fold ? QStringLiteral(" COLLATE NOCASE") : QString()), true};
        return SortKey{
            (fold ? QStringLiteral("lower(%1)").arg(value) : value) + QStringLiteral(" COLLATE \"C\""), true};
    };
    const bool byName = order == BudgetOrder::Name;
    const QString field = byName ? QStringLiteral("SubAccountName") : QStringLiteral("SubAccount");
    std::vector<SortKey> keys{byName ? text(QStringLiteral("g.AccountName"), true)
                                     : text(QStringLiteral("g.GLAccount"), false)};
    for (int level = 1; level <= 3; ++level)
        keys.push_back(text(QStringLiteral("s%1.%2").arg(level).arg(field), byName));
    // The year follows the texts, so the budgets of one account and sub-account combination stand
    // in year order, and a row without a budget, at -1, comes before them.
    keys.push_back({QStringLiteral("coalesce(b.GLYear, -1)")});
    keys.push_back({QStringLiteral("g.GLAccountID")});
    for (int level = 1; level <= 3; ++level)
        keys.push_back({QStringLiteral("coalesce(b.SubAccount%1ID, -1)").arg(level)});
    return keys;
}

std::optional<int> optionalInt(const QVariant &v)
{
    // Keeps NULL apart from a stored 0, which toInt() alone would merge.
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

} // namespace

std::vector<BudgetRow> readBudgetRows(Database &db, const BudgetListFilter &filter, BudgetOrder order,
                                      const std::vector<QVariant> &after, int limit)
{
    const SqlDialect &d = db.dialect();
    const std::vector<SortKey> keys = sortKeys(d, order);
    // The reading code below addresses columns by position: 0 to 3 account, 4 to 12 three
    // sub-account triples, 13 year, 14 to 26 amounts. A column added here shifts those numbers.
    QStringList columns{QStringLiteral("g.GLAccountID"), QStringLiteral("g.GLAccount"),
                        QStringLiteral("g.AccountName"), QStringLiteral("g.AccountType")};
    for (int level = 1; level <= 3; ++level)
        columns << QStringLiteral("b.SubAccount%1ID").arg(level)
                << QStringLiteral("s%1.SubAccount").arg(level)
                << QStringLiteral("s%1.SubAccountName").arg(level);
    columns << QStringLiteral("b.GLYear") << QStringLiteral("b.OpeningBal");
    for (int p = 1; p <= 12; ++p)
        columns << QStringLiteral("b.Amount%1").arg(p);
    // 4 + 9 + 2 + 12 = 27, the position of the first sort key.
    const int firstKey = int(columns.size());
    QStringList keyExpressions;
    for (size_t k = 0; k < keys.size(); ++k) {
        keyExpressions << keys[k].expression;
        columns << QStringLiteral("%1 AS k%2").arg(keys[k].expression).arg(k);
    }

    QStringList where;
    QVariantMap params;
    if (filter.accountType) {
        where << QStringLiteral("g.AccountType = :type");
        params[QStringLiteral("type")] = *filter.accountType;
    }
    // This also removes accounts without budget rows, since their joined year is NULL.
    if (filter.year) {
        where << QStringLiteral("b.GLYear = :year");
        params[QStringLiteral("year")] = *filter.year;
    }
    // Row values compare from left to right and the first difference decides: after account 100
    // with year 2022, the same account and sub-accounts with year 2023 still qualify. The values
    // must come from a read in the same order, because they are matched to the keys by position.
    if (!after.empty()) {
        QStringList placeholders;
        for (size_t k = 0; k < after.size(); ++k) {
            const QString name = QStringLiteral("a%1").arg(k);
            if (d.isSqlite() || !keys[k].text)
                placeholders << QStringLiteral(":%1").arg(name);
            else
                placeholders << QStringLiteral("CAST(:%1 AS text) COLLATE \"C\"").arg(name);
            params[name] = after[k];
        }
        where << QStringLiteral("(%1) > (%2)")
                     .arg(keyExpressions.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    }
    // The left joins keep accounts without a budget, and budgets whose sub-account record no
    // longer exists.
    QString sql =
        QStringLiteral("SELECT %1 FROM GLAccnt g LEFT JOIN GLBudget b ON b.GLAccountID = g.GLAccountID "
                       "LEFT JOIN GLAcSub1 s1 ON s1.SubAccountID = b.SubAccount1ID "
                       "LEFT JOIN GLAcSub2 s2 ON s2.SubAccountID = b.SubAccount2ID "
                       "LEFT JOIN GLAcSub3 s3 ON s3.SubAccountID = b.SubAccount3ID")
            .arg(columns.join(QStringLiteral(", ")));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QStringList orderBy;
    for (size_t k = 0; k < keys.size(); ++k)
        orderBy << QStringLiteral("k%1").arg(k);
    sql += QStringLiteral(" ORDER BY ") + orderBy.join(QStringLiteral(", "));
    // A limit of 0 or less reads all remaining rows.
    if (limit > 0) sql += QStringLiteral(" LIMIT %1").arg(limit);

    std::vector<BudgetRow> rows;
    db.forEachRow(sql, params, [&](const QSqlRecord &r) {
        BudgetRow row;
        row.glAccountId = r.value(0).toInt();
        row.glAccount = r.value(1).toString();
        row.accountName = r.value(2).toString();
        row.accountType = optionalInt(r.value(3));
        for (int level = 0; level < 3; ++level) {
            row.subAccountIds[size_t(level)] = optionalInt(r.value(4 + 3 * level));
            row.subAccountCodes[size_t(level)] = r.value(5 + 3 * level).toString();
            row.subAccountNames[size_t(level)] = r.value(6 + 3 * level).toString();
        }
        row.year = optionalInt(r.value(13));
        // Positions 0, 4, 7, 10 and 13 hold the account, the three sub-accounts and the year, and
        // must follow changes to the column list. An amount without a value stays empty instead of
        // becoming zero.
        for (int a = 0; a < 13; ++a)
            if (const std::optional<Money> v = readAmount(r, 14 + a, u"GLBudget", {0, 4, 7, 10, 13}))
                row.amounts[size_t(a)] = *v;
        for (size_t k = 0; k < keys.size(); ++k)
            row.sortKeys.push_back(r.value(firstKey + int(k)));
        rows.push_back(std::move(row));
        return true;
    });
    return rows;
}

void forEachBudgetRow(Database &db, const BudgetListFilter &filter, BudgetOrder order,
                      const std::function<bool(const BudgetRow &)> &row)
{
    std::vector<QVariant> after;
    for (;;) {
        // The callback runs on a finished page, not inside the query, and only one page is held at
        // a time.
        const std::vector<BudgetRow> page = readBudgetRows(db, filter, order, after, 500);
        for (const BudgetRow &r : page)
            if (!row(r)) return;
        // With exactly 1000 rows the second page is full, so a third read returns nothing and ends
        // the loop.
        if (page.size() < 500) return;
        after = page.back().sortKeys;
    }
}

} // namespace kor
