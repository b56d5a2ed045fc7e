// Banks and statement import on both storage engines: a bank's GL account
// rule, a bank with lines kept, the import that never stores a line twice
// (bank ids, and equal lines without ids by their occurrence), a file of
// another account, the import dialog's model, the check and the tables an
// older company gains.
#include "BankingData.h"
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "banking/BankingCheck.h"
#include "banking/BankingError.h"
#include "banking/Banks.h"
#include "banking/BanksModel.h"
#include "banking/StatementImport.h"
#include "banking/StatementImportModel.h"
#include "database/KorTables.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kor::test {
namespace {

// Stores banks, previews statement files against the lines a bank already has, imports them, and
// reads the tables back to see what was kept. SetUp supplies three GL accounts that banks name by
// id, and the helpers wrap the calls the tests build on. An import has two steps:
// previewStatementFile reads the file and finds what is new, then importStatement writes that
// preview. Amounts read as raw integers are ten-thousandths, so -45000 is -4.50.
class Banking : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // The base SetUp can return without having set db; the inserts below would then
        // dereference null.
        if (!db) return;
        Database::Transaction tx(*db);
        // Types 1 and 2 are accepted for a bank and type 3 is refused, so the three rows cover
        // both sides of the account rule.
        const std::tuple<int, const char *, const char *, int> accounts[] = {
            {1, "1005", "Bank - Domestic", 1}, {2, "2100", "Credit Card", 2}, {3, "4000", "Sales", 3}};
        for (const auto &[id, number, name, type] : accounts)
            db->insert(make(u"GLAccnt", {{"GLAccountID", id},
                                         {"GLAccount", QString::fromLatin1(number)},
                                         {"AccountName", QString::fromLatin1(name)},
                                         {"AccountType", type}}));
        tx.commit();
    }

    // Returns the id that saveBank gives the new bank. Without a number the bank names no account
    // of its own, which matters when a file is compared with it.
    int addBank(const QString &name, int account = 1, const QString &number = {})
    {
        return saveBank(*db, {name, account, std::nullopt, number});
    }

    // Works for tables with a BankID column, such as BankStmt and BankLine.
    qint64 count(QStringView table, int bankId)
    {
        return db->recordCount(table, QStringLiteral("BankID = :b"), {{QStringLiteral("b"), bankId}});
    }

    // Previews and stores in one go. The preview is taken at the time of the call, so it sees what
    // earlier imports stored. With confirmed left false, a file of another account throws
    // BankingError instead of being stored.
    ImportOutcome importFile(int bankId, const char *file, bool confirmed = false)
    {
        return importStatement(*db, previewStatementFile(*db, bankId, dataFile(file)), confirmed);
    }
};

TEST_P(Banking, ABankNamesAnAssetOrLiabilityAccountAndAFreeName)
{
    const int checking = addBank(QStringLiteral("Checking"), 1, QStringLiteral("999988"));
    const int card = addBank(QStringLiteral("Visa"), 2);
    struct Case
    {
        BankEntry entry;
        QString refusal;
    };
    // Each entry breaks one rule: wrong account type, no account, an account id that does not
    // exist, a name of blanks only, and a name that differs from a stored one just in case.
    const std::vector<Case> cases = {
        {{"Sales bank", 3},
         "The GL account 4000 is not an Asset or Liability account; a bank's account must be one."},
        {{"No account", std::nullopt}, "A bank must name its GL account."},
        {{"Gone", 77}, "The GL account of the bank does not exist."},
        {{"  ", 1}, "Field 'Bank Name' must have a value"},
        {{"CHECKING", 1}, "A bank named 'Checking' already exists."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry.name.toStdString());
        try {
            saveBank(*db, c.entry);
            // ADD_FAILURE does not end the test, so the remaining cases still run after one that
            // was wrongly accepted.
            ADD_FAILURE() << "stored";
        } catch (const BankingError &e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
    }
    // Checking and Visa: none of the refused entries left a row behind.
    EXPECT_EQ(db->recordCount(u"Bank"), 2);

    // Renaming keeps the bank; its own number stays with it.
    saveBank(*db, {"Checking USD", 1, std::nullopt, "999988"}, checking);
    const std::vector<BankRow> rows = listBanks(*db);
    // An assertion, because the lines below index rows 0 and 1.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Checking USD");
    EXPECT_EQ(rows[0].glAccount, "1005");
    EXPECT_EQ(rows[0].accountNumber, "999988");
    EXPECT_EQ(rows[1].id, card);
    EXPECT_EQ(rows[1].glAccountName, "Credit Card");
    // The bank was stored as "Visa", so the search by name ignores case.
    EXPECT_EQ(findBank(*db, QStringLiteral("visa")).integer(u"BankID"), card);
}

TEST_P(Banking, TheSameOrAnOverlappingOfxFileAddsOnlyNewLines)
{
    const int bank = addBank(QStringLiteral("Checking"), 1, QStringLiteral("999988"));
    const ImportOutcome first = importFile(bank, "checking-2026-01.ofx");
    EXPECT_EQ(first.added, 3);
    EXPECT_EQ(first.alreadyImported, 0);

    // The preview is kept in a variable here so that its own count can be checked before it is
    // imported.
    const StatementPreview again = previewStatementFile(*db, bank, dataFile("checking-2026-01.ofx"));
    EXPECT_EQ(again.newLines, 0);
    const ImportOutcome twice = importStatement(*db, again, false);
    EXPECT_EQ(twice.added, 0);
    EXPECT_EQ(count(u"BankStmt", bank), 1); // nothing new, no statement

    // This file has three lines for the bank: one shared with the first file and two new ones,
    // which makes 3 + 2 = 5 stored lines.
    const ImportOutcome overlap = importFile(bank, "checking-2026-01-02.qfx");
    EXPECT_EQ(overlap.added, 2);
    EXPECT_EQ(overlap.alreadyImported, 1);
    EXPECT_EQ(count(u"BankLine", bank), 5);

    const std::optional<Record> stmt = db->findByKey(u"BankStmt", {overlap.statementId});
    ASSERT_TRUE(stmt.has_value());
    // LineCount holds the lines this import stored, 2, not the 3 the file contains. The check
    // later compares this figure with the lines that are stored.
    EXPECT_EQ(stmt->integer(u"LineCount"), 2);
    // 46257500 ten-thousandths is 4,625.75.
    EXPECT_EQ(stmt->units(u"ClosingBal"), 46257500);
    EXPECT_EQ(stmt->date(u"StartDate"), QDate(2026, 1, 31));
    // A .qfx file is recorded under the same format name as an .ofx file.
    EXPECT_EQ(stmt->text(u"Format"), "OFX");

    // Each import that stored something is one entry of the audit trail.
    const auto entries = db->query(
        QStringLiteral("SELECT COUNT(*) FROM AuditLog WHERE Operation = 'Bank statement imported'"));
    // Three imports ran, but the second added nothing, so it left no audit entry, just as it left
    // no statement.
    EXPECT_EQ(entries.front().value(0).toInt(), 2);
    EXPECT_TRUE(checkBanking(*db).isEmpty());
}

TEST_P(Banking, EqualLinesWithoutIdsAreKeptByTheirOccurrence)
{
    const int bank = addBank(QStringLiteral("Card"), 2);
    // The mapping must be stored first: importFile passes just the bank and the file, so the
    // columns have to come from the bank's settings.
    saveBankCsvMapping(*db, bank, debitCredit());
    EXPECT_EQ(bankCsvMapping(*db, bank), debitCredit());

    EXPECT_EQ(importFile(bank, "card-debit-credit-2026-01.csv").added, 4); // both coffees
    EXPECT_EQ(importFile(bank, "card-debit-credit-2026-01.csv").added, 0);
    // The later file has the deposit, three coffees and a new phone bill.
    const ImportOutcome later = importFile(bank, "card-debit-credit-2026-01-02.csv");
    // Of the five lines, the deposit and the first two coffees are known. The third coffee is
    // occurrence 3 of an equal line and therefore new, as is the phone bill.
    EXPECT_EQ(later.added, 2);
    EXPECT_EQ(later.alreadyImported, 3);

    const auto coffees = db->query(QStringLiteral("SELECT Occurrence, Amount FROM BankLine WHERE "
                                                  "Description = 'Coffee' ORDER BY Occurrence"));
    ASSERT_EQ(coffees.size(), 3u);
    // Occurrences run from 1 without gaps across both files. The debit column gives a negative
    // amount, -4.50 for each coffee.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(coffees[size_t(i)].value(0).toInt(), i + 1);
        EXPECT_EQ(coffees[size_t(i)].value(1).toLongLong(), -45000);
    }
    const auto deposit =
        db->query(QStringLiteral("SELECT Amount FROM BankLine WHERE Description LIKE 'Deposit%'"));
    // The deposit is in both files but stored once. It comes from the credit column and so is
    // positive: 1,250.75.
    ASSERT_EQ(deposit.size(), 1u);
    EXPECT_EQ(deposit.front().value(0).toLongLong(), 12507500);
}

TEST_P(Banking, AFileOfAnotherAccountIsStoredOnlyWhenConfirmed)
{
    const int giro = addBank(QStringLiteral("Giro"), 1, QStringLiteral("DE89 3704 0044 0532 0130 00"));
    // The same IBAN written in groups is the same account.
    EXPECT_TRUE(previewStatementFile(*db, giro, dataFile("giro-2026-01.xml")).otherAccount.isEmpty());

    const int checking = addBank(QStringLiteral("Checking"), 1, QStringLiteral("999988"));
    const StatementPreview card = previewStatementFile(*db, checking, dataFile("card-2026-01.ofx"));
    // otherAccount carries the number found in the file when it differs from the bank's, and is
    // empty when they agree.
    EXPECT_EQ(card.otherAccount, "4111222233334444");
    try {
        importStatement(*db, card, false);
        ADD_FAILURE() << "stored";
    } catch (const BankingError &e) {
        EXPECT_EQ(e.message(), "The file is a statement of account 4111222233334444, but the bank 'Checking' "
                               "has the account number 999988.");
    }
    // The refusal comes before anything is written: neither lines nor a statement header remain.
    EXPECT_EQ(count(u"BankLine", checking), 0);
    EXPECT_EQ(count(u"BankStmt", checking), 0);
    // The same preview can be imported after the refusal, now with the user's consent given as
    // true.
    EXPECT_EQ(importStatement(*db, card, true).added, 2);
}

TEST_P(Banking, ABankWithStatementLinesStaysAndOneWithoutGoesWithItsSettings)
{
    const int kept = addBank(QStringLiteral("Checking"), 1, QStringLiteral("999988"));
    importFile(kept, "checking-2026-01.ofx");
    const int gone = addBank(QStringLiteral("Old bank"), 1, QStringLiteral("123"));
    // Gives the bank a BankSet row, so that the deletion below has settings to take along.
    saveBankCsvMapping(*db, gone, debitCredit());

    ScriptedPrompts prompts;
    BanksModel list(*db, prompts);
    list.refresh();
    // The model is positioned by bank id, not by row number.
    list.moveTo(kept);
    EXPECT_FALSE(list.remove());
    // The refusal is the one text shown: the user is not asked to confirm a deletion that cannot
    // happen.
    EXPECT_EQ(prompts.texts(),
              QStringList{"The bank cannot be deleted: it has 3 imported statement line(s)."});
    // The rule also holds below the model, for callers that use removeBank directly.
    EXPECT_THROW(removeBank(*db, kept), BankingError);

    // Earlier texts are cleared so that the next comparison sees just the question, and the answer
    // must be queued before remove() asks for it.
    prompts.shown.clear();
    prompts.answers = {Answer::Ok};
    list.moveTo(gone);
    EXPECT_TRUE(list.remove());
    EXPECT_EQ(prompts.texts(), QStringList{"Delete 'Old bank'?"});
    EXPECT_FALSE(db->findByKey(u"Bank", {gone}));
    EXPECT_FALSE(db->findByKey(u"BankSet", {gone}));
    EXPECT_EQ(list.rows().size(), 1u);

    // A reconciliation keeps a bank as lines do.
    const int reconciled = addBank(QStringLiteral("Savings"), 1);
    // Inserted directly, since the refusal depends on the row being there and not on how it was
    // made.
    db->insert(
        make(u"BankRecn", {{"BankID", reconciled}, {"StmtDate", QDate(2026, 1, 31)}, {"StmtBalance", 0}}));
    EXPECT_EQ(bankDeleteRefusal(*db, reconciled), "The bank cannot be deleted: it has 1 reconciliation(s).");
    // So do the payables program's cheques written on it.
    const int paying = addBank(QStringLiteral("Payables"), 1);
    db->insert(make(u"APCheq", {{"ChequeID", 1}, {"ChequeNo", 100}, {"BankID", paying}}));
    EXPECT_EQ(bankDeleteRefusal(*db, paying),
              "The bank cannot be deleted: 1 AP cheque(s) were written on it.");
}

TEST_P(Banking, TheImportDialogPreviewsAndStoresOnlyOnImport)
{
    // The number differs from the one in card-2026-01.ofx, which is what makes the model ask later
    // in this test.
    const int bank = addBank(QStringLiteral("Card"), 2, QStringLiteral("999988"));
    ScriptedPrompts prompts;
    StatementImportModel model(*db, prompts, bank);

    // A CSV file first needs the bank's columns; the mapping is kept on import.
    EXPECT_FALSE(model.setFile(dataFile("card-debit-credit-2026-01.csv")));
    EXPECT_TRUE(model.isCsv());
    EXPECT_TRUE(model.summary().startsWith(QLatin1String("The CSV mapping names no date column.")));
    // Setting the mapping reads the chosen file again, so the rows appear without another setFile.
    ASSERT_TRUE(model.setMapping(debitCredit()));
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.cell(1, StatementImportModel::Description), "Deposit, customer 1019");
    EXPECT_EQ(model.cell(1, StatementImportModel::State), "New");
    EXPECT_EQ(model.summary(), "4 line(s): 4 new, 0 imported before.");
    // Four lines are on show and none is stored: previewing does not write.
    EXPECT_EQ(count(u"BankLine", bank), 0);
    EXPECT_TRUE(model.importFile());
    EXPECT_EQ(count(u"BankLine", bank), 4);
    EXPECT_EQ(bankCsvMapping(*db, bank), debitCredit());
    // The states are brought up to date after the import, so the same file now shows as known.
    EXPECT_EQ(model.cell(1, StatementImportModel::State), "Imported before");

    // Another account's file: asked, and No stores nothing.
    prompts.shown.clear();
    prompts.answers = {Answer::No};
    ASSERT_TRUE(model.setFile(dataFile("card-2026-01.ofx")));
    EXPECT_FALSE(model.isCsv());
    EXPECT_FALSE(model.importFile());
    ASSERT_EQ(prompts.shown.size(), 1u);
    // No is the default, so a hasty Return does not store lines under the wrong bank.
    EXPECT_EQ(prompts.shown[0].defaultAnswer, Answer::No);
    EXPECT_EQ(count(u"BankLine", bank), 4);

    // A malformed file is told, and nothing can be imported from it.
    prompts.shown.clear();
    EXPECT_FALSE(model.setFile(dataFile("missing.ofx")));
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_FALSE(model.importFile());
}

TEST_P(Banking, TheCheckNamesLinesOfMissingBanksAndStatements)
{
    EXPECT_TRUE(checkBanking(*db).isEmpty());
    // This bank has no account number, and the file is then imported without confirmation.
    const int bank = addBank(QStringLiteral("Checking"));
    importFile(bank, "checking-2026-01.ofx");
    // Another program removes the bank and a line behind Kor's back.
    db->execute(QStringLiteral("DELETE FROM Bank WHERE BankID = %1").arg(bank));
    // Leaves 2 of the 3 lines the statement says it imported.
    db->execute(QStringLiteral("DELETE FROM BankLine WHERE BankRef = '20260131001'"));
    // One row that breaks two rules: no GLHist record 4711 and no reconciliation 1 exist, which
    // gives the last two problems.
    db->insert(make(u"BankClr", {{"GLHistID", 4711}, {"BankRecnID", 1}, {"BankID", bank}, {"Amount", 0}}));
    const QStringList problems = checkBanking(*db);
    // An assertion, because the problems are then read by position; their order is part of what is
    // tested.
    ASSERT_EQ(problems.size(), 4) << problems.join(u'\n').toStdString();
    EXPECT_EQ(problems[0],
              QStringLiteral("BankLine: 2 statement line(s) of bank %1, which does not exist").arg(bank));
    EXPECT_TRUE(problems[1].endsWith(QLatin1String("imported 3 line(s), 2 are stored")));
    EXPECT_EQ(problems[2], "BankClr: history record 4711 is marked cleared but no longer exists");
    EXPECT_EQ(problems[3],
              "BankClr: history record 4711 is cleared by reconciliation 1, which does not exist");
}

TEST_P(Banking, AnOlderCompanyGainsKorsTablesWhenOpened)
{
    for (const TableLayout &t : korTables()) {
        EXPECT_TRUE(db->tableExists(t.name)) << t.name.toStdString();
        // Declared inside the loop so that each query is gone before db.reset() below; Qt wants no
        // query left on a connection that is being removed.
        QSqlQuery q(db->connection());
        ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE %1").arg(db->dialect().table(t))));
    }
    // Destroys the first Database before the company is opened again. Assigning alone would open
    // the second while the first was still alive.
    db.reset();
    db = openAgain();
    for (const TableLayout &t : korTables())
        EXPECT_TRUE(db->tableExists(t.name)) << t.name.toStdString();
    // And they work at once.
    const int bank = addBank(QStringLiteral("Checking"));
    // Storing needs the recreated tables with all their columns, which tableExists alone does not
    // prove.
    EXPECT_EQ(importFile(bank, "checking-2026-01.ofx").added, 3);
}

KOR_ON_BOTH_BACKENDS(Banking);

} // namespace
} // namespace kor::test
