// Matching a bank's statement lines against a big book: RECORDS posted
// history records (default 1,000,000) on the bank's GL account over two
// years, then a statement of LINES lines (default 100,000) of which three
// in five have a record of their amount within the matching window and
// one in five is proposed by a rule. Prints the import (which matches at
// once), a second matching on demand over the same lines made open again,
// and the peak memory of the process.
// Usage: bank_match FOLDER [LINES] [RECORDS]
#include "ProcessMemory.h"

#include "banking/BankMatching.h"
#include "banking/Banks.h"
#include "banking/StatementImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <cstdio>

using namespace kor;

namespace {

void addAccount(Database &db, int id, const char *number, int type)
{
    Record account(Database::layout(u"GLAccnt"));
    account.setValue(u"GLAccountID", id);
    account.setValue(u"GLAccount", QString::fromLatin1(number));
    account.setValue(u"AccountName", QString::fromLatin1(number));
    account.setValue(u"AccountType", type);
    db.insert(account);
}

const QDate kStart(2025, 1, 1);

// The amount of history record i, in cents: spread so that few share one.
qint64 recordCents(int i)
{
    return -(qint64(i) * 7919 % 5'000'000) - 1;
}

void writeBook(Database &db, int records)
{
    const TableLayout &t = Database::layout(u"GLHist");
    const SqlDialect &d = db.dialect();
    Database::Transaction tx(db);
    std::unique_ptr<Database::BulkInsert> insert = db.bulkInsert(t.name);
    std::vector<QVariant> row;
    for (int i = 0; i < records; ++i) {
        const QDate date = kStart.addDays(i % 730);
        const QVariant values[] = {1,
                                   QVariant(),
                                   QVariant(),
                                   QVariant(),
                                   date.year(),
                                   date.month(),
                                   QStringLiteral("GL"),
                                   QStringLiteral("JV"),
                                   1001 + i,
                                   date,
                                   recordCents(i) * 100,
                                   QStringLiteral("Payment"),
                                   0,
                                   0,
                                   0,
                                   0,
                                   0,
                                   0,
                                   100000 + i,
                                   false,
                                   false};
        row.clear();
        for (size_t f = 0; f < std::size(values); ++f)
            row.push_back(d.toStorage(t.fields[f + 1], values[f]));
        insert->add(row);
    }
    insert->finish();
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bank_match FOLDER [LINES] [RECORDS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int lines = argc > 2 ? std::atoi(argv[2]) : 100'000;
    const int records = argc > 3 ? std::atoi(argv[3]) : 1'000'000;
    QDir(folder).removeRecursively();
    auto db = Database::createFolder(folder + QStringLiteral("/company"));
    addAccount(*db, 1, "1005", 1);
    addAccount(*db, 2, "5110", 4);
    const int bank = saveBank(*db, {QStringLiteral("Checking"), 1, std::nullopt, {}});
    for (int r = 0; r < 20; ++r)
        addBankRule(*db, bank,
                    {QStringLiteral("supplier %1").arg(r), RuleField::Description, AccountKey{2}, {}});

    QElapsedTimer timer;
    timer.start();
    writeBook(*db, records);
    std::printf("book: %d history records written in %lld ms\n", records,
                static_cast<long long>(timer.elapsed()));

    ParsedStatement statement;
    statement.format = QStringLiteral("CSV");
    const int step = std::max(1, records / std::max(1, lines));
    for (int i = 0; i < lines; ++i) {
        BankStatementLine l;
        const int r = (i * step) % std::max(1, records);
        if (i % 5 < 3) {
            // A record's amount, up to three days off its date.
            l.date = kStart.addDays(r % 730).addDays(i % 7 - 3);
            l.amount = Money::fromUnits(recordCents(r) * 100);
        } else {
            l.date = kStart.addDays(i % 730);
            l.amount = Money::fromUnits((7'000'000 + qint64(i)) * 100);
        }
        l.description = i % 5 == 3 ? QStringLiteral("Payment %1 to supplier %2").arg(i).arg(i % 20)
                                   : QStringLiteral("Transfer %1 ref %2").arg(i).arg(i % 977);
        statement.lines.push_back(std::move(l));
    }
    timer.restart();
    const StatementPreview preview =
        previewStatement(*db, bank, QStringLiteral("statement.csv"), std::move(statement));
    const ImportOutcome outcome = importStatement(*db, preview, false);
    std::printf("import with matching: %d lines added, %d matched, %d proposed in %lld ms\n", outcome.added,
                outcome.matched, outcome.proposed, static_cast<long long>(timer.elapsed()));

    db->execute(
        QStringLiteral("UPDATE BankLine SET Status = 0, GLHistID = NULL, JVID = NULL, BankRuleID = NULL"));
    timer.restart();
    const MatchOutcome m = matchBankLines(*db, bank);
    std::printf("matching on demand: %d matched, %d proposed, %d unmatched in %lld ms\n", m.matched,
                m.proposed, m.unmatched, static_cast<long long>(timer.elapsed()));
    timer.restart();
    const MatchOutcome again = matchBankLines(*db, bank);
    std::printf("matching again (nothing new): %d matched in %lld ms\n", again.matched,
                static_cast<long long>(timer.elapsed()));
    std::printf("peak memory: %ld kB\n", bench::statusKb("VmHWM:"));
    return 0;
}
