#include "database/company/CompanyPack.h"

#include "database/company/CompanyDataError.h"
#include "database/company/ExclusiveCompanyUse.h"

#include <QSqlError>

namespace kor {

namespace {

[[noreturn]] void failed(const QString &table, const QString &what)
{
    throw CompanyDataError(CompanyDataError::Kind::Failed,
                           QStringLiteral("Unable to pack %1.DAT: %2").arg(table, what));
}

// Maintenance statements run outside any transaction (VACUUM refuses one),
// so they go straight to the connection.
QStringList run(Database &db, const QString &table, const QString &sql)
{
    QSqlQuery q(db.connection());
    if (!q.exec(sql)) failed(table, q.lastError().text());
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    q.finish();
    return rows;
}

bool intact(const QStringList &check)
{
    return check.size() == 1 && check.first() == QLatin1String("ok");
}

// SQLite checks one table with its indexes; a broken index is mended by
// rebuilding it from the rows, which is what goes wrong in practice. A
// table whose rows themselves are damaged cannot be mended in place.
void packSqliteTable(Database &db, const TableLayout &t)
{
    const QString name = db.dialect().table(t);
    const QString check = QStringLiteral("PRAGMA integrity_check(%1)").arg(name);
    if (!intact(run(db, t.name, check))) {
        run(db, t.name, QStringLiteral("REINDEX %1").arg(name));
        const QStringList after = run(db, t.name, check);
        if (!intact(after)) failed(t.name, after.join(u"; "));
    }
    run(db, t.name, QStringLiteral("REINDEX %1").arg(name));
}

void packServerTable(Database &db, const TableLayout &t)
{
    const QString name = db.dialect().table(t);
    run(db, t.name, QStringLiteral("REINDEX TABLE %1").arg(name));
    run(db, t.name, QStringLiteral("VACUUM (ANALYZE) %1").arg(name));
}

} // namespace

const QStringList &PackOrder()
{
    static const QStringList order = {
        "JVDet",    "JV",       "JVCtl",    "APInvChq", "APInvDet", "APInv",    "APInvCtl", "APCheq",
        "APChqCtl", "ARInvPmt", "ARInvDet", "ARInv",    "ARInvCtl", "ARPmt",    "ARPmtCtl", "VBalance",
        "VContact", "Vendor",   "VendCtl",  "VendType", "CBalance", "CContact", "Customer", "CustCtl",
        "Salesman", "CusType",  "Bank",     "Company",  "Currency", "Item",     "ItemCtl",  "ItemType",
        "Tax",      "GLActual", "GLBudget", "GLHist",   "GLAccnt",  "GLAcSub1", "GLAcSub2", "GLAcSub3",
        "FStmtLAc", "FStmtLTo", "FStmtLin", "FStmt",    "FStmtCtl", "Users",    "Warehse",  "IBalance",
        "IHist",    "IReceipt", "IRecDet",  "IAdjust",  "IAdjDet",  "Logo"};
    return order;
}

void PackCompany(Database &db, const QString &programTitle, const std::function<void(int)> &progress)
{
    if (db.inTransaction())
        throw CompanyDataError(CompanyDataError::Kind::Refused,
                               QStringLiteral("Pack/Repair cannot start while changes are being stored."));
    ExclusiveCompanyUse exclusive(db, programTitle);
    int step = 1;
    if (progress) progress(step);
    const bool sqlite = db.backend() == Backend::SQLite;
    const QStringList &order = PackOrder();
    for (qsizetype i = 0; i < order.size(); ++i) {
        const TableLayout &t = Database::layout(order[i]);
        if (sqlite) {
            packSqliteTable(db, t);
            // SQLite compacts the whole file at once; doing it after the
            // last table's check keeps one rewrite instead of 54.
            if (i == order.size() - 1) run(db, t.name, QStringLiteral("VACUUM"));
        } else {
            packServerTable(db, t);
        }
        if (progress) progress(++step);
    }
}

} // namespace kor
