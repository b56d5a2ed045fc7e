#include "database/KorTables.h"

#include "database/Database.h"
#include "database/IndexDefs.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kor {

namespace {

using enum FieldType;

using namespace indexdefs;

// clang-format off
std::vector<TableLayout> buildLayouts()
{
    std::vector<TableLayout> t;
    // One imported statement file: where it came from and what it said of
    // the account, so a reconciliation can start from its closing balance.
    t.push_back({"BankStmt",
                 {
                     {"BankStmtID", AutoInc},
                     {"BankID", Integer, 0, true},
                     {"FileName", String, 120},
                     {"Format", String, 8},
                     {"AccountNumber", String, 40},
                     {"ImportDate", Date},
                     {"UserName", String, 31},
                     {"StartDate", Date},
                     {"EndDate", Date},
                     {"OpeningBal", Currency},
                     {"ClosingBal", Currency},
                     {"ClosingDate", Date},
                     {"LineCount", Integer}},
                 {primary({"BankStmtID"}),
                  plain("BankID", {"BankID"})}});
    // One line of a statement. DedupeKey with Occurrence is what makes a
    // line the same line when a later file brings it again.
    t.push_back({"BankLine",
                 {
                     {"BankLineID", AutoInc},
                     {"BankID", Integer, 0, true},
                     {"BankStmtID", Integer, 0, true},
                     {"LineDate", Date, 0, true},
                     {"Amount", Currency, 0, true},
                     {"Description", String, 120},
                     {"Payee", String, 60},
                     {"Reference", String, 60},
                     {"BankRef", String, 80},
                     {"DedupeKey", String, 64, true},
                     {"Occurrence", Integer, 0, true},
                     {"Status", SmallInt},
                     {"JVID", Integer},
                     {"GLHistID", Integer},
                     {"BankRuleID", Integer}},
                 {primary({"BankLineID"}),
                  unique("BankDedupe", {"BankID", "DedupeKey", "Occurrence"}),
                  plain("BankDate", {"BankID", "LineDate", "BankLineID"}),
                  plain("BankStmtID", {"BankStmtID"}),
                  plain("JVID", {"JVID"}),
                  plain("GLHistID", {"GLHistID"})}});
    // A bank's own settings: the account number its files name, and how its
    // CSV files are read (columns counted from 1; 0 for none).
    t.push_back({"BankSet",
                 {
                     {"BankID", Integer},
                     {"AccountNumber", String, 40},
                     {"CsvDelimiter", String, 1},
                     {"CsvHeaderRows", SmallInt},
                     {"CsvDateColumn", SmallInt},
                     {"CsvDateFormat", String, 20},
                     {"CsvAmountColumn", SmallInt},
                     {"CsvDebitColumn", SmallInt},
                     {"CsvCreditColumn", SmallInt},
                     {"CsvDecimalComma", Boolean},
                     {"CsvDescriptionColumn", SmallInt},
                     {"CsvPayeeColumn", SmallInt},
                     {"CsvReferenceColumn", SmallInt}},
                 {primary({"BankID"})}});
    // A rule that proposes the counter-account of a line whose text or payee
    // holds its pattern.
    t.push_back({"BankRule",
                 {
                     {"BankRuleID", AutoInc},
                     {"BankID", Integer},
                     {"Pattern", String, 60, true},
                     {"MatchField", SmallInt},
                     {"GLAccountID", Integer, 0, true},
                     {"SubAccount1ID", Integer},
                     {"SubAccount2ID", Integer},
                     {"SubAccount3ID", Integer},
                     {"Description", String, 60},
                     {"Learned", Boolean}},
                 {primary({"BankRuleID"}),
                  plain("BankID", {"BankID"})}});
    // A finished reconciliation of one bank up to a statement date.
    t.push_back({"BankRecn",
                 {
                     {"BankRecnID", AutoInc},
                     {"BankID", Integer, 0, true},
                     {"StmtDate", Date, 0, true},
                     {"StmtBalance", Currency, 0, true},
                     {"ClearedBalance", Currency},
                     {"ClearedCount", Integer},
                     {"FinishDate", Date},
                     {"UserName", String, 31}},
                 {primary({"BankRecnID"}),
                  unique("BankStmtDate", {"BankID", "StmtDate"})}});
    // A history record marked cleared by a reconciliation; one mark per record.
    t.push_back({"BankClr",
                 {
                     {"GLHistID", Integer},
                     {"BankRecnID", Integer, 0, true},
                     {"BankID", Integer, 0, true},
                     {"Amount", Currency, 0, true},
                     {"BankLineID", Integer}},
                 {primary({"GLHistID"}),
                  plain("BankRecnID", {"BankRecnID"})}});
    // Kor's own settings of a company, one record per setting, so a choice
    // made on one machine holds for every user of the company.
    t.push_back({"KorSet",
                 {
                     {"SetName", String, 40, true},
                     {"SetValue", Memo}},
                 {primary({"SetName"})}});
    return t;
}
// clang-format on

} // namespace

void CreateKorTable(Database &db, const TableLayout &t)
{
    // Definitions go to the connection as they stand: the server prepares
    // no CREATE statement.
    for (const QString &statement : db.dialect().createTable(t)) {
        QSqlQuery q(db.connection());
        if (!q.exec(statement))
            throw DbError(
                DbErrorKind::Other,
                QStringLiteral("The table %1 cannot be created: %2").arg(t.name, q.lastError().text()),
                t.name);
    }
}

std::span<const TableLayout> korTables()
{
    static const std::vector<TableLayout> layouts = buildLayouts();
    return layouts;
}

void EnsureKorTables(Database &db)
{
    const auto missing = [&db] {
        std::vector<const TableLayout *> tables;
        for (const TableLayout &t : korTables())
            if (!db.tableExists(t.name)) tables.push_back(&t);
        return tables;
    };
    if (missing().empty()) return;
    try {
        Database::Transaction tx(db);
        // Looked at again under the write lock: another user may have just
        // opened the same company.
        for (const TableLayout *t : missing())
            CreateKorTable(db, *t);
        tx.commit();
    } catch (const DbError &) {
        // Two first openings at once on a server: the other one made them.
        if (!missing().empty()) throw;
    }
}

} // namespace kor
