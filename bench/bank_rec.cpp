// The Bank Book and the reconciliation on big books: a bank whose GL
// account holds 1,000,000 history records (its Bank Book's first page, then
// every page read through, the process's memory before and after) and one
// with 100,000 uncleared records (the reconciliation opened, every record
// ticked and the reconciliation finished). Server mode with --server HOST DB.
// Usage: bank_rec FOLDER [BOOK-RECORDS [UNCLEARED]] | bank_rec --server HOST DB [...]
#include "ProcessMemory.h"

#include "banking/BankBookModel.h"
#include "banking/Banks.h"
#include "banking/Reconciliation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

using namespace kor;

namespace {

// Builds a new company in a folder or a server database with two banks, each on its own GL
// account, and fills the accounts' history in bulk. The first bank is then paged through a
// BankBookModel; the second is opened, ticked, finished and undone as a reconciliation. One timer
// is restarted before each measured step, so each time printed stands for its own step. Questions
// from the model get their first button as the answer, so that a run needs no user.
class PrintedPrompts : public Prompts
{
public:
    void message(Icon, const QString &, const QString &text) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    Answer question(Icon, const QString &, const QString &, Buttons buttons) override
    {
        return firstButton(buttons);
    }
};

void addAccount(Database &db, int id, const char *number)
{
    Record account(Database::layout(u"GLAccnt"));
    account.setValue(u"GLAccountID", id);
    account.setValue(u"GLAccount", QString::fromLatin1(number));
    account.setValue(u"AccountName", QStringLiteral("Bank %1").arg(id));
    account.setValue(u"AccountType", 1);
    db.insert(account);
}

// `count` history records of one account over 2020-2026, oldest first.
void addHistory(Database &db, int account, int count)
{
    const TableLayout &t = Database::layout(u"GLHist");
    const SqlDialect &d = db.dialect();
    Database::Transaction tx(db);
    std::unique_ptr<Database::BulkInsert> insert = db.bulkInsert(t.name);
    // The layout's first field is left out, so values[f] below belongs to fields[f + 1]. The list
    // must hold one value for each remaining field, in layout order; a change to the GLHist layout
    // has to be followed there.
    std::vector<QVariant> row(t.fields.size() - 1);
    const QDate start(2020, 1, 1);
    for (int i = 0; i < count; ++i) {
        // Spreads the records over 2,500 days, from 2020-01-01 to 2026-11-04 at the latest; with
        // 1,000,000 records, 400 share a day. The product is taken in 64 bits because 1,000,000 *
        // 2500 exceeds an int. A count of 0 never reaches the division.
        const QDate date = start.addDays(qint64(i) * 2500 / count);
        // One record in three is negative: record 3 gives -(10,000 + 300) = -10,300, record 4
        // gives 10,400. The sizes start over after 100,000 records.
        const qint64 amount = (i % 3 == 0 ? -1 : 1) * (10'000 + qint64(i % 100'000) * 100);
        const QVariant values[] = {account,
                                   QVariant(),
                                   QVariant(),
                                   QVariant(),
                                   date.year(),
                                   date.month(),
                                   QStringLiteral("GL"),
                                   QVariant(),
                                   i + 1,
                                   date,
                                   amount,
                                   QStringLiteral("Record %1").arg(i),
                                   QVariant(),
                                   QVariant(),
                                   QVariant(),
                                   QVariant(),
                                   QVariant(),
                                   QVariant(),
                                   QVariant(),
                                   QVariant(),
                                   QVariant()};
        for (size_t f = 0; f < row.size(); ++f)
            row[f] = d.toStorage(t.fields[f + 1], values[f]);
        insert->add(row);
    }
    insert->finish();
    tx.commit();
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bank_rec FOLDER [BOOK-RECORDS [UNCLEARED]]\n");
        return 2;
    }
    std::unique_ptr<Database> db;
    if (args[0] == QLatin1String("--server")) {
        const ServerLocation server{args.value(1), args.value(2)};
        // An existing database of this name is dropped with its contents, as the folder is in the
        // other branch.
        Database::dropServerDatabase(server.host, server.database);
        db = Database::createServer(server);
        // Both branches strip their own arguments, so the two counts come first in either mode.
        args = args.mid(3);
    } else {
        QDir(args[0]).removeRecursively();
        db = Database::createFolder(args[0] + QStringLiteral("/company"));
        args = args.mid(1);
    }
    const int bookRecords = args.size() > 0 ? args[0].toInt() : 1'000'000;
    const int uncleared = args.size() > 1 ? args[1].toInt() : 100'000;
    addAccount(*db, 1, "1005");
    addAccount(*db, 2, "1010");
    const int book = saveBank(*db, {QStringLiteral("Book"), 1, std::nullopt, {}});
    const int rec = saveBank(*db, {QStringLiteral("Reconciled"), 2, std::nullopt, {}});
    QElapsedTimer t;
    t.start();
    addHistory(*db, 1, bookRecords);
    addHistory(*db, 2, uncleared);
    std::printf("setup: %d and %d history records in %.0f ms\n", bookRecords, uncleared, msSince(t));

    PrintedPrompts prompts;
    {
        BankBookModel model(*db, prompts);
        // Read before a bank is set, so that the later readings show what paging adds to the
        // memory the setup left in use.
        const long before = bench::residentKb();
        t.restart();
        model.setBank(book);
        const BankBookRow *first = model.row(0);
        std::printf("Bank Book, first page of %d records: %.1f ms (%d rows, first balance %s)\n", bookRecords,
                    msSince(t), model.rowCount(), first ? qPrintable(first->balance.toExactString()) : "-");
        t.restart();
        // The highest resident size is sampled page by page, because VmHWM would also count the
        // setup.
        long peak = bench::residentKb();
        while (model.canFetchMore()) {
            model.fetchMore();
            model.row(model.rowCount() - 1);
            peak = std::max(peak, bench::residentKb());
        }
        std::printf("Bank Book, paged to the end: %.0f ms, %d rows, last balance %s; memory %ld kB before, "
                    "%ld kB at most while paging (%d pages held, %d rows cached)\n",
                    msSince(t), model.rowCount(),
                    qPrintable(model.row(model.rowCount() - 1)->balance.toExactString()), before, peak,
                    model.pagesHeld(), model.rowsCached());
        t.restart();
        // With 1,000,000 records, 937,200 are dated before June 2026 and 12,000 fall in it, so the
        // opening balance spans most of the book.
        model.setFilter(QStringLiteral("6/2026"), {}, {});
        std::printf("Bank Book, one period at the end (opening balance summed): %.1f ms, %d rows\n",
                    msSince(t), model.rowCount());
    }
    t.restart();
    // The date lies after the last generated one, so no record is too late for this
    // reconciliation.
    Reconciliation r = Reconciliation::open(*db, rec, QDate(2027, 12, 31));
    std::printf("reconciliation opens on %zu uncleared records: %.1f ms\n", r.items().size(), msSince(t));
    t.restart();
    r.setAllTicked(true);
    // The statement balance is taken from the ticked records, so the two agree when finishing. It
    // must follow the ticking, which changes the cleared balance.
    r.setStmtBalance(r.clearedBalance());
    const int id = finishReconciliation(*db, r, db->sessionOwner());
    std::printf("ticking all and finishing (reconciliation %d, %d marks): %.1f ms\n", id, r.tickedCount(),
                msSince(t));
    t.restart();
    // The bank is new, so its last reconciliation is the one just finished.
    undoLastReconciliation(*db, rec);
    std::printf("undoing it: %.1f ms\n", msSince(t));
    std::printf("peak memory: %ld kB\n", bench::statusKb("VmHWM:"));
    return 0;
}
