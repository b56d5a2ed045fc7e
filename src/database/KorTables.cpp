#include "database/KorTables.h"

#include "database/Database.h"
#include "database/IndexDefs.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kor {

using namespace Qt::StringLiterals;

namespace {

using enum FieldType;

using namespace indexdefs;

// clang-format off
std::vector<TableLayout> buildLayouts()
{
    std::vector<TableLayout> t;
    // One imported statement file: where it came from and what it said of
    // the account, so a reconciliation can start from its closing balance.
    t.push_back({u"BankStmt"_s,
                 {
                     {u"BankStmtID"_s, AutoInc},
                     {u"BankID"_s, Integer, 0, true},
                     {u"FileName"_s, String, 120},
                     {u"Format"_s, String, 8},
                     {u"AccountNumber"_s, String, 40},
                     {u"ImportDate"_s, Date},
                     {u"UserName"_s, String, 31},
                     {u"StartDate"_s, Date},
                     {u"EndDate"_s, Date},
                     {u"OpeningBal"_s, Currency},
                     {u"ClosingBal"_s, Currency},
                     {u"ClosingDate"_s, Date},
                     {u"LineCount"_s, Integer}},
                 {primary({u"BankStmtID"_s}),
                  plain(u"BankID"_s, {u"BankID"_s})}});
    // One line of a statement. DedupeKey with Occurrence is what makes a
    // line the same line when a later file brings it again.
    t.push_back({u"BankLine"_s,
                 {
                     {u"BankLineID"_s, AutoInc},
                     {u"BankID"_s, Integer, 0, true},
                     {u"BankStmtID"_s, Integer, 0, true},
                     {u"LineDate"_s, Date, 0, true},
                     {u"Amount"_s, Currency, 0, true},
                     {u"Description"_s, String, 120},
                     {u"Payee"_s, String, 60},
                     {u"Reference"_s, String, 60},
                     {u"BankRef"_s, String, 80},
                     {u"DedupeKey"_s, String, 64, true},
                     {u"Occurrence"_s, Integer, 0, true},
                     {u"Status"_s, SmallInt},
                     {u"JVID"_s, Integer},
                     {u"GLHistID"_s, Integer},
                     {u"BankRuleID"_s, Integer}},
                 {primary({u"BankLineID"_s}),
                  unique(u"BankDedupe"_s, {u"BankID"_s, u"DedupeKey"_s, u"Occurrence"_s}),
                  plain(u"BankDate"_s, {u"BankID"_s, u"LineDate"_s, u"BankLineID"_s}),
                  plain(u"BankStmtID"_s, {u"BankStmtID"_s}),
                  plain(u"JVID"_s, {u"JVID"_s}),
                  plain(u"GLHistID"_s, {u"GLHistID"_s})}});
    // A bank's own settings: the account number its files name, and how its
    // CSV files are read (columns counted from 1; 0 for none).
    t.push_back({u"BankSet"_s,
                 {
                     {u"BankID"_s, Integer},
                     {u"AccountNumber"_s, String, 40},
                     {u"CsvDelimiter"_s, String, 1},
                     {u"CsvHeaderRows"_s, SmallInt},
                     {u"CsvDateColumn"_s, SmallInt},
                     {u"CsvDateFormat"_s, String, 20},
                     {u"CsvAmountColumn"_s, SmallInt},
                     {u"CsvDebitColumn"_s, SmallInt},
                     {u"CsvCreditColumn"_s, SmallInt},
                     {u"CsvDecimalComma"_s, Boolean},
                     {u"CsvDescriptionColumn"_s, SmallInt},
                     {u"CsvPayeeColumn"_s, SmallInt},
                     {u"CsvReferenceColumn"_s, SmallInt}},
                 {primary({u"BankID"_s})}});
    // A rule that proposes the counter-account of a line whose text or payee
    // holds its pattern.
    t.push_back({u"BankRule"_s,
                 {
                     {u"BankRuleID"_s, AutoInc},
                     {u"BankID"_s, Integer},
                     {u"Pattern"_s, String, 60, true},
                     {u"MatchField"_s, SmallInt},
                     {u"GLAccountID"_s, Integer, 0, true},
                     {u"SubAccount1ID"_s, Integer},
                     {u"SubAccount2ID"_s, Integer},
                     {u"SubAccount3ID"_s, Integer},
                     {u"Description"_s, String, 60},
                     {u"Learned"_s, Boolean}},
                 {primary({u"BankRuleID"_s}),
                  plain(u"BankID"_s, {u"BankID"_s})}});
    // A finished reconciliation of one bank up to a statement date.
    t.push_back({u"BankRecn"_s,
                 {
                     {u"BankRecnID"_s, AutoInc},
                     {u"BankID"_s, Integer, 0, true},
                     {u"StmtDate"_s, Date, 0, true},
                     {u"StmtBalance"_s, Currency, 0, true},
                     {u"ClearedBalance"_s, Currency},
                     {u"ClearedCount"_s, Integer},
                     {u"FinishDate"_s, Date},
                     {u"UserName"_s, String, 31}},
                 {primary({u"BankRecnID"_s}),
                  unique(u"BankStmtDate"_s, {u"BankID"_s, u"StmtDate"_s})}});
    // A history record marked cleared by a reconciliation; one mark per record.
    t.push_back({u"BankClr"_s,
                 {
                     {u"GLHistID"_s, Integer},
                     {u"BankRecnID"_s, Integer, 0, true},
                     {u"BankID"_s, Integer, 0, true},
                     {u"Amount"_s, Currency, 0, true},
                     {u"BankLineID"_s, Integer}},
                 {primary({u"GLHistID"_s}),
                  plain(u"BankRecnID"_s, {u"BankRecnID"_s})}});
    // Kor's own settings of a company, one record per setting, so a choice
    // made on one machine holds for every user of the company.
    t.push_back({u"KorSet"_s,
                 {
                     {u"SetName"_s, String, 40, true},
                     {u"SetValue"_s, Memo}},
                 {primary({u"SetName"_s})}});
    return t;
}
// clang-format on

} // namespace

void createKorTable(Database &db, const TableLayout &t)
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

void ensureKorTables(Database &db)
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
            createKorTable(db, *t);
        tx.commit();
    } catch (const DbError &) {
        // Two first openings at once on a server: the other one made them.
        if (!missing().empty()) throw;
    }
}

} // namespace kor
