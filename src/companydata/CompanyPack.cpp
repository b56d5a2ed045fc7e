#include "companydata/CompanyPack.h"

#include "companydata/CompanyBackup.h"
#include "companydata/CompanyDataError.h"
#include "companydata/ExclusiveCompanyUse.h"
#include "database/KorTables.h"
#include "database/audit/AuditLog.h"
#include "database/audit/AuditRows.h"

#include <QDir>
#include <QJsonArray>
#include <QSqlError>

#include <limits>
#include <optional>

namespace kor {

using namespace Qt::StringLiterals;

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

// A statement that may meet damage: its first column's values, or nothing
// when the engine stopped with an error.
std::optional<QStringList> tryRun(Database &db, const QString &sql)
{
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.exec(sql)) return std::nullopt;
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    const bool failedMidway = q.lastError().isValid();
    q.finish();
    if (failedMidway) return std::nullopt;
    return rows;
}

// A table as pack mends it: its stored name, its name and columns as SQL
// names them, and how it is created afresh with its indexes.
struct PackedTable
{
    QString stored;
    QString name;
    QStringList columns;
    std::function<void()> create;
};

PackedTable packed(Database &db, const TableLayout &t)
{
    PackedTable p{t.name, db.dialect().table(t), {}, [&db, &t] {
                      for (const QString &statement : db.dialect().createTable(t))
                          run(db, t.name, statement);
                  }};
    for (const FieldDef &f : t.fields)
        p.columns << db.dialect().column(f);
    return p;
}

bool tableIntact(Database &db, const PackedTable &t)
{
    const auto check = tryRun(db, QStringLiteral("PRAGMA integrity_check(%1)").arg(t.name));
    return check && intact(*check);
}

// How many rows the table held, as far as any of its trees can still tell:
// the table itself or one of its indexes, whichever counts most.
std::optional<qint64> rowsHeld(Database &db, const PackedTable &t)
{
    QStringList ways{QStringLiteral("NOT INDEXED")};
    QSqlQuery q(db.connection());
    q.prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND lower(tbl_name) = lower(?) "
                       "AND sql IS NOT NULL AND sql NOT LIKE '% WHERE %'"));
    q.addBindValue(t.stored);
    if (q.exec())
        while (q.next())
            ways << QStringLiteral("INDEXED BY \"%1\"").arg(q.value(0).toString());
    q.finish();
    std::optional<qint64> most;
    for (const QString &way : ways)
        if (const auto n = tryRun(db, QStringLiteral("SELECT count(*) FROM %1 %2").arg(t.name, way));
            n && !n->isEmpty())
            most = std::max(most.value_or(0), n->first().toLongLong());
    return most;
}

// The rows of a damaged table that can still be read, in rowid order. A
// damaged page stops a scan; the scan then seeks ever further ahead for the
// first rowid it can reach again and narrows that point down, so every row
// on a sound page is kept.
class RowSalvage
{
public:
    RowSalvage(Database &db, const PackedTable &t) : m_db(db), m_columns(t.columns), m_table(t.name) {}

    std::vector<QVariantList> rows()
    {
        std::optional<qint64> after;
        while (!scanFrom(after)) {
            const std::optional<qint64> stuck = after;
            const auto next = nextReachableRow(after);
            if (!next) break;
            after = *next - 1;
            // A row whose own content is damaged (an overflow page) is skipped.
            if (stuck && *after <= *stuck) after = *next;
        }
        return std::move(m_rows);
    }

private:
    // Reads on after `after` (from the start when empty); true at the end of
    // the table, false at damage, with `after` at the last row read.
    bool scanFrom(std::optional<qint64> &after)
    {
        QSqlQuery q(m_db.connection());
        q.setForwardOnly(true);
        const QString where = after ? QStringLiteral(" WHERE rowid > %1").arg(*after) : QString();
        if (!q.exec(QStringLiteral("SELECT rowid, %1 FROM %2%3 ORDER BY rowid")
                        .arg(m_columns.join(u", "), m_table, where)))
            return false;
        while (q.next()) {
            // A zeroed or foreign page can give a row out of order before
            // the engine sees the damage: it is no row of this table.
            const qint64 rowid = q.value(0).toLongLong();
            if (after && rowid <= *after) {
                q.finish();
                return false;
            }
            after = rowid;
            QVariantList row;
            for (int i = 1; i <= m_columns.size(); ++i)
                row << q.value(i);
            m_rows.push_back(std::move(row));
        }
        const bool done = !q.lastError().isValid();
        q.finish();
        return done;
    }

    // A seek to the first rowid >= `from`: empty when it meets damage,
    // else the rowid found (empty past the last row).
    std::optional<std::optional<qint64>> seek(qint64 from)
    {
        const auto found =
            tryRun(m_db, QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= %2 ORDER BY rowid LIMIT 1")
                             .arg(m_table)
                             .arg(from));
        // A row before `from` can only come from a damaged page.
        if (!found || (!found->isEmpty() && found->first().toLongLong() < from)) return std::nullopt;
        return found->isEmpty() ? std::optional<qint64>()
                                : std::optional<qint64>(found->first().toLongLong());
    }

    // The first rowid after `after` that a seek reaches: seeks ever further
    // ahead until one passes the damage, then narrows the point down.
    std::optional<qint64> nextReachableRow(const std::optional<qint64> &after)
    {
        constexpr qint64 top = std::numeric_limits<qint64>::max();
        const qint64 start = after ? *after + 1 : std::numeric_limits<qint64>::min();
        if (const auto found = seek(start)) return *found;
        qint64 lo = start; // a seek from here meets damage
        for (qint64 step = 1; step <= top / 2 && start <= top - step; step *= 2) {
            if (!seek(start + step)) {
                lo = start + step;
                continue;
            }
            qint64 hi = start + step;
            while (hi - lo > 1) {
                const qint64 mid = lo + (hi - lo) / 2;
                (seek(mid) ? hi : lo) = mid;
            }
            return *seek(hi);
        }
        return std::nullopt;
    }

    Database &m_db;
    QStringList m_columns;
    QString m_table;
    std::vector<QVariantList> m_rows;
};

// Rebuilds a table whose pages are damaged. Its entries are taken out of the
// schema (a damaged tree cannot be dropped the ordinary way) and the table is
// created afresh with its indexes and the saved rows, all in one transaction;
// VACUUM then writes the file anew without the orphaned pages.
void rebuildSqliteTable(Database &db, const PackedTable &t, const std::vector<QVariantList> &rows)
{
    const QString &stored = t.stored;
    const QStringList marks(t.columns.size(), QStringLiteral("?"));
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

        t.create();
        QSqlQuery insert(db.connection());
        insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(t.name, t.columns.join(u", "), marks.join(u", ")));
        for (const QVariantList &row : rows) {
            for (int i = 0; i < row.size(); ++i)
                insert.bindValue(i, row[i]);
            if (!insert.exec()) failed(stored, insert.lastError().text());
        }
        insert.finish();
        transaction.commit();
    }
}

// Checks one table with its indexes and mends it: an index whose entries no
// longer match the rows is rebuilt; when that is not enough (a damaged page
// of the table or of an index) the table is built afresh from every row that
// can still be read. The pages left behind go with the final VACUUM.
std::optional<TableMend> packSqliteTable(Database &db, const PackedTable &t)
{
    if (tableIntact(db, t)) {
        run(db, t.stored, QStringLiteral("REINDEX %1").arg(t.name));
        return std::nullopt;
    }
    if (tryRun(db, QStringLiteral("REINDEX %1").arg(t.name)) && tableIntact(db, t)) {
        const auto count = tryRun(db, QStringLiteral("SELECT count(*) FROM %1").arg(t.name));
        return TableMend{t.stored, count && !count->isEmpty() ? count->first().toLongLong() : 0, 0, false};
    }
    const std::optional<qint64> held = rowsHeld(db, t);
    const std::vector<QVariantList> rows = RowSalvage(db, t).rows();
    rebuildSqliteTable(db, t, rows);
    if (!tableIntact(db, t)) failed(t.stored, QStringLiteral("the table is still damaged after its rebuild"));
    const auto kept = qint64(rows.size());
    return TableMend{t.stored, kept,
                     held ? std::optional<qint64>(std::max<qint64>(0, *held - kept)) : std::nullopt, true};
}

// The audit trail lives beside the books' tables, with a layout of its own;
// its pages may be damaged as well. What it lost shows in its chain, which
// the trail's verify names.
std::optional<TableMend> packSqliteAuditTrail(Database &db)
{
    if (!db.tableExists(AuditLog::tableName())) return std::nullopt;
    return packSqliteTable(db, {AuditLog::tableName(), AuditLog::tableName(), AuditLog::columns(),
                                [&db] { AuditLog::createTable(db); }});
}

// The rows' kept states too: rows a mend could not keep then show as
// removed when the trail is verified.
std::vector<TableMend> packSqliteRowStates(Database &db)
{
    std::vector<TableMend> mends;
    if (!db.tableExists(AuditRows::stateTable())) return mends;
    for (const auto &[name, columns] : {std::pair{AuditRows::rowsTable(), AuditRows::rowsColumns()},
                                        std::pair{AuditRows::stateTable(), AuditRows::stateColumns()}})
        if (auto mend = packSqliteTable(db, {name, name, columns, [&db] { AuditRows::createTables(db); }}))
            mends.push_back(std::move(*mend));
    return mends;
}

void packServerTable(Database &db, const TableLayout &t)
{
    const QString name = db.dialect().table(t);
    run(db, t.name, QStringLiteral("REINDEX TABLE %1").arg(name));
    run(db, t.name, QStringLiteral("VACUUM (ANALYZE) %1").arg(name));
}

// Packing works outside transactions (VACUUM cannot run in one), so its
// entry follows in a transaction of its own once the tables are done.
void logPackEntry(Database &db, const QString &operation, const QJsonObject &details)
{
    Database::Transaction tx(db);
    db.audit().append(operation, {}, {}, details);
    tx.commit();
}

} // namespace

const QStringList &packOrder()
{
    static const QStringList order = {
        u"JVDet"_s,    u"JV"_s,       u"JVCtl"_s,    u"APInvChq"_s, u"APInvDet"_s, u"APInv"_s,
        u"APInvCtl"_s, u"APCheq"_s,   u"APChqCtl"_s, u"ARInvPmt"_s, u"ARInvDet"_s, u"ARInv"_s,
        u"ARInvCtl"_s, u"ARPmt"_s,    u"ARPmtCtl"_s, u"VBalance"_s, u"VContact"_s, u"Vendor"_s,
        u"VendCtl"_s,  u"VendType"_s, u"CBalance"_s, u"CContact"_s, u"Customer"_s, u"CustCtl"_s,
        u"Salesman"_s, u"CusType"_s,  u"Bank"_s,     u"Company"_s,  u"Currency"_s, u"Item"_s,
        u"ItemCtl"_s,  u"ItemType"_s, u"Tax"_s,      u"GLActual"_s, u"GLBudget"_s, u"GLHist"_s,
        u"GLAccnt"_s,  u"GLAcSub1"_s, u"GLAcSub2"_s, u"GLAcSub3"_s, u"FStmtLAc"_s, u"FStmtLTo"_s,
        u"FStmtLin"_s, u"FStmt"_s,    u"FStmtCtl"_s, u"Users"_s,    u"Warehse"_s,  u"IBalance"_s,
        u"IHist"_s,    u"IReceipt"_s, u"IRecDet"_s,  u"IAdjust"_s,  u"IAdjDet"_s,  u"Logo"_s};
    return order;
}

void repairTable(Database &db, const QString &table, const QString &programTitle)
{
    const TableLayout &t = Database::layout(table);
    ExclusiveCompanyUse exclusive(db, programTitle);
    QJsonObject details{{QStringLiteral("table"), t.name}};
    if (db.backend() != Backend::SQLite) {
        packServerTable(db, t);
    } else if (const auto mend = packSqliteTable(db, packed(db, t))) {
        run(db, t.name, QStringLiteral("VACUUM"));
        details.insert(QStringLiteral("mended"), describeMend(*mend));
    }
    logPackEntry(db, QStringLiteral("Table repaired"), details);
}

QString describeMend(const TableMend &mend)
{
    if (!mend.rowsRebuilt) return QStringLiteral("%1.DAT: indexes rebuilt").arg(mend.table);
    return QStringLiteral("%1.DAT: rebuilt with %2 records; %3 lost")
        .arg(mend.table)
        .arg(mend.rowsKept)
        .arg(mend.rowsLost ? QString::number(*mend.rowsLost)
                           : QStringLiteral("an unknown number of records"));
}

PackResult packCompany(Database &db, const QString &programTitle, const std::function<void(int)> &progress)
{
    if (db.inTransaction())
        throw CompanyDataError(CompanyDataError::Kind::Refused,
                               QStringLiteral("Pack/Repair cannot start while changes are being stored."));
    PackResult result;
    const bool sqlite = db.backend() == Backend::SQLite;
    // Mending may drop damaged pages: what they held stays in this copy.
    if (sqlite) result.backupFolder = backupCompany(db, packBackupFolder(db.location()), programTitle).folder;
    ExclusiveCompanyUse exclusive(db, programTitle);
    int step = 1;
    if (progress) progress(step);
    for (const QString &table : packOrder()) {
        const TableLayout &t = Database::layout(table);
        if (sqlite) {
            if (auto mend = packSqliteTable(db, packed(db, t))) result.mended.push_back(std::move(*mend));
        } else {
            packServerTable(db, t);
        }
        if (progress) progress(++step);
    }
    // Kor's own tables and the trail go with the last step of the shared ones.
    for (const TableLayout &t : korTables()) {
        if (!db.tableExists(t.name)) continue;
        if (!sqlite) {
            packServerTable(db, t);
        } else if (auto mend = packSqliteTable(db, packed(db, t))) {
            result.mended.push_back(std::move(*mend));
        }
    }
    if (sqlite) {
        if (auto mend = packSqliteAuditTrail(db)) result.mended.push_back(std::move(*mend));
        for (auto mend : packSqliteRowStates(db))
            result.mended.push_back(std::move(mend));
        // SQLite compacts the whole file at once: one rewrite after every
        // table's check instead of one per table.
        run(db, QStringLiteral("Logo"), QStringLiteral("VACUUM"));
    }
    QJsonArray mended;
    for (const TableMend &mend : result.mended)
        mended.append(describeMend(mend));
    logPackEntry(db, QStringLiteral("Pack/repair"), {{QStringLiteral("mended"), mended}});
    return result;
}

QString mendsMessage(const PackResult &result)
{
    if (result.mended.empty()) return {};
    QStringList lines{QStringLiteral("Damaged tables were repaired:")};
    for (const TableMend &mend : result.mended)
        lines << describeMend(mend);
    lines << QStringLiteral("The files as they were before are kept in %1.")
                 .arg(QDir::toNativeSeparators(result.backupFolder));
    return lines.join(u'\r');
}

QString packBackupFolder(const QString &companyFolder)
{
    return QDir(companyFolder).filePath(QStringLiteral("backup/Before Pack"));
}

} // namespace kor
