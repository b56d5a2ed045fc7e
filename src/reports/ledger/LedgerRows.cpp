#include "reports/ledger/LedgerRows.h"

#include "database/Database.h"
#include "database/StoredMoney.h"

#include <algorithm>

namespace kor {

namespace {

// Columns by position: reading a row by field names costs more than the query.
enum Column
{
    AccountId,
    Sub1Id,
    Sub2Id,
    Sub3Id,
    OpeningBal,
    Amount1,
    GLAccount = Amount1 + 12,
    AccountName,
    AccountType,
    Sub1Code,
    Sub1Name,
    Sub2Code,
    Sub2Name,
    Sub3Code,
    Sub3Name
};

QString sql(const QString &table, bool oneAccount)
{
    QString amounts;
    for (int p = 1; p <= 12; ++p)
        amounts += QStringLiteral(", r.Amount%1").arg(p);
    // Left joins: a row whose account or sub-account is missing still
    // counts in the totals, under an empty number or code.
    return QStringLiteral("SELECT r.GLAccountID, r.SubAccount1ID, r.SubAccount2ID, r.SubAccount3ID,"
                          " r.OpeningBal") +
           amounts +
           QStringLiteral(", a.GLAccount, a.AccountName, a.AccountType,"
                          " s1.SubAccount, s1.SubAccountName, s2.SubAccount, s2.SubAccountName,"
                          " s3.SubAccount, s3.SubAccountName"
                          " FROM %1 r"
                          " LEFT JOIN GLAccnt a ON a.GLAccountID = r.GLAccountID"
                          " LEFT JOIN GLAcSub1 s1 ON s1.SubAccountID = r.SubAccount1ID"
                          " LEFT JOIN GLAcSub2 s2 ON s2.SubAccountID = r.SubAccount2ID"
                          " LEFT JOIN GLAcSub3 s3 ON s3.SubAccountID = r.SubAccount3ID"
                          " WHERE r.GLYear = ?")
               .arg(table) +
           (oneAccount ? QStringLiteral(" AND a.GLAccount = ?") : QString());
}

std::optional<int> optionalId(const Database::Statement &q, int column)
{
    const QVariant v = q.value(column);
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}

LedgerRow rowOf(const Database::Statement &q, const QString &table)
{
    auto text = [&q](int column) { return q.value(column).toString(); };
    LedgerRow row;
    row.key = {q.value(AccountId).toInt(), optionalId(q, Sub1Id), optionalId(q, Sub2Id),
               optionalId(q, Sub3Id)};
    row.glAccount = text(GLAccount);
    row.subCodes = {text(Sub1Code), text(Sub2Code), text(Sub3Code)};
    row.number = GLAccountwSubs(row.glAccount, row.subCodes[0], row.subCodes[1], row.subCodes[2]);
    row.name = AccountNamewSubs(text(AccountName), text(Sub1Name), text(Sub2Name), text(Sub3Name));
    row.accountType = q.value(AccountType).toInt();
    // An empty cell reads as 0.
    auto amount = [&](int column, QStringView field) {
        return readAmount(q.value(column), table, field,
                          [&] {
                              return QStringLiteral("GLAccountID %1 (account %2)")
                                  .arg(row.key.GLAccountID)
                                  .arg(row.number);
                          })
            .value_or(Money());
    };
    row.openingBal = amount(OpeningBal, u"OpeningBal");
    for (int p = 0; p < 12; ++p)
        row.amounts[size_t(p)] =
            amount(Amount1 + p, QString(QStringLiteral("Amount") + QString::number(p + 1)));
    return row;
}

} // namespace

QString periodLabel(FiscalPeriod period)
{
    return QStringLiteral("Period: %1/%2").arg(period.period, 2, 10, QLatin1Char('0')).arg(period.year);
}

Money LedgerRow::balanceThrough(GLPeriod period) const
{
    Money sum = openingBal;
    for (int p = 1; p <= period; ++p)
        sum += amount(p);
    return sum;
}

std::vector<LedgerRow> readLedgerRows(Database &db, GLYear year, LedgerRowSet set, const QString &accountNo)
{
    std::vector<LedgerRow> rows;
    QStringList tables{QStringLiteral("GLActual")};
    if (set == LedgerRowSet::ActualAndBudget) tables << QStringLiteral("GLBudget");
    for (const QString &table : tables) {
        Database::Statement q = db.statement(sql(table, !accountNo.isEmpty()), table);
        q.bind(0, year);
        if (!accountNo.isEmpty()) q.bind(1, accountNo);
        q.exec();
        // The table, not the stored ActualBudget flag, says which figures a
        // row holds: a budget row marked "A" must not count as actuals.
        while (q.next()) {
            rows.push_back(rowOf(q, table));
            rows.back().actual = table == QLatin1String("GLActual");
        }
        q.finish();
    }
    // Sorted here rather than by the engines, so both order codes alike; an
    // actual row stays before the budget row of its key.
    std::stable_sort(rows.begin(), rows.end(), [](const LedgerRow &a, const LedgerRow &b) {
        return std::tie(a.glAccount, a.subCodes) < std::tie(b.glAccount, b.subCodes);
    });
    return rows;
}

} // namespace kor
