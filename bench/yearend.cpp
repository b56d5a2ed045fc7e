// Year-end on a big book: BOOK_FOLDER is made once (500 accounts, JVS posted
// JVs over three years; default 1,000,000) and kept for later runs, outside
// the repository. Each run times the carry-forward of 2004 and of 2005.
// Usage: yearend BOOK_FOLDER [JVS]
#include "BenchBook.h"

#include "database/Database.h"
#include "journal/JVPosting.h"
#include "ledger/YearEnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace kor;

namespace {

// The accounts are committed and the handle closed before the JVs are loaded by folder path; the
// folder is then opened again for posting.
void makeBook(const QString &folder, int count)
{
    auto db = Database::createFolder(folder);
    {
        Database::Transaction tx(*db);
        for (int a = 1; a <= bench::kAccounts; ++a) {
            Record r(Database::layout(u"GLAccnt"));
            r.setValue(u"GLAccountID", a);
            r.setValue(u"GLAccount", QString::number(10000 + a));
            r.setValue(u"AccountName", QStringLiteral("Account %1").arg(a));
            // Types cycle through 1 to 5: accounts 1, 2, 3, 4 and 5 get types 2, 3, 4, 5 and 1.
            // Account 4 is thus the first of type 5, and it alone carries the retained earnings
            // flag.
            r.setValue(u"AccountType", 1 + a % 5);
            r.setValue(u"RetainedEarnings", a == 4); // the first Equity account
            db->insert(r);
        }
        tx.commit();
    }
    db.reset();
    bench::loadJvs(folder, bench::makeJvs(count));
    db = Database::openFolder(folder);
    QElapsedTimer posting;
    posting.start();
    const PostingResult r = JVPosting(*db, db->locks().newOwner()).postAll(nullptr);
    // The timer started after loading and reopening, so the printed time covers posting alone.
    std::printf("book: %d JVs posted, %lld history records, in %lld ms\n", r.posted,
                static_cast<long long>(r.historyRecords), static_cast<long long>(posting.elapsed()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: yearend BOOK_FOLDER [JVS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // A folder that already holds a company is used as it is, and a JVS argument then has no
    // effect.
    if (!Database::folderHoldsCompany(folder)) makeBook(folder, argc > 2 ? std::atoi(argv[2]) : 1'000'000);
    auto db = Database::openFolder(folder);
    std::printf("history records: %lld, totals rows: %lld\n",
                static_cast<long long>(db->recordCount(u"GLHist")),
                static_cast<long long>(db->recordCount(u"GLActual")));
    // The second 2004 pass repeats a carry-forward that has already been done, with 2005 carried
    // in between.
    for (const int year : {2004, 2005, 2004}) {
        QElapsedTimer timer;
        // Started before the lock is taken and read after it is released, so both count in the
        // printed time.
        timer.start();
        YearEnd yearEnd(*db, db->locks().newOwner());
        yearEnd.lock();
        const YearEndResult r = yearEnd.run(year);
        yearEnd.unlock();
        std::printf("year-end %d: %d rows carried in %lld ms\n", year, r.carried,
                    static_cast<long long>(timer.elapsed()));
    }
    return 0;
}
