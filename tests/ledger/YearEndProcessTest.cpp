// kor yearend as real processes: the command end to end, and killed at
// random moments on a biggish book it leaves every opening balance of the
// next year all old or all new.
#include "CompanyFixture.h"
#include "KorProcess.h"
#include "KorVersion.h"
#include "TestSupport.h"

#include "journal/LedgerCheck.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>

namespace kor::test {
namespace {

// Runs the kor program in child processes and judges it by exit code, printed text and the rows it
// leaves in the database. The command-line test is one chain on a single company: create, import,
// a refused year-end, post, year-end, then close, each step relying on what the one before stored.
// The crash test fills a large book, kills a year-end partway, reopens the database and sorts the
// 2009 opening balances into old, new or torn.
TEST(YearEndCommand, ClosesTheYearFromTheCommandLine)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("Acme"));
    ASSERT_EQ(runKor({"new", dir, "--name", "Acme", "--fiscal-year", "2008"}).code, 0);
    const QString jvs = tmp.filePath(QStringLiteral("jvs.csv"));
    QFile f(jvs);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each JV sums to zero. Together they leave 4000 on account 1006, revenue of -10000 on 4000
    // and an expense of 6000 on 5115.
    f.write("JV,Period,Year,Date,Description,GLAccount,Amount\n"
            "1,3,2008,2008-03-01,Cash sale,1006,10000\n"
            "1,3,2008,2008-03-01,Cash sale,4000,-10000\n"
            "2,5,2008,2008-05-01,Charges,5115,6000\n"
            "2,5,2008,2008-05-01,Charges,1006,-6000\n");
    f.close();
    ASSERT_EQ(runKor({"jv", "import", dir, jvs}).code, 0);

    const KorRun refused = runKor({"yearend", dir});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(
        QLatin1String("Unable to run year-end... Unposted JVs exist for year to be closed")))
        << refused.err.toStdString();

    ASSERT_EQ(runKor({"post", dir}).code, 0);
    const KorRun open = runKor({"yearend", dir});
    ASSERT_EQ(open.code, 0) << open.err.toStdString();
    // Revenue and expense end up in retained earnings: -10000 + 6000 = -4000, the counterpart of
    // the 4000 left on account 1006.
    EXPECT_EQ(open.out, QStringLiteral("Year-end 2008: carried 3 row(s) into 2009; retained earnings opening "
                                       "balance -4000.00\n"));
    // The run without --close left 2008 open, so the same year can be carried forward again and
    // closed this time.
    const KorRun closed = runKor({"yearend", dir, "--close"});
    ASSERT_EQ(closed.code, 0) << closed.err.toStdString();
    EXPECT_TRUE(closed.out.endsWith(QLatin1String("Fiscal year 2008 closed; the fiscal year is now 2009\n")))
        << closed.out.toStdString();
    const KorRun settings = runKor({"company", "show", dir});
    EXPECT_TRUE(settings.out.contains(QLatin1String("Fiscal Year: 2009\n"))) << settings.out.toStdString();
    EXPECT_TRUE(settings.out.contains(QLatin1String("Error Window: 1/2009..1/2009\n")))
        << settings.out.toStdString();
    EXPECT_EQ(runKor({"check", dir}).out, QStringLiteral("ok\n"));
    // The closed year's JVs can no longer be taken back.
    const KorRun unpost = runKor({"unpost", dir, "--jv", "1001", "--period", "3/2008"});
    EXPECT_EQ(unpost.code, 1);
    EXPECT_TRUE(unpost.err.contains(QLatin1String("closed fiscal year"))) << unpost.err.toStdString();
}

class YearEndProcesses : public CompanyFixture
{
protected:
    static constexpr int kAccounts = 40;
    static constexpr int kSubs = 300;
    // Must differ from every opening balance a year-end can produce, or a row would count as old
    // and new at once. The carried closings are 9999 * a + 2 * s, far above 7, and the other rows
    // become 0.
    static constexpr qint64 kOld = 7;

    // Twelve thousand totals rows of 2008 over one retained earnings
    // account, each key with a 2009 row holding an opening balance of kOld.
    void addBook()
    {
        Database::Transaction tx(*db);
        // Account 1 is the retained earnings account with type 5; the others cycle through types 1
        // to 4 (account 2 gets 3, account 4 gets 1), so the book has both accounts that carry
        // their balance and accounts that restart at zero.
        for (int a = 1; a <= kAccounts; ++a)
            db->insert(make(u"GLAccnt", {{"GLAccountID", a},
                                         {"GLAccount", QString::number(1000 + a)},
                                         {"AccountName", QStringLiteral("Account %1").arg(a)},
                                         {"AccountType", a == 1 ? 5 : 1 + a % 4},
                                         {"RetainedEarnings", a == 1}}));
        auto insert = db->statement("INSERT INTO GLActual (GLAccountID, SubAccount1ID, GLYear, ActualBudget, "
                                    "OpeningBal, Amount1, Amount7) VALUES (?,?,?,'A',?,?,?)");
        for (int a = 1; a <= kAccounts; ++a)
            for (int s = 1; s <= kSubs; ++s) {
                // The last three values are the opening balance, Amount1 and Amount7. The 2008 row
                // fills all three because state() adds them in SQL, where a single NULL would make
                // the sum NULL.
                const QVariant values[][6] = {{a, s, 2008, qint64(a) * 10000, qint64(s) * 3, -qint64(a + s)},
                                              {a, s, 2009, kOld, qint64(s), QVariant()}};
                for (const auto &v : values) {
                    for (int i = 0; i < 6; ++i)
                        insert.bind(i, v[i]);
                    insert.exec();
                }
            }
        tx.commit();
    }

    // The arguments that point the child process at this test's own book: a folder for SQLite,
    // server and database name otherwise.
    QStringList where() const
    {
        return GetParam() == Backend::SQLite ? QStringList{folder}
                                             : QStringList{"--server", server.host, server.database};
    }

    // "old", "new" or "torn": the 2009 opening balances of the sub-account rows.
    QString state()
    {
        qint64 old = 0, fresh = 0, total = 0;
        // Pairs each 2009 row with its 2008 row and computes the 2008 closing. SQL equality never
        // matches NULL, so a retained earnings row without a sub-account stays out of these counts
        // and is looked up separately.
        for (const QSqlRecord &r : db->query(
                 "SELECT n.OpeningBal, a.AccountType, o.OpeningBal + o.Amount1 + o.Amount7 FROM GLActual n "
                 "JOIN GLActual o ON o.GLAccountID = n.GLAccountID AND o.SubAccount1ID = n.SubAccount1ID "
                 "AND o.GLYear = 2008 JOIN GLAccnt a ON a.GLAccountID = n.GLAccountID "
                 "WHERE n.GLYear = 2009")) {
            const int type = r.value(1).toInt();
            // Types 3, 4 and 5 start the new year at zero, their balances going to the single
            // retained earnings row. Other types carry their closing: account 4 with sub-account 1
            // gives 40000 + 3 - 5 = 39998.
            const qint64 expected = type == 3 || type == 4 || type == 5 ? 0 : r.value(2).toLongLong();
            ++total;
            if (r.value(0).toLongLong() == kOld) ++old;
            if (r.value(0).toLongLong() == expected) ++fresh;
        }
        // addBook stores no such row, so its presence shows that a year-end was committed.
        // Checking it along with the balances also catches a run that saved one without the other.
        const bool retainedRow = db->recordCount(u"GLActual", "GLYear = 2009 AND SubAccount1ID IS NULL") == 1;
        if (total == kAccounts * kSubs && old == total && !retainedRow) return QStringLiteral("old");
        if (total == kAccounts * kSubs && fresh == total && retainedRow) return QStringLiteral("new");
        return QStringLiteral("torn (%1 old, %2 new of %3)").arg(old).arg(fresh).arg(total);
    }
};

TEST_P(YearEndProcesses, KilledRunsLeaveTheNextYearAllOldOrAllNew)
{
    addBook();
    db->insert(make(u"Company", {{"CompanyNo", 1},
                                 {"CompanyName", "Crash"},
                                 {"FiscalYear", 2008},
                                 {"ApplicationVersion", KOR_VERSION}}));
    // Lets go of the test's own connection, so the child process has the database to itself.
    db.reset();
    auto *random = QRandomGenerator::global();
    // A run that finishes before its kill leaves the book new, and later trials then start from
    // there; both outcomes are accepted.
    for (int trial = 0; trial < 3; ++trial) {
        QProcess run;
        run.start(korExecutable(), QStringList{"yearend"} + where());
        ASSERT_TRUE(run.waitForStarted());
        // Waits 50 to 649 ms, so the kill may land before, during or after the writing.
        QThread::msleep(50 + random->bounded(600));
        ::kill(pid_t(run.processId()), SIGKILL);
        // SIGKILL gives the process no chance to clean up. Waiting for its end makes sure it no
        // longer writes when the database is reopened.
        run.waitForFinished();
        db = openAgain();
        const QString s = state();
        EXPECT_TRUE(s == QLatin1String("old") || s == QLatin1String("new")) << s.toStdString();
        db.reset();
    }
    // After the kills an ordinary run must still succeed, so nothing a dead process left behind
    // may block it, and the book must end up new.
    const KorRun finish = runKor(QStringList{"yearend"} + where());
    EXPECT_EQ(finish.code, 0) << finish.err.toStdString();
    db = openAgain();
    EXPECT_EQ(state(), QStringLiteral("new"));
}

KOR_ON_BOTH_BACKENDS(YearEndProcesses);

} // namespace
} // namespace kor::test
