/*
 * Replaces the contents of the open company with those of an older company folder.
 * importPreviousVersion runs checkImportFolder, takes exclusive use of the company and opens the
 * old folder; then, inside one transaction, emptyTables clears the tables and importTable refills
 * them one by one. A single ImportConversions object lives through the whole fill, with startTable
 * and finishTable around the rows of a table. Progress goes out through the ImportReport
 * callbacks, which may be unset.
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

using namespace Qt::StringLiterals;

namespace {

// Used for message texts only; nothing here opens a file by this name.
QString fileName(const QString &table)
{
    return table + QStringLiteral(".DAT");
}

// Compares canonical paths, so links and ".." parts are resolved first. canonicalFilePath is empty
// for a path that does not exist, and without the isEmpty test two missing folders would count as
// the same place.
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
    // Calling an empty std::function throws, so callbacks are tested before use.
    if (report.startProgress) report.startProgress(int(importEmptyOrder().size()));
    for (const QString &table : importEmptyOrder()) {
        if (report.status) report.status(QStringLiteral("Deleting ") + fileName(table));
        db.execute(QStringLiteral("DELETE FROM ") + db.dialect().table(Database::layout(table)));
        if (report.advance) report.advance();
    }
}

// A table the old folder lacks is a warning, not a failure: its new counterpart stays empty, as
// emptyTables left it, and the import goes on.
void importTable(Database &db, OldCompanyDatabase &old, ImportConversions &conversions, const QString &table,
                 const ImportReport &report)
{
    if (report.status) report.status(QStringLiteral("Importing ") + fileName(table));
    const std::optional<OldTable> oldTable = old.table(table);
    if (!oldTable) {
        if (report.warning) report.warning(missingTableWarning(table));
        return;
    }
    const TableLayout &layout = Database::layout(table);
    // Keeps the last record in the form insert returned it, because the Company update below needs
    // the stored record to start from.
    std::optional<Record> last;
    conversions.startTable(layout, *oldTable);
    old.forEachRow(*oldTable, [&](const OldRow &row) {
        std::optional<Record> converted = conversions.convert(row);
        // A row the conversion gives no record for is skipped.
        if (!converted) return;
        try {
            last = db.insert(*converted);
        } catch (const DbError &e) {
            // Only a duplicate key gets the long explanation; other database errors pass on
            // unchanged to importPreviousVersion, which wraps them.
            if (e.kind() == DbErrorKind::DuplicateKey)
                throw CompanyDataError(CompanyDataError::Kind::Failed, duplicateMessage(table, e.message()));
            throw;
        }
    });
    conversions.finishTable();
    // The converted Company data must end up carrying the version set by importedVersion, so the
    // last row inserted is stamped.
    if (table == QLatin1String("Company")) {
        if (last) {
            Record stamped = *last;
            stamped.setValue(u"ApplicationVersion", importedVersion());
            db.update(*last, stamped);
        } else {
            // With no Company row converted there is nothing to update, so a row holding just the
            // version is inserted.
            Record stamp(layout);
            stamp.setValue(u"ApplicationVersion", importedVersion());
            db.insert(stamp);
        }
    }
}

} // namespace

// Holds the same 54 names as importFillOrder. A table added to one list must be added to the
// other, or it is emptied without being refilled, or filled on top of its present rows.
const QStringList &importEmptyOrder()
{
    static const QStringList order = {
        u"JVDet"_s,    u"JV"_s,       u"JVCtl"_s,    u"APInvChq"_s, u"APInvDet"_s, u"APInv"_s,
        u"APInvCtl"_s, u"APCheq"_s,   u"APChqCtl"_s, u"ARInvPmt"_s, u"ARInvDet"_s, u"ARInv"_s,
        u"ARInvCtl"_s, u"ARPmt"_s,    u"ARPmtCtl"_s, u"VBalance"_s, u"VContact"_s, u"Vendor"_s,
        u"VendCtl"_s,  u"CBalance"_s, u"CContact"_s, u"Customer"_s, u"CustCtl"_s,  u"Salesman"_s,
        u"CusType"_s,  u"Bank"_s,     u"Company"_s,  u"Currency"_s, u"Item"_s,     u"ItemCtl"_s,
        u"ItemType"_s, u"Tax"_s,      u"GLActual"_s, u"GLBudget"_s, u"GLHist"_s,   u"GLAccnt"_s,
        u"GLAcSub1"_s, u"GLAcSub2"_s, u"GLAcSub3"_s, u"FStmtLAc"_s, u"FStmtLTo"_s, u"FStmtLin"_s,
        u"FStmt"_s,    u"FStmtCtl"_s, u"Users"_s,    u"Warehse"_s,  u"IBalance"_s, u"IHist"_s,
        u"IReceipt"_s, u"IRecDet"_s,  u"IAdjust"_s,  u"IAdjDet"_s,  u"Logo"_s,     u"VendType"_s};
    return order;
}

// Up to JVDet this runs roughly opposite to the emptying order; from Users on, the two lists run
// alike.
const QStringList &importFillOrder()
{
    static const QStringList order = {
        u"FStmtCtl"_s, u"FStmt"_s,    u"FStmtLin"_s, u"FStmtLTo"_s, u"FStmtLAc"_s, u"GLAccnt"_s,
        u"GLAcSub1"_s, u"GLAcSub2"_s, u"GLAcSub3"_s, u"GLHist"_s,   u"GLBudget"_s, u"GLActual"_s,
        u"Tax"_s,      u"ItemCtl"_s,  u"ItemType"_s, u"Item"_s,     u"Currency"_s, u"Company"_s,
        u"Bank"_s,     u"CusType"_s,  u"Salesman"_s, u"CustCtl"_s,  u"Customer"_s, u"CContact"_s,
        u"CBalance"_s, u"VendCtl"_s,  u"Vendor"_s,   u"VContact"_s, u"VBalance"_s, u"ARPmtCtl"_s,
        u"ARPmt"_s,    u"ARInvCtl"_s, u"ARInv"_s,    u"ARInvDet"_s, u"ARInvPmt"_s, u"APChqCtl"_s,
        u"APCheq"_s,   u"APInvCtl"_s, u"APInv"_s,    u"APInvDet"_s, u"APInvChq"_s, u"JVCtl"_s,
        u"JV"_s,       u"JVDet"_s,    u"Users"_s,    u"Warehse"_s,  u"IBalance"_s, u"IHist"_s,
        u"IReceipt"_s, u"IRecDet"_s,  u"IAdjust"_s,  u"IAdjDet"_s,  u"Logo"_s,     u"VendType"_s};
    return order;
}

// Tables that came with a later version get a softer text. "Logo" says the message can be ignored
// for versions prior to v2.30, while "Tax", not in the list, gives "Tax.DAT data could not be
// imported."
QString missingTableWarning(const QString &table)
{
    const auto since = [](const QString &what, const char *version) -> QString {
        return what +
               QStringLiteral(" data could not be imported...\rIgnore this message if importing from a "
                              "version prior to v") +
               QLatin1String(version);
    };
    static const QHash<QString, std::pair<QString, const char *>> known = {
        {u"Users"_s, {u"Security"_s, "1.6g"}},
        {u"ItemType"_s, {u"Item Type"_s, "1.7"}},
        {u"Warehse"_s, {u"Warehouse"_s, "2.0"}},
        {u"IBalance"_s, {u"Item Balance"_s, "2.0"}},
        {u"IHist"_s, {u"Inventory History"_s, "2.0"}},
        {u"IReceipt"_s, {u"Inventory Receipts"_s, "2.0"}},
        {u"IRecDet"_s, {u"Inventory Receipt Detail"_s, "2.0"}},
        {u"IAdjust"_s, {u"Inventory Adjustments"_s, "2.0"}},
        {u"IAdjDet"_s, {u"Inventory Adjustment Detail"_s, "2.0"}},
        {u"Logo"_s, {u"Logo"_s, "2.30"}},
        {u"GLAcSub1"_s, {u"GL subaccount 1"_s, "3.00"}},
        {u"GLAcSub2"_s, {u"GL subaccount 2"_s, "3.00"}},
        {u"GLAcSub3"_s, {u"GL subaccount 3"_s, "3.00"}},
        {u"VendType"_s, {u"Vendor Type"_s, "3.17"}}};
    const auto it = known.find(table);
    if (it != known.end()) return since(it->first, it->second);
    return fileName(table) + QStringLiteral(" data could not be imported.");
}

QString checkImportFolder(const QString &folder, const QString &currentDatabasePath)
{
    if (folder.isEmpty()) return QStringLiteral("Database folder name must be entered");
    // The plain comparison still works when a path cannot be resolved; samePlace catches other
    // spellings of the same folder.
    if (folder == currentDatabasePath || !samePlace(folder, currentDatabasePath).isEmpty())
        return QStringLiteral("Database to import from cannot be current database");
    // Three characters or fewer, such as the drive root "C:\", are refused.
    if (folder.size() < 4) return QStringLiteral("Database folder name invalid");
    if (!QFileInfo(folder).isDir()) return QStringLiteral("The specified folder does not exist");
    try {
        // Opened only to see whether the constructor throws; it closes again at the end of the
        // block, and the import opens the folder anew.
        OldCompanyDatabase probe(folder);
    } catch (const CompanyDataError &e) {
        return QStringLiteral("Database data could not be read from '") + folder +
               QStringLiteral("'...\r\r") + e.message();
    }
    return {};
}

void importPreviousVersion(Database &db, const QString &oldFolder, const QString &programTitle,
                           const ImportReport &report)
{
    // Checked again here, so a caller that skipped the check, or a folder that changed since, is
    // still refused.
    const QString refusal = checkImportFolder(oldFolder, db.location());
    if (!refusal.isEmpty()) throw CompanyDataError(CompanyDataError::Kind::Refused, refusal);
    if (db.inTransaction())
        throw CompanyDataError(CompanyDataError::Kind::Refused,
                               QStringLiteral("The import cannot start while changes are being stored."));
    // Declared outside the try block, so exclusive use lasts until the transaction has ended,
    // whether committed or not.
    ExclusiveCompanyUse exclusive(db, programTitle);
    OldCompanyDatabase old(oldFolder);
    try {
        AuditScope audit(db, QStringLiteral("Import from a previous version"));
        audit.note(QStringLiteral("from"), oldFolder);
        Database::Transaction tx(db);
        emptyTables(db, report);
        // The bar starts over for the second pass, again with 54 steps.
        if (report.startProgress) report.startProgress(int(importFillOrder().size()));
        ImportConversions conversions(db);
        for (const QString &table : importFillOrder()) {
            importTable(db, old, conversions, table, report);
            if (report.advance) report.advance();
        }
        tx.commit();
    } catch (const DbError &e) {
        throw CompanyDataError(CompanyDataError::Kind::Failed, e.message());
    }
}

} // namespace kor
