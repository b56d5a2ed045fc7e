// Importing a bank statement of many lines: a CSV file of LINES lines
// (default 100,000) is written, previewed and imported into a new company,
// then imported again (every line known, nothing added). Prints each time
// and the peak memory of the process.
// Usage: bank_import FOLDER [LINES]
#include "ProcessMemory.h"

#include "banking/Banks.h"
#include "banking/StatementImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

using namespace kor;

// Sets up a company with one GL account and a bank on it, saves the bank's column mapping, writes
// the CSV file and then runs preview and import over it twice. The mapping has to be saved before
// the first preview, which is given only the bank and the file. The second run meets the lines the
// first one stored, so it times the recognition of known lines.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bank_import FOLDER [LINES]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int lines = argc > 2 ? std::atoi(argv[2]) : 100'000;
    // Everything under FOLDER is deleted first, so it must not name a folder that holds anything
    // else.
    QDir(folder).removeRecursively();
    auto db = Database::createFolder(folder + QStringLiteral("/company"));
    Record account(Database::layout(u"GLAccnt"));
    account.setValue(u"GLAccountID", 1);
    account.setValue(u"GLAccount", QStringLiteral("1005"));
    account.setValue(u"AccountName", QStringLiteral("Bank"));
    account.setValue(u"AccountType", 1);
    db->insert(account);
    const int bank = saveBank(*db, {QStringLiteral("Checking"), 1, std::nullopt, {}});
    CsvMapping mapping;
    mapping.dateColumn = 1;
    mapping.amountColumn = 2;
    mapping.descriptionColumn = 3;
    saveBankCsvMapping(*db, bank, mapping);

    const QString file = folder + QStringLiteral("/statement.csv");
    {
        // The file object ends with this block, which flushes and closes it before the preview
        // reads it.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) return 1;
        out.write("Date,Amount,Description\n");
        const QDate start(2026, 1, 1);
        // For i = 5123 the line is 2026-01-14,-123.23,Payment 5123 to supplier 238. The running
        // number in the description keeps the lines distinct, though dates repeat after 365 lines.
        for (int i = 0; i < lines; ++i)
            out.write(QStringLiteral("%1,%2.%3,Payment %4 to supplier %5\n")
                          .arg(start.addDays(i % 365).toString(Qt::ISODate))
                          .arg(-(i % 5000))
                          .arg(i % 100, 2, 10, QLatin1Char('0'))
                          .arg(i)
                          .arg(i % 977)
                          .toUtf8());
    }
    for (const char *run : {"first import", "same file again"}) {
        QElapsedTimer timer;
        timer.start();
        const StatementPreview preview = previewStatementFile(*db, bank, file);
        // The preview's share; the timer runs on, so the last time printed covers preview and
        // import together.
        const qint64 read = timer.elapsed();
        std::printf("  after the preview: peak %ld kB, now %ld kB\n", bench::statusKb("VmHWM:"),
                    bench::residentKb());
        const ImportOutcome outcome = importStatement(*db, preview, false);
        std::printf("%s: %d lines read and previewed in %lld ms, %d added in %lld ms in all\n", run,
                    int(preview.lines.size()), static_cast<long long>(read), outcome.added,
                    static_cast<long long>(timer.elapsed()));
    }
    // The kernel's peak does not fall again, so this figure covers both runs.
    std::printf("peak memory: %ld kB\n", bench::statusKb("VmHWM:"));
    return 0;
}
