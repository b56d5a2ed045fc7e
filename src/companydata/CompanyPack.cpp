#include "companydata/CompanyPack.h"

#include "companydata/CompanyDataError.h"
#include "companydata/ExclusiveCompanyUse.h"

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

// The rows of a damaged table that can still be read, in stored order:
// reading stops at the first damaged page.
std::vector<QVariantList> readableRows(Database &db, const TableLayout &t)
{
    const QString name = db.dialect().table(t);
    QStringList columns;
    for (const FieldDef &f : t.fields)
        columns << db.dialect().column(f);
    std::vector<QVariantList> rows;
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u", "), name))) return rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Rebuilds a table whose pages are damaged. Its entries are taken out of the
// schema (a damaged tree cannot be dropped the ordinary way) and the table is
// created afresh with its indexes and the saved rows, all in one transaction;
// VACUUM then writes the file anew without the orphaned pages.
void rebuildSqliteTable(Database &db, const TableLayout &t, const std::vector<QVariantList> &rows)
{
    const QString stored = t.name;
    QStringList columns, marks;
    for (const FieldDef &f : t.fields) {
        columns << db.dialect().column(f);
        marks << QStringLiteral("?");
    }
    {
        Database::Transaction transaction(db);
        run(db, stored, QStringLiteral("PRAGMA writable_schema=ON"));
        QSqlQuery q(db.connection());
        q.prepare(QStringLiteral("DELETE FROM sqlite_master WHERE lower(tbl_name) = lower(?)"));
        q.addBindValue(stored);
        const bool removed = q.exec();
        const QString error = q.lastError().text();
        q.finish();
        if (!removed) {
            run(db, stored, QStringLiteral("PRAGMA writable_schema=OFF"));
            failed(stored, error);
        }
        // Other connections learn of the change from the schema cookie.
        const int version = run(db, stored, QStringLiteral("PRAGMA schema_version")).value(0).toInt();
        run(db, stored, QStringLiteral("PRAGMA schema_version=%1").arg(version + 1));
        run(db, stored, QStringLiteral("PRAGMA writable_schema=RESET"));
        run(db, stored, QStringLiteral("PRAGMA writable_schema=OFF"));

        for (const QString &statement : db.dialect().createTable(t))
            run(db, stored, statement);
        QSqlQuery insert(db.connection());
        insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(db.dialect().table(t), columns.join(u", "), marks.join(u", ")));
        for (const QVariantList &row : rows) {
            for (int i = 0; i < row.size(); ++i)
                insert.bindValue(i, row[i]);
            if (!insert.exec()) failed(stored, insert.lastError().text());
        }
        insert.finish();
        transaction.commit();
    }
    run(db, stored, QStringLiteral("VACUUM"));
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

void RepairTable(Database &db, const QString &table, const QString &programTitle)
{
    const TableLayout &t = Database::layout(table);
    ExclusiveCompanyUse exclusive(db, programTitle);
    if (db.backend() != Backend::SQLite) {
        packServerTable(db, t);
        return;
    }
    const QString name = db.dialect().table(t);
    const QString check = QStringLiteral("PRAGMA integrity_check(%1)").arg(name);
    QSqlQuery probe(db.connection());
    const bool checked = probe.exec(check);
    QStringList result;
    while (checked && probe.next())
        result << probe.value(0).toString();
    probe.finish();
    if (checked && intact(result)) {
        run(db, t.name, QStringLiteral("REINDEX %1").arg(name));
        return;
    }
    rebuildSqliteTable(db, t, readableRows(db, t));
    if (!intact(run(db, t.name, QStringLiteral("PRAGMA integrity_check"))))
        failed(t.name, QStringLiteral("the company's data file is still damaged"));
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
