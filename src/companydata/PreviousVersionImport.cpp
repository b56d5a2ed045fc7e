/*
 * Replaces the contents of the open company with those of an older company folder.
 * ImportPreviousVersion() checks the folder, takes exclusive use and then, in one transaction,
 * empties the tables and fills them again by passing rows from OldCompanyDatabase through
 * ImportConversions into the database. The two order lists drive these passes and must name the
 * same tables: one listed just for filling would keep its present rows, and one listed just for
 * emptying would end up empty.
 */
#include "companydata/PreviousVersionImport.h"

#include "companydata/CompanyDataError.h"
#include "companydata/ExclusiveCompanyUse.h"
#include "companydata/ImportConversions.h"
#include "companydata/OldCompanyDatabase.h"
#include "database/audit/AuditLog.h"

#include <QDir>
#include <QFileInfo>

namespace kor {

namespace {

QString fileName(const QString &table)
{
    return table + QStringLiteral(".DAT");
}

// Compares two paths after Qt has resolved links, dots and relative parts. A path that does not
// exist resolves to empty text, so two missing folders do not count as the same place.
QString samePlace(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb ? ca : QString();
}

QString duplicateMessage(const QString &table, const QString &detail)
{
    return QStringLiteral("An error occurred while trying to import data from ") + fileName(table) +
           QStringLiteral(
               "\rThis version does not allow duplicate data such as item number, customer number, etc."
               "\rSee following message for details...\r\r") +
           detail +
           QStringLiteral(
               "\r\rThis must be corrected using the old version of the program before data can be "
               "imported.");
}

void emptyTables(Database &db, const ImportReport &report)
{
    // The report callbacks are optional, so each is tested before use. The bar runs once over the
    // 54 tables here and is started afresh for the fill.
    if (report.startProgress) report.startProgress(int(ImportEmptyOrder().size()));
    for (const QString &table : ImportEmptyOrder()) {
        if (report.status) report.status(QStringLiteral("Deleting ") + fileName(table));
        db.execute(QStringLiteral("DELETE FROM ") + db.dialect().table(Database::layout(table)));
        if (report.advance) report.advance();
    }
}

void importTable(Database &db, OldCompanyDatabase &old, ImportConversions &conversions, const QString &table,
                 const ImportReport &report)
{
    if (report.status) report.status(QStringLiteral("Importing ") + fileName(table));
    const std::optional<OldTable> oldTable = old.table(table);
    // A table the old folder lacks stays empty after the warning, and the import goes on, since
    // older versions had fewer tables.
    if (!oldTable) {
        if (report.warning) report.warning(MissingTableWarning(table));
        return;
    }
    const TableLayout &layout = Database::layout(table);
    std::optional<Record> last;
    conversions.startTable(layout, *oldTable);
    old.forEachRow(*oldTable, [&](const OldRow &row) {
        std::optional<Record> converted = conversions.convert(row);
        // A row for which convert() gives nothing is left out without a message.
        if (!converted) return;
        try {
            last = db.insert(*converted);
        } catch (const DbError &e) {
            // A duplicate key stops the import with advice to correct the old data; other database
            // errors go on up to ImportPreviousVersion(), which wraps them.
            if (e.kind() == DbErrorKind::DuplicateKey)
                throw CompanyDataError(CompanyDataError::Kind::Failed, duplicateMessage(table, e.message()));
            throw;
        }
    });
    conversions.finishTable();
    // Company must carry ImportedVersion() rather than whatever version its row brought along. The
    // record that insert() returned serves as the "before" side of the update. If the old table
    // gave no row, one holding just the version is inserted.
    if (table == QLatin1String("Company")) {
        if (last) {
            Record stamped = *last;
            stamped.setValue(u"ApplicationVersion", ImportedVersion());
            db.update(*last, stamped);
        } else {
            Record stamp(layout);
            stamp.setValue(u"ApplicationVersion", ImportedVersion());
            db.insert(stamp);
        }
    }
}

} // namespace

// Details leave before the records they belong to, such as JVDet before JV and APInvDet before
// APInv.
const QStringList &ImportEmptyOrder()
{
    static const QStringList order = {
        "JVDet",    "JV",       "JVCtl",    "APInvChq", "APInvDet", "APInv",    "APInvCtl", "APCheq",
        "APChqCtl", "ARInvPmt", "ARInvDet", "ARInv",    "ARInvCtl", "ARPmt",    "ARPmtCtl", "VBalance",
        "VContact", "Vendor",   "VendCtl",  "CBalance", "CContact", "Customer", "CustCtl",  "Salesman",
        "CusType",  "Bank",     "Company",  "Currency", "Item",     "ItemCtl",  "ItemType", "Tax",
        "GLActual", "GLBudget", "GLHist",   "GLAccnt",  "GLAcSub1", "GLAcSub2", "GLAcSub3", "FStmtLAc",
        "FStmtLTo", "FStmtLin", "FStmt",    "FStmtCtl", "Users",    "Warehse",  "IBalance", "IHist",
        "IReceipt", "IRecDet",  "IAdjust",  "IAdjDet",  "Logo",     "VendType"};
    return order;
}

// Largely the emptying order turned round, so Customer and Item are filled before ARInv and
// ARInvDet. The last ten names, Users to VendType, keep the same order in both lists.
const QStringList &ImportFillOrder()
{
    static const QStringList order = {
        "FStmtCtl", "FStmt",    "FStmtLin", "FStmtLTo", "FStmtLAc", "GLAccnt",  "GLAcSub1", "GLAcSub2",
        "GLAcSub3", "GLHist",   "GLBudget", "GLActual", "Tax",      "ItemCtl",  "ItemType", "Item",
        "Currency", "Company",  "Bank",     "CusType",  "Salesman", "CustCtl",  "Customer", "CContact",
        "CBalance", "VendCtl",  "Vendor",   "VContact", "VBalance", "ARPmtCtl", "ARPmt",    "ARInvCtl",
        "ARInv",    "ARInvDet", "ARInvPmt", "APChqCtl", "APCheq",   "APInvCtl", "APInv",    "APInvDet",
        "APInvChq", "JVCtl",    "JV",       "JVDet",    "Users",    "Warehse",  "IBalance", "IHist",
        "IReceipt", "IRecDet",  "IAdjust",  "IAdjDet",  "Logo",     "VendType"};
    return order;
}

// Tables that came with later versions get a text telling the user when to ignore it: "Warehse"
// gives "Warehouse data could not be imported..." with version 2.0. A table outside the list, such
// as Customer, gives "Customer.DAT data could not be imported."
QString MissingTableWarning(const QString &table)
{
    const auto since = [](const QString &what, const char *version) -> QString {
        return what +
               QStringLiteral(" data could not be imported...\rIgnore this message if importing from a "
                              "version prior to v") +
               QLatin1String(version);
    };
    static const QHash<QString, std::pair<QString, const char *>> known = {
        {"Users", {"Security", "1.6g"}},
        {"ItemType", {"Item Type", "1.7"}},
        {"Warehse", {"Warehouse", "2.0"}},
        {"IBalance", {"Item Balance", "2.0"}},
        {"IHist", {"Inventory History", "2.0"}},
        {"IReceipt", {"Inventory Receipts", "2.0"}},
        {"IRecDet", {"Inventory Receipt Detail", "2.0"}},
        {"IAdjust", {"Inventory Adjustments", "2.0"}},
        {"IAdjDet", {"Inventory Adjustment Detail", "2.0"}},
        {"Logo", {"Logo", "2.30"}},
        {"GLAcSub1", {"GL subaccount 1", "3.00"}},
        {"GLAcSub2", {"GL subaccount 2", "3.00"}},
        {"GLAcSub3", {"GL subaccount 3", "3.00"}},
        {"VendType", {"Vendor Type", "3.17"}}};
    const auto it = known.find(table);
    if (it != known.end()) return since(it->first, it->second);
    return fileName(table) + QStringLiteral(" data could not be imported.");
}

QString CheckImportFolder(const QString &folder, const QString &currentDatabasePath)
{
    if (folder.isEmpty()) return QStringLiteral("Database folder name must be entered");
    // The plain comparison catches equal text that does not resolve on disk, which samePlace()
    // would report as different.
    if (folder == currentDatabasePath || !samePlace(folder, currentDatabasePath).isEmpty())
        return QStringLiteral("Database to import from cannot be current database");
    // A bare drive root such as "C:\" has three characters and is refused here.
    if (folder.size() < 4) return QStringLiteral("Database folder name invalid");
    if (!QFileInfo(folder).isDir()) return QStringLiteral("The specified folder does not exist");
    try {
        // Opened just to see whether it can be read; the probe is gone before the import opens the
        // folder again.
        OldCompanyDatabase probe(folder);
    } catch (const CompanyDataError &e) {
        return QStringLiteral("Database data could not be read from '") + folder +
               QStringLiteral("'...\r\r") + e.message();
    }
    return {};
}

void ImportPreviousVersion(Database &db, const QString &oldFolder, const QString &programTitle,
                           const ImportReport &report)
{
    const QString refusal = CheckImportFolder(oldFolder, db.location());
    if (!refusal.isEmpty()) throw CompanyDataError(CompanyDataError::Kind::Refused, refusal);
    if (db.inTransaction())
        throw CompanyDataError(CompanyDataError::Kind::Refused,
                               QStringLiteral("The import cannot start while changes are being stored."));
    ExclusiveCompanyUse exclusive(db, programTitle);
    OldCompanyDatabase old(oldFolder);
    try {
        // Locals end in reverse order, so on an error the transaction closes before the audit
        // scope, and both close before exclusive use is given up.
        AuditScope audit(db, QStringLiteral("Import from a previous version"));
        audit.note(QStringLiteral("from"), oldFolder);
        Database::Transaction tx(db);
        emptyTables(db, report);
        if (report.startProgress) report.startProgress(int(ImportFillOrder().size()));
        ImportConversions conversions(db);
        for (const QString &table : ImportFillOrder()) {
            importTable(db, old, conversions, table, report);
            if (report.advance) report.advance();
        }
        tx.commit();
    } catch (const DbError &e) {
        throw CompanyDataError(CompanyDataError::Kind::Failed, e.message());
    }
}

} // namespace kor
