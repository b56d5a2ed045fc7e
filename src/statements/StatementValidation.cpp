/*
 * Compares a stored statement with the chart of accounts and sorts the accounts into the lists of
 * the result. The definition is loaded through StatementStore, the accounts are read whole and
 * sorted by number, and the ranges of all lines are added up into a count per account. One pass
 * then places each account by that count, its type and the format, and an account can land in two
 * lists at once.
 */
#include "statements/StatementValidation.h"

#include "database/Database.h"
#include "statements/StatementRows.h"
#include "statements/StatementStore.h"

#include <algorithm>

namespace kor {

QString validationTypeName(int accountType)
{
    switch (accountType) {
    case 1:
        return QStringLiteral("Asset");
    case 2:
        return QStringLiteral("Liability");
    case 3:
        return QStringLiteral("Revenue");
    case 4:
        return QStringLiteral("Expense");
    case 5:
        return QStringLiteral("Equity");
    default:
        return {};
    }
}

StatementValidation validateStatement(Database &db, int stmtId)
{
    const StatementDefinition def = StatementStore(db).load(stmtId);
    StatementValidation result;
    result.title = def.title;
    result.caption = QStringLiteral("Financial Statement Validation: ") + def.title;
    const bool income = isIncomeStatementFormat(def.format);

    struct Account
    {
        // Kept as UTF-8 so that sorting and searching follow the byte order of
        // compareAccountNumbers without converting again.
        QByteArray number;
        QString name;
        int type;
    };
    std::vector<Account> accounts;
    forEachStatementRow(
        db, QStringLiteral("SELECT GLAccount, AccountName, AccountType FROM GLAccnt"), {},
        [&](const Database::Statement &r) {
            accounts.push_back({r.value(0).toString().toUtf8(), r.value(1).toString(), r.value(2).toInt()});
        });
    std::sort(accounts.begin(), accounts.end(),
              [](const Account &a, const Account &b) { return a.number < b.number; });
    // A range covers its From and, when To is not below From, everything up
    // to To: the accounts of [From, max(From, To)], a run of the sorted
    // chart. Counting by runs keeps this linear in accounts plus ranges.
    std::vector<int> coverage(accounts.size() + 1, 0);
    auto below = [](const Account &a, const QByteArray &key) { return a.number < key; };
    auto above = [](const QByteArray &key, const Account &a) { return key < a.number; };
    for (const StatementRange &r : def.ranges) {
        const QByteArray from = r.range.from.toUtf8();
        const QByteArray to = r.range.to.toUtf8();
        // An empty To is below any From, so it also ends the run at From. A range 5000 to 4000
        // counts account 5000 alone.
        const QByteArray &last = to < from ? from : to;
        const auto first = std::lower_bound(accounts.begin(), accounts.end(), from, below);
        const auto end = std::upper_bound(first, accounts.end(), last, above);
        // Marks where a run begins and where it has ended. With accounts 1000, 2000 and 3000, the
        // range 1000 to 2000 adds 1 at index 0 and takes 1 off at index 2, so the running count
        // reads 1, 1, 0. A range that meets no account cancels itself, and the extra last slot
        // takes runs reaching the end of the chart.
        ++coverage[size_t(first - accounts.begin())];
        --coverage[size_t(end - accounts.begin())];
    }
    int count = 0;
    for (size_t i = 0; i < accounts.size(); ++i) {
        const Account &account = accounts[i];
        count += coverage[i];
        const int type = account.type;
        const ValidationEntry entry{QString::fromUtf8(account.number), account.name,
                                    validationTypeName(type)};
        if (count > 1) result.moreThanOnce.push_back(entry);
        if (count >= 1 && income && (type == 1 || type == 2 || type == 5))
            result.typeDiscrepancy.push_back(entry);
        // An income statement has to cover revenue and expense accounts only; with other formats
        // an uncovered account of any type is missing.
        if (count == 0 && (!income || type == 3 || type == 4)) result.missing.push_back(entry);
    }
    return result;
}

} // namespace kor
