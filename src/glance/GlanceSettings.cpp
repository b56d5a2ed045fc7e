/*
 * Reads and writes two choices of a company as rows of one name and value table. Both go through
 * readSetting and storeSetting, which deal with an absent row and an unchanged value in one place.
 * The cash accounts are kept as one text of IDs separated by spaces, the opening choice as "1" or
 * "0". chooseCashAccounts stores nothing: it turns account numbers into IDs that can then be given
 * to storeCashAccounts.
 */
#include "glance/GlanceSettings.h"

#include "database/Database.h"
#include "database/audit/AuditLog.h"
#include "glance/GlanceFigures.h"

#include <algorithm>

namespace kor {

namespace {

const QString Table = QStringLiteral("KorSet");
const QString CashAccounts = QStringLiteral("GlanceCashAccounts");
const QString ShowAtOpening = QStringLiteral("GlanceAtOpening");

std::optional<QString> readSetting(Database &db, const QString &name)
{
    // A company opened read-only by an older program may lack the table.
    if (!db.tableExists(Table)) return std::nullopt;
    const std::optional<Record> r = db.findByKey(Table, {name});
    if (!r) return std::nullopt;
    return r->text(u"SetValue");
}

void storeSetting(Database &db, const QString &name, const QString &value)
{
    Database::Transaction tx(db);
    AuditScope scope(db, QStringLiteral("Setting changed"), Table, name);
    // Starting from the stored row keeps its other columns as they were; without one, a new row is
    // made from the table's layout and inserted. A row whose values did not change is not written.
    const std::optional<Record> old = db.findByKey(Table, {name});
    Record r = old ? *old : Record(Database::layout(Table));
    r.setValue(u"SetName", name);
    r.setValue(u"SetValue", value);
    if (old) {
        if (!old->sameValues(r)) db.update(*old, r);
    } else {
        db.insert(r);
    }
    tx.commit();
}

} // namespace

std::vector<int> readCashAccounts(Database &db)
{
    std::vector<int> ids;
    // A part that is not a whole number is skipped, so "12 x 40" gives 12 and 40. An absent
    // setting gives an empty list.
    for (const QString &id :
         readSetting(db, CashAccounts).value_or(QString()).split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = id.toInt(&ok);
        if (ok) ids.push_back(value);
    }
    return ids;
}

void storeCashAccounts(Database &db, const std::vector<int> &glAccountIds)
{
    std::vector<int> ids;
    for (int id : glAccountIds)
        if (db.lookup(u"GLAccnt", {QStringLiteral("GLAccountID")}, {id}, u"AccountType").toInt() == 1 &&
            std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    // Sorting gives one text for one set of accounts: 40, 12, 40 becomes "12 40", so marking the
    // same accounts in another order changes nothing.
    std::sort(ids.begin(), ids.end());
    QStringList text;
    for (int id : ids)
        text << QString::number(id);
    storeSetting(db, CashAccounts, text.join(u' '));
}

CashAccountChoice chooseCashAccounts(Database &db, const QStringList &accountNumbers)
{
    CashAccountChoice choice;
    if (cashFromBanks(db)) {
        choice.refusal = QStringLiteral("the company has a bank: the cash chart shows the banks' accounts");
        return choice;
    }
    for (const QString &number : accountNumbers) {
        const std::optional<Record> account = db.locate(u"GLAccnt", {QStringLiteral("GLAccount")}, {number});
        if (!account) {
            choice.refusal = QStringLiteral("GL account '%1' not found").arg(number);
            break;
        }
        if (account->integer(u"AccountType").value_or(0) != 1) {
            choice.refusal = QStringLiteral("GL account '%1' is not an Asset account").arg(number);
            break;
        }
        choice.glAccountIds.push_back(*account->integer(u"GLAccountID"));
    }
    // IDs gathered before the refused number are dropped, so the caller gets either every account
    // or a refusal, not a part.
    if (!choice.refusal.isEmpty()) choice.glAccountIds.clear();
    return choice;
}

bool readShowAtOpening(Database &db)
{
    return readSetting(db, ShowAtOpening) == QStringLiteral("1");
}

void storeShowAtOpening(Database &db, bool show)
{
    storeSetting(db, ShowAtOpening, show ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace kor
