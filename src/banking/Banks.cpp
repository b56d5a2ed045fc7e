/*
 * Keeps the banks and the settings that belong to them, which lie in two tables: Bank holds the
 * name, GL account and currency, BankSet the bank's account number and CSV mapping. Reading joins
 * the two, and a bank without a settings record simply has no account number and no mapping.
 * Writing checks the entry first and throws a BankingError for what the user can put right. Saving
 * or removing a bank touches several records, so it runs in one transaction under one audit scope.
 */
#include "banking/Banks.h"

#include "banking/BankingError.h"
#include "common/Echo.h"
#include "database/audit/AuditLog.h"

#include <QSqlRecord>

namespace kor {

namespace {

// Gives an empty text when the bank has no GL account, so a list can still show such a bank.
QString accountNumberOf(Database &db, const QVariant &glAccountId)
{
    if (glAccountId.isNull()) return {};
    return db.lookup(u"GLAccnt", {QStringLiteral("GLAccountID")}, {glAccountId}, u"GLAccount").toString();
}

// The account a bank may name: it exists and holds money at the bank or
// owed to it.
void checkGLAccount(Database &db, std::optional<int> id)
{
    if (!id) throw BankingError(QStringLiteral("A bank must name its GL account."));
    const std::optional<Record> account = db.findByKey(u"GLAccnt", {*id});
    if (!account) throw BankingError(QStringLiteral("The GL account of the bank does not exist."));
    // A missing account type counts as 0 and is refused like any type other than 1 or 2.
    const int type = account->integer(u"AccountType").value_or(0);
    if (type != 1 && type != 2)
        throw BankingError(QStringLiteral("The GL account %1 is not an Asset or Liability account; a bank's "
                                          "account must be one.")
                               .arg(account->text(u"GLAccount")));
}

// BankSet is keyed by the bank's id, so a bank has at most one settings record, or none until
// something is stored for it.
std::optional<Record> settingsOf(Database &db, int bankId)
{
    return db.findByKey(u"BankSet", {bankId});
}

// Stores the settings record when it changes, creating it when missing.
void storeSettings(Database &db, int bankId, const std::function<void(Record &)> &change)
{
    const std::optional<Record> stored = settingsOf(db, bankId);
    // Starts from a copy of the stored record, because the account number and the CSV mapping
    // share it: a change to one must leave the other's fields as they are.
    Record r = stored ? *stored : Record(Database::layout(u"BankSet"));
    r.setValue(u"BankID", bankId);
    change(r);
    if (!stored)
        db.insert(r);
    else if (!stored->sameValues(r))
        db.update(*stored, r);
}

} // namespace

// Resolves the ids of each bank into the texts a list shows. An account or currency that is not
// set leaves its texts empty instead of dropping the bank.
std::vector<BankRow> listBanks(Database &db)
{
    std::vector<BankRow> rows;
    for (const Record &bank :
         db.select({.table = QStringLiteral("Bank"), .index = QStringLiteral("BankName1")})) {
        BankRow row;
        row.id = bank.integer(u"BankID").value_or(0);
        row.name = bank.text(u"BankName");
        row.glAccount = accountNumberOf(db, bank.value(u"BankGLAccountID"));
        if (!bank.isNull(u"BankGLAccountID"))
            row.glAccountName = db.lookup(u"GLAccnt", {QStringLiteral("GLAccountID")},
                                          {bank.value(u"BankGLAccountID")}, u"AccountName")
                                    .toString();
        if (!bank.isNull(u"CurrencyID"))
            row.currencyName = db.lookup(u"Currency", {QStringLiteral("CurrencyID")},
                                         {bank.value(u"CurrencyID")}, u"CurrencyName")
                                   .toString();
        row.accountNumber = bankAccountNumber(db, row.id);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Finds a bank by the name a user typed: blanks around it and the case of letters do not matter.
// saveBank refuses names that differ only in case, so the match is meant to be a single one.
Record findBank(Database &db, const QString &name)
{
    const std::optional<Record> bank =
        db.locate(u"Bank", {QStringLiteral("BankName")}, {name.trimmed()}, Match::IgnoreCase);
    if (!bank) throw BankingError(QStringLiteral("There is no bank named '%1'.").arg(echo(name)));
    return *bank;
}

// The entry in the form saveBank takes back, with the account number fetched from the settings
// record.
BankEntry bankEntryOf(Database &db, const Record &bank)
{
    BankEntry e;
    e.name = bank.text(u"BankName");
    e.glAccountId = bank.integer(u"BankGLAccountID");
    e.currencyId = bank.integer(u"CurrencyID");
    e.accountNumber = bankAccountNumber(db, bank.integer(u"BankID").value_or(0));
    return e;
}

// Turns an account number as typed into the id a BankEntry needs. An account of the wrong type is
// refused here already, before the entry is saved.
int bankGLAccountId(Database &db, const QString &accountNumber)
{
    const std::optional<Record> account =
        db.locate(u"GLAccnt", {QStringLiteral("GLAccount")}, {accountNumber.trimmed()});
    if (!account) throw BankingError(QStringLiteral("There is no GL account '%1'.").arg(echo(accountNumber)));
    const int id = account->integer(u"GLAccountID").value_or(0);
    checkGLAccount(db, id);
    return id;
}

// Adds a bank when `bankId` is empty, otherwise changes that one; returns the id either way. The
// checks come before the transaction, so a refused entry writes nothing.
int saveBank(Database &db, const BankEntry &entry, std::optional<int> bankId)
{
    const QString name = entry.name.trimmed();
    if (name.isEmpty()) throw BankingError(QStringLiteral("Field 'Bank Name' must have a value"));
    // The limit comes from the table's layout, and is applied to the trimmed name, which is what
    // gets stored.
    if (name.size() > Database::layout(u"Bank").field(u"BankName")->size)
        throw BankingError(QStringLiteral("A bank name holds at most 40 characters."));
    if (entry.accountNumber.trimmed().size() > Database::layout(u"BankSet").field(u"AccountNumber")->size)
        throw BankingError(QStringLiteral("A bank account number holds at most 40 characters."));
    // Checked again even if the id came from bankGLAccountId, since the entry can be filled in
    // other ways. It also guarantees that glAccountId has a value where it is dereferenced below.
    checkGLAccount(db, entry.glAccountId);
    if (entry.currencyId && !db.findByKey(u"Currency", {*entry.currencyId}))
        throw BankingError(QStringLiteral("The currency of the bank does not exist."));
    if (const std::optional<Record> same =
            db.locate(u"Bank", {QStringLiteral("BankName")}, {name}, Match::IgnoreCase);
        same && same->integer(u"BankID") != bankId)
        throw BankingError(QStringLiteral("A bank named '%1' already exists.").arg(same->text(u"BankName")));

    Database::Transaction tx(db);
    AuditScope scope(db, bankId ? QStringLiteral("Bank changed") : QStringLiteral("Bank added"),
                     QStringLiteral("Bank"), name);
    int id = 0;
    if (bankId) {
        const std::optional<Record> stored = db.findByKey(u"Bank", {*bankId});
        if (!stored) throw BankingError(QStringLiteral("The bank was deleted by another user."));
        Record changed = *stored;
        changed.setValue(u"BankName", name);
        changed.setValue(u"BankGLAccountID", *entry.glAccountId);
        // A null must be written here, unlike for a new record, to clear a currency the stored
        // bank may have.
        changed.setValue(u"CurrencyID", entry.currencyId ? QVariant(*entry.currencyId) : QVariant());
        if (!stored->sameValues(changed)) db.update(*stored, changed);
        id = *bankId;
    } else {
        const auto rows = db.query(QStringLiteral("SELECT MAX(BankID) FROM Bank"));
        // On an empty table MAX gives null, which reads as 0, so the first bank gets 1; with ids
        // 1, 2 and 5 the next is 6. The number of a deleted last bank is therefore given out
        // again.
        id = (rows.empty() ? 0 : rows.front().value(0).toInt()) + 1;
        Record bank(Database::layout(u"Bank"));
        bank.setValue(u"BankID", id);
        bank.setValue(u"BankName", name);
        bank.setValue(u"BankGLAccountID", *entry.glAccountId);
        if (entry.currencyId) bank.setValue(u"CurrencyID", *entry.currencyId);
        db.insert(bank);
    }
    const QString number = entry.accountNumber.trimmed();
    // No settings record is created just to hold an empty number, but an existing one is updated,
    // so that a number the user cleared goes away.
    if (!number.isEmpty() || settingsOf(db, id))
        storeSettings(db, id, [&](Record &r) {
            r.setValue(u"AccountNumber", number.isEmpty() ? QVariant() : QVariant(number));
        });
    tx.commit();
    return id;
}

// Gives the first reason found against deleting the bank, or an empty text when there is none. It
// changes nothing, so it can also be asked before a deletion is offered.
QString bankDeleteRefusal(Database &db, int bankId)
{
    const QVariantMap bank{{QStringLiteral("b"), bankId}};
    if (const qint64 lines = db.recordCount(u"BankLine", QStringLiteral("BankID = :b"), bank); lines > 0)
        return QStringLiteral("The bank cannot be deleted: it has %1 imported statement line(s).").arg(lines);
    if (const qint64 recs = db.recordCount(u"BankRecn", QStringLiteral("BankID = :b"), bank); recs > 0)
        return QStringLiteral("The bank cannot be deleted: it has %1 reconciliation(s).").arg(recs);
    // The payables and receivables programs write their cheques and payments
    // on a bank; those would be left naming none.
    if (const qint64 cheques = db.recordCount(u"APCheq", QStringLiteral("BankID = :b"), bank); cheques > 0)
        return QStringLiteral("The bank cannot be deleted: %1 AP cheque(s) were written on it.").arg(cheques);
    if (const qint64 payments = db.recordCount(u"ARPmt", QStringLiteral("BankID = :b"), bank); payments > 0)
        return QStringLiteral("The bank cannot be deleted: %1 AR payment(s) were deposited in it.")
            .arg(payments);
    return {};
}

// Deletes a bank together with its statements, rules and settings. A refusal leaves by exception
// before the commit.
void removeBank(Database &db, int bankId)
{
    const std::optional<Record> bank = db.findByKey(u"Bank", {bankId});
    if (!bank) throw BankingError(QStringLiteral("The bank was deleted by another user."));
    Database::Transaction tx(db);
    AuditScope scope(db, QStringLiteral("Bank deleted"), QStringLiteral("Bank"), bank->text(u"BankName"));
    // Checked inside the transaction, so a line imported meanwhile is seen.
    if (const QString refusal = bankDeleteRefusal(db, bankId); !refusal.isEmpty())
        throw BankingError(refusal);
    // BankLine needs no deletion, as a bank with any line was refused above. What stays behind
    // under this id could attach itself to a later bank, since saveBank can reuse the number.
    for (const QString &table : {QStringLiteral("BankStmt"), QStringLiteral("BankRule")})
        for (const Record &r : db.select({.table = table,
                               .filter = QStringLiteral("BankID = :b"),
                               .filterParams = {{QStringLiteral("b"), bankId}}}))
            db.remove(r);
    if (const std::optional<Record> settings = settingsOf(db, bankId)) db.remove(*settings);
    db.remove(*bank);
    tx.commit();
}

// Gives nothing when no mapping is stored. The date column tells: the settings record may exist
// for the account number alone, and then has no date column.
std::optional<CsvMapping> bankCsvMapping(Database &db, int bankId)
{
    const std::optional<Record> r = settingsOf(db, bankId);
    if (!r || r->integer(u"CsvDateColumn").value_or(0) <= 0) return std::nullopt;
    CsvMapping m;
    // A stored text is cut to its first character; an empty one means a comma.
    const QString delimiter = r->text(u"CsvDelimiter");
    m.delimiter = delimiter.isEmpty() ? QChar(u',') : delimiter.front();
    m.headerRows = r->integer(u"CsvHeaderRows").value_or(0);
    m.dateColumn = r->integer(u"CsvDateColumn").value_or(0);
    m.dateFormat = r->text(u"CsvDateFormat");
    m.amountColumn = r->integer(u"CsvAmountColumn").value_or(0);
    m.debitColumn = r->integer(u"CsvDebitColumn").value_or(0);
    m.creditColumn = r->integer(u"CsvCreditColumn").value_or(0);
    m.decimalComma = r->boolean(u"CsvDecimalComma");
    m.descriptionColumn = r->integer(u"CsvDescriptionColumn").value_or(0);
    m.payeeColumn = r->integer(u"CsvPayeeColumn").value_or(0);
    m.referenceColumn = r->integer(u"CsvReferenceColumn").value_or(0);
    return m;
}

// Stores a mapping only if it can read a file by its own test, and leaves the account number in
// the same record alone.
void saveBankCsvMapping(Database &db, int bankId, const CsvMapping &m)
{
    if (const QString problem = m.problem(); !problem.isEmpty()) throw BankingError(problem);
    if (m.dateFormat.size() > 20)
        throw BankingError(QStringLiteral("A date format holds at most 20 characters."));
    // A column that is not used is stored as null, and bankCsvMapping reads null back as 0. With
    // debit 3, credit 4 and no signed amount, the record holds null, 3 and 4.
    const auto column = [](int c) { return c > 0 ? QVariant(c) : QVariant(); };
    storeSettings(db, bankId, [&](Record &r) {
        r.setValue(u"CsvDelimiter", QString(m.delimiter));
        r.setValue(u"CsvHeaderRows", m.headerRows);
        r.setValue(u"CsvDateColumn", m.dateColumn);
        r.setValue(u"CsvDateFormat", m.dateFormat);
        r.setValue(u"CsvAmountColumn", column(m.amountColumn));
        r.setValue(u"CsvDebitColumn", column(m.debitColumn));
        r.setValue(u"CsvCreditColumn", column(m.creditColumn));
        r.setValue(u"CsvDecimalComma", m.decimalComma);
        r.setValue(u"CsvDescriptionColumn", column(m.descriptionColumn));
        r.setValue(u"CsvPayeeColumn", column(m.payeeColumn));
        r.setValue(u"CsvReferenceColumn", column(m.referenceColumn));
    });
}

// Empty both when the bank has no settings record and when the record has no number; callers
// cannot tell the two apart.
QString bankAccountNumber(Database &db, int bankId)
{
    const std::optional<Record> r = settingsOf(db, bankId);
    return r ? r->text(u"AccountNumber") : QString();
}

} // namespace kor
