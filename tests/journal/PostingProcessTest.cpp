// Posting by real `kor` processes: killed at random moments it leaves every
// JV posted whole or not at all, and two runs at once post each JV once.
#include "CompanyFixture.h"
#include "KorVersion.h"
#include "TestSupport.h"

#include "journal/LedgerCheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>

namespace kor::test {
namespace {

// Drives the real kor program as child processes against one company and judges them by exit code,
// output and the database they leave behind. A test first fills the company through the fixture's
// own connection, then drops that connection with db.reset(), starts the processes with where()
// naming the same company, and reopens it with openAgain() to check the result. The order matters,
// since addJVs() and expectWholeJVs() both need db open. The expected record counts follow from
// how addJVs() builds its JVs.
class PostingProcesses : public CompanyFixture
{
protected:
    // addJVs() writes this many lines a JV and expectWholeJVs() derives the expected history from
    // it, so the list of amounts must keep this length and still sum to zero.
    static constexpr int kLines = 4;

    // `count` balanced JVs of four lines, some auto-reversing, unposted.
    void addJVs(int count)
    {
        addChart(40, 3);
        Database::Transaction tx(*db);
        auto jv =
            db->statement("INSERT INTO JV (JVID, GLYear, GLPeriod, JVNumber, Source, TransType, TransDate, "
                          "TransDescription, JVAmount, Posted, AutoReverse) VALUES (?,?,?,?,'GL','JV',?,"
                          "'Crash trial',?,?,?)");
        auto line = db->statement("INSERT INTO JVDet (JVID, Seq, GLAccountID, SubAccount1ID, GLAmount) "
                                  "VALUES (?,?,?,?,?)");
        // The statements bind raw values, so dates and flags must first be put into the storage
        // form of the engine under test.
        const FieldDef &flag = *Database::layout(u"JV").field(u"Posted");
        const FieldDef &date = *Database::layout(u"JV").field(u"TransDate");
        for (int i = 1; i <= count; ++i) {
            // Spreads the JVs over all twelve periods. JV 35 lands in period 12 and, being a
            // multiple of 7, also reverses, so its reversal falls in 2005.
            const int period = 1 + i % 12;
            const QVariant values[] = {i,
                                       2004,
                                       period,
                                       1000 + i,
                                       db->dialect().toStorage(date, QDate(2004, period, 1)),
                                       qint64(i) * 200,
                                       db->dialect().toStorage(flag, false),
                                       db->dialect().toStorage(flag, i % 7 == 0)};
            for (int v = 0; v < 8; ++v)
                jv.bind(v, values[v]);
            jv.exec();
            // Two debits and two credits that cancel: for JV 3 they are 300, 300, -450 and -150.
            // The debits make up the JVAmount of i * 200 bound above.
            const qint64 amounts[kLines] = {qint64(i) * 100, qint64(i) * 100, -qint64(i) * 150,
                                            -qint64(i) * 50};
            for (int l = 0; l < kLines; ++l) {
                line.bind(0, i);
                line.bind(1, l + 1);
                // Four neighbouring accounts, wrapping after 40, so no JV uses one twice while
                // many JVs add to the same totals.
                line.bind(2, 1 + (i + l) % 40);
                line.bind(3, l == 0 ? QVariant(1 + i % 3) : QVariant());
                line.bind(4, amounts[l]);
                line.exec();
            }
        }
        tx.commit();
    }

    QStringList where() const
    {
        return GetParam() == Backend::SQLite ? QStringList{folder}
                                             : QStringList{"--server", server.host, server.database};
    }

    // Each JV is posted with all of its history (two records a line when it
    // reverses), or unposted with none; and totals match history.
    void expectWholeJVs()
    {
        const QStringList problems = checkLedger(*db);
        EXPECT_TRUE(problems.isEmpty()) << problems.mid(0, 5).join(u'\n').toStdString();
        const auto rows = db->query("SELECT j.JVID, j.Posted, j.AutoReverse, "
                                    "(SELECT count(*) FROM GLHist h WHERE h.JVID = j.JVID) FROM JV j");
        int torn = 0;
        for (const QSqlRecord &r : rows) {
            // A reversing JV owes 8 history records, a plain posted one 4, an unposted one none.
            // Any other count means that a run stopped halfway through a JV or posted it twice.
            const int expected = r.value(1).toBool() ? kLines * (r.value(2).toBool() ? 2 : 1) : 0;
            if (r.value(3).toInt() != expected) ++torn;
        }
        EXPECT_EQ(torn, 0);
    }
};

TEST_P(PostingProcesses, KilledRunsLeaveEveryJVWholeAndTheNextRunFinishes)
{
    addJVs(3000);
    db.reset();
    auto *random = QRandomGenerator::global();
    for (int trial = 0; trial < 3; ++trial) {
        QProcess post;
        post.start(korExecutable(), QStringList{"post"} + where());
        ASSERT_TRUE(post.waitForStarted());
        // Waits 100 to 799 ms, so kills can land at different stages of a run. The check
        // afterwards must hold at any stage, including a run that had written nothing yet or had
        // already finished.
        QThread::msleep(100 + random->bounded(700));
        ::kill(pid_t(post.processId()), SIGKILL);
        post.waitForFinished();
        db = openAgain();
        expectWholeJVs();
        db.reset();
    }
    QProcess finish;
    finish.start(korExecutable(), QStringList{"post"} + where());
    ASSERT_TRUE(finish.waitForFinished(240000));
    EXPECT_EQ(finish.exitCode(), 0) << finish.readAllStandardError().toStdString();
    db = openAgain();
    expectWholeJVs();
    EXPECT_EQ(db->recordCount(u"JV", "Posted = false"), 0);
}

TEST_P(PostingProcesses, TwoRunsAtOncePostEachJVOnce)
{
    addJVs(2000);
    db.reset();
    QProcess first, second;
    first.start(korExecutable(), QStringList{"post"} + where());
    second.start(korExecutable(), QStringList{"post"} + where());
    ASSERT_TRUE(first.waitForFinished(240000));
    ASSERT_TRUE(second.waitForFinished(240000));
    // The later run either waited for the table locks and found nothing
    // left, or was refused with the lock message: never a second posting.
    int posted = 0;
    // A successful run prints its count as the second word of its output, and a refused run adds
    // nothing. The sum is therefore 2000 only if the runs share the JVs without overlap.
    for (QProcess *p : {&first, &second}) {
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        const QString err = QString::fromUtf8(p->readAllStandardError());
        if (p->exitCode() == 0)
            posted += out.section(u' ', 1, 1).toInt();
        else
            EXPECT_TRUE(err.contains(QLatin1String("Unable to lock JVs table"))) << err.toStdString();
    }
    EXPECT_EQ(posted, 2000);
    db = openAgain();
    expectWholeJVs();
    // One record a line plus one more for each line of a reversing JV: 8000 lines and 285
    // reversing JVs give 8000 + 1140 = 9140.
    EXPECT_EQ(db->recordCount(u"GLHist"),
              qint64(db->query("SELECT count(*) FROM JVDet").front().value(0).toLongLong() +
                     db->query("SELECT count(*) FROM JVDet d JOIN JV j ON j.JVID = d.JVID "
                               "WHERE j.AutoReverse = true")
                         .front()
                         .value(0)
                         .toLongLong()));
}

// Four imports started at once on a new company draw their numbers without
// colliding: each either imports all of its JVs under numbers nobody else
// got, or is refused with the lock message and imports nothing.
TEST_P(PostingProcesses, ConcurrentImportsOnANewCompanyNeverCollide)
{
    constexpr int kProcesses = 4, kRounds = 10, kJVs = 5;
    QString csv = QStringLiteral("JV,Period,Year,Date,Description,GLAccount,Amount\n");
    // Rows with the same JV key form one voucher; the second row leaves the header columns empty
    // and balances the first.
    for (int j = 0; j < kJVs; ++j)
        csv += QStringLiteral("j%1,3,2004,2004-03-05,Import,A1,1\nj%1,,,,,A2,-1\n").arg(j);
    QFile file(tmp.filePath(QStringLiteral("jvs.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(csv.toUtf8());
    file.close();
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            TearDown();
            // The guard matters because a QDir made from an empty path means the current
            // directory, which would then be deleted.
            if (!folder.isEmpty()) QDir(folder).removeRecursively();
            SetUp();
        }
        db->insert(
            make(u"Company", {{"CompanyNo", 1}, {"FiscalYear", 2004}, {"ApplicationVersion", KOR_VERSION}}));
        addChart(2);
        db.reset();
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int p = 0; p < kProcesses; ++p) {
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->start(korExecutable(),
                               QStringList{"jv", "import"} + where() + QStringList{file.fileName()});
        }
        int imported = 0;
        for (auto &run : runs) {
            ASSERT_TRUE(run->waitForFinished(120000));
            const QString err = QString::fromUtf8(run->readAllStandardError());
            if (run->exitCode() == 0)
                ++imported;
            else
                EXPECT_TRUE(err.contains(QLatin1String("Unable to lock JVs table"))) << err.toStdString();
        }
        EXPECT_GE(imported, 1);
        db = openAgain();
        EXPECT_EQ(db->recordCount(u"JV"), imported * kJVs);
        EXPECT_EQ(db->recordCount(u"JVDet"), imported * kJVs * 2);
        const auto numbers = db->query("SELECT count(DISTINCT JVNumber), max(JVID) FROM JV");
        // Three successful imports, for example, must give 15 distinct numbers and a highest ID of
        // 14; a number drawn twice would lower the distinct count.
        EXPECT_EQ(numbers.front().value(0).toInt(), imported * kJVs);
        EXPECT_EQ(numbers.front().value(1).toInt(), imported * kJVs - 1); // IDs 0.. without a gap
    }
}

KOR_ON_BOTH_BACKENDS(PostingProcesses);

} // namespace
} // namespace kor::test
