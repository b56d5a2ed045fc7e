// A company on each engine with a small chart, period totals written
// directly and statements stored whole: the ground every statement test
// stands on.
#pragma once

#include "CompanyFixture.h"

#include "statements/StatementStore.h"

#include <map>

namespace kor::test {

class StatementFixture : public CompanyFixture
{
protected:
    void addAccount(int id, const QString &number, const QString &name, int type)
    {
        db->insert(
            make(u"GLAccnt",
                 {{"GLAccountID", id}, {"GLAccount", number}, {"AccountName", name}, {"AccountType", type}}));
    }

    struct Key
    {
        QVariant sub1, sub2, sub3;
    };

    // One GLActual (or GLBudget) row: whole amounts by slot, 0 the opening balance.
    void addAmounts(int accountId, int year, const std::map<int, qint64> &whole, const Key &key = {},
                    const QString &table = QStringLiteral("GLActual"))
    {
        Record r(Database::layout(table));
        r.setValue(u"GLAccountID", accountId);
        r.setValue(u"SubAccount1ID", key.sub1);
        r.setValue(u"SubAccount2ID", key.sub2);
        r.setValue(u"SubAccount3ID", key.sub3);
        r.setValue(u"GLYear", year);
        r.setValue(u"ActualBudget",
                   table == QLatin1String("GLActual") ? QStringLiteral("A") : QStringLiteral("B"));
        for (const auto &[slot, amount] : whole)
            r.setValue(slot == 0 ? QStringLiteral("OpeningBal") : QStringLiteral("Amount%1").arg(slot),
                       qlonglong(amount * 10000));
        db->insert(r);
    }

    int store(const StatementDefinition &def) { return StatementStore(*db).create(def); }
};

} // namespace kor::test
