// Posting and unposting on both engines: history, period totals, reversals
// across a year end, and the ledger check after every run.
#include "CompanyFixture.h"

#include <QDir>

#include "database/audit/AuditChain.h"
#include "journal/JVImport.h"
#include "journal/JVPosting.h"
#include "journal/LedgerCheck.h"

namespace kor::test {
namespace {

// Checks posting and unposting inside the test process against a small chart of accounts. addJV()
// writes JVs record by record without checking them, so that balanced and broken ones alike can
// reach post(). The tests then compare the result's counts, single period totals read with cell(),
// history records and the Posted flag, and many end in expectSound(), which runs the ledger check
// over the whole company. Amounts are whole ten-thousandths, so 5'000'000 stands for 500.00. Locks
// held by another user are played by a second connection from openAgain().
class Posting : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (db) addChart(2, 7);
    }

    // One detail line as a test writes it. Nothing here checks that the account exists or that the
    // lines balance; the refusal tests depend on that.
    struct Line
    {
        int account;
        std::optional<int> sub1;
        qint64 amount; // ten-thousandths
    };

    // posted is a QVariant so that a test can store false, true or an empty value, which posting
    // treats differently from false. The header goes in before its lines, which are numbered from
    // 1.
    void addJV(int id, int year, int period, int number, bool autoReverse, const std::vector<Line> &lines,
               QVariant posted = false, const QString &source = QStringLiteral("GL"))
    {
        Record jv(Database::layout(u"JV"));
        jv.setValue(u"JVID", id);
        jv.setValue(u"GLYear", year);
        jv.setValue(u"GLPeriod", period);
        jv.setValue(u"JVNumber", number);
        jv.setValue(u"Source", source);
        jv.setValue(u"TransType",
                    source == QLatin1String("GL") ? QStringLiteral("JV") : QStringLiteral("Inv"));
        // Keeps the date valid when a test asks for an invalid period: 13 gives 15 December, while
        // GLPeriod stays 13.
        jv.setValue(u"TransDate", QDate(year, std::clamp(period, 1, 12), 15));
        jv.setValue(u"TransDescription", QStringLiteral("JV %1").arg(number));
        jv.setValue(u"Posted", posted);
        jv.setValue(u"AutoReverse", autoReverse);
        db->insert(jv);
        int seq = 0;
        for (const Line &l : lines)
            db->insert(make(u"JVDet", {{"JVID", id},
                                       {"Seq", ++seq},
                                       {"GLAccountID", l.account},
                                       {"SubAccount1ID", l.sub1 ? QVariant(*l.sub1) : QVariant()},
                                       {"GLAmount", l.amount}}));
    }

    // The cell of a period in a key's total row, 0 when the row or cell is empty.
    qint64 cell(int account, std::optional<int> sub1, int year, int period)
    {
        // A total row is identified by the account, all three sub-accounts and the year, with
        // empty sub-accounts as part of the key. So cell(1, {}, 2004, 3) and cell(1, 7, 2004, 3)
        // read different rows.
        const auto row = db->locate(
            u"GLActual", {"GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLYear"},
            {account, sub1 ? QVariant(*sub1) : QVariant(), QVariant(), QVariant(), year});
        return row ? row->units(QStringLiteral("Amount%1").arg(period)).value_or(0) : 0;
    }

    // An empty company again, for a table of cases that each need one.
    void fresh()
    {
        // TearDown() runs before the folder is deleted, and SetUp() only afterwards, so the old
        // company's files cannot reach the next case.
        TearDown();
        if (!folder.isEmpty()) QDir(folder).removeRecursively();
        SetUp();
    }

    // Each call posts as a new lock owner. With nullptr there is nobody to ask about a held table
    // lock, so the run ends with a DbError instead of retrying.
    PostingResult post() { return JVPosting(*db, db->locks().newOwner()).postAll(nullptr); }

    void expectSound()
    {
        const QStringList problems = checkLedger(*db);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
};

TEST_P(Posting, AutoReverseAcrossTheYearEnd)
{
    // 500.00 in period 12 of 2004 with a reversal: each of the two lines yields two history
    // records, four in all, and the reversal moves to period 1 of 2005 with its sign turned.
    addJV(1, 2004, 12, 1001, true, {{1, {}, 5'000'000}, {2, {}, -5'000'000}});
    const PostingResult r = post();
    EXPECT_EQ(r.posted, 1);
    EXPECT_EQ(r.historyRecords, 4);
    EXPECT_EQ(cell(1, {}, 2004, 12), 5'000'000);
    EXPECT_EQ(cell(1, {}, 2005, 1), -5'000'000); // the next year's row, created
    EXPECT_EQ(cell(2, {}, 2005, 1), 5'000'000);

    const auto history = db->select({.table = "GLHist", .filter = "GLAccountID = 1"});
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].text(u"TransType"), QStringLiteral("JV"));
    EXPECT_EQ(history[0].units(u"Amount"), 5'000'000);
    EXPECT_EQ(history[1].text(u"TransType"), QStringLiteral("JVR"));
    EXPECT_EQ(history[1].integer(u"GLYear"), 2005);
    EXPECT_EQ(history[1].integer(u"GLPeriod"), 1);
    EXPECT_EQ(history[1].units(u"Amount"), -5'000'000);
    EXPECT_EQ(history[1].date(u"TransDate"), QDate(2004, 12, 15));
    EXPECT_EQ(history[0].integer(u"VendorID"), 0); // empty document IDs arrive as 0
    EXPECT_EQ(history[0].integer(u"JVID"), 1);
    EXPECT_TRUE(db->findByKey(u"JV", {1})->boolean(u"Posted"));
    expectSound();
}

TEST_P(Posting, LinesOnOneKeyAddUpAndOnlyFalsePostedIsPosted)
{
    // 100 + 250 on the key 1/7 become one total of 350, while history still gets one record a
    // line, three in all.
    addJV(1, 2004, 3, 1001, false, {{1, 7, 100}, {1, 7, 250}, {2, {}, -350}});
    addJV(2, 2004, 3, 1002, false, {{1, {}, 10}, {2, {}, -10}}, QVariant()); // Posted empty: never posted
    JVPosting posting(*db, db->locks().newOwner());
    EXPECT_EQ(posting.countUnposted(), 1);
    EXPECT_EQ(post().posted, 1);
    EXPECT_EQ(cell(1, 7, 2004, 3), 350);
    EXPECT_EQ(cell(1, {}, 2004, 3), 0);
    EXPECT_EQ(post().posted, 0); // nothing left: nothing changes
    EXPECT_EQ(db->recordCount(u"GLHist"), 3);
    expectSound();
}

TEST_P(Posting, AnUnbalancedJVStaysUnpostedAndIsNamed)
{
    addJV(1, 2004, 3, 1001, false, {{1, {}, 100}, {2, {}, -90}});
    addJV(2, 2004, 3, 1002, false, {{1, {}, 100}, {2, {}, -100}});
    const PostingResult r = post();
    EXPECT_EQ(r.posted, 1);
    ASSERT_EQ(r.notPosted.size(), 1u);
    EXPECT_EQ(r.notPosted[0].jv, QStringLiteral("JV 1001 (3/2004)"));
    EXPECT_EQ(r.notPosted[0].reason, QStringLiteral("its lines do not balance"));
    EXPECT_FALSE(db->findByKey(u"JV", {1})->boolean(u"Posted"));
    expectSound();
}

// JVs that cannot be posted as they stand are left out whole and named with
// the real reason; the ones beside them post, and the ledger stays sound.
TEST_P(Posting, UnpostableJVsAreNamedWithTheirReasonAndWriteNothing)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 big = 9'000'000'000'000'000'000; // 900,000,000,000,000.0000
    // Two JVs of 9'000'000'000'000'000'000 fit singly, but their total of
    // 18'000'000'000'000'000'000 passes the 64-bit limit of about 9.22 * 10^18. In the overflow
    // case the four lines sum to zero, yet the two on account 1 alone give max + 1. A reversing JV
    // in period 12 of 9999 would need year 10000.
    const struct
    {
        const char *name;
        std::vector<Line> lines;
        int year, period;
        bool autoReverse;
        bool postFirstInOwnRun; // a JV of ±big posted before, in a run of its own
        const char *reason;     // empty: posts
    } cases[] = {
        {"largest amount", {{1, {}, max}, {2, {}, -max}}, 2004, 3, false, false, ""},
        {"cell sum leaves the range",
         {{1, {}, big}, {2, {}, -big}},
         2004,
         3,
         false,
         true,
         "a period total would leave the range of amounts"},
        {"lines overflow their own sum",
         {{1, {}, max}, {1, {}, 1}, {2, {}, -max}, {2, {}, -1}},
         2004,
         3,
         false,
         false,
         "its amounts are too large to add up"},
        {"no account", {{0, {}, 100}, {2, {}, -100}}, 2004, 3, false, false, "a line has no GL account"},
        {"invalid period", {{1, {}, 100}, {2, {}, -100}}, 2004, 13, false, false, "its period is not valid"},
        {"reversal in year 10000",
         {{1, {}, 100}, {2, {}, -100}},
         9999,
         12,
         true,
         false,
         "its reversal would fall in year 10000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        if (c.postFirstInOwnRun) {
            addJV(9, c.year, c.period, 999, false, {{1, {}, big}, {2, {}, -big}});
            ASSERT_EQ(post().posted, 1);
        }
        addJV(1, c.year, c.period, 1001, c.autoReverse, c.lines);
        // No case uses period 4, so posting this JV leaves alone the cell that is read before and
        // after the run.
        addJV(2, 2004, 4, 1002, false, {{1, {}, 100}, {2, {}, -100}}); // an ordinary neighbour
        // Taken after the separate run of the first big JV, whose history records and totals must
        // not count as changes made by the run under test.
        const qint64 historyBefore = db->recordCount(u"GLHist");
        // Period 13 has no cell of its own, so the clamp reads period 12 instead, which must stay
        // unchanged too.
        const qint64 cellBefore = cell(1, {}, c.year, std::clamp(c.period, 1, 12));
        const PostingResult r = post();
        if (*c.reason == 0) {
            EXPECT_EQ(r.posted, 2);
            EXPECT_TRUE(r.notPosted.empty());
            EXPECT_EQ(cell(1, {}, c.year, c.period), c.lines[0].amount);
        } else {
            EXPECT_EQ(r.posted, 1);
            ASSERT_EQ(r.notPosted.size(), 1u);
            EXPECT_EQ(r.notPosted[0].jv, QStringLiteral("JV 1001 (%1/%2)").arg(c.period).arg(c.year));
            EXPECT_EQ(r.notPosted[0].reason, QString::fromLatin1(c.reason));
            EXPECT_FALSE(db->findByKey(u"JV", {1})->boolean(u"Posted"));
            EXPECT_EQ(db->recordCount(u"GLHist"), historyBefore + 2); // the neighbour's only
            EXPECT_EQ(cell(1, {}, c.year, std::clamp(c.period, 1, 12)), cellBefore);
        }
        expectSound();
    }
}

TEST_P(Posting, UnpostThenPostAgainRestoresTheSameLedger)
{
    addJV(1, 2004, 12, 1001, true, {{1, {}, 5'000'000}, {2, 3, -5'000'000}});
    addJV(2, 2004, 6, 1002, false, {{1, {}, 700}, {2, 3, -700}});
    post();
    // before1 is the reversal of the -5'000'000 line and so +5'000'000. JV 2 lies in period 6 and
    // touches neither cell, so both must fall to exactly 0 when JV 1 alone is unposted.
    const qint64 before12 = cell(1, {}, 2004, 12), before1 = cell(2, 3, 2005, 1);
    JVPosting posting(*db, db->locks().newOwner());
    posting.unpost(1, nullptr);
    EXPECT_EQ(cell(1, {}, 2004, 12), 0);
    EXPECT_EQ(cell(2, 3, 2005, 1), 0);
    EXPECT_EQ(db->recordCount(u"GLHist", "JVID = 1"), 0);
    EXPECT_FALSE(db->findByKey(u"JV", {1})->boolean(u"Posted"));
    expectSound();
    EXPECT_THROW(posting.unpost(1, nullptr), DbError); // already unposted

    post();
    EXPECT_EQ(cell(1, {}, 2004, 12), before12);
    EXPECT_EQ(cell(2, 3, 2005, 1), before1);
    EXPECT_EQ(db->recordCount(u"GLHist"), 6);
    expectSound();
}

TEST_P(Posting, PostingAndUnpostingEachWriteOneAuditEntryWithTheirChanges)
{
    addJV(1, 2004, 12, 1001, true, {{1, {}, 500}, {2, {}, -500}});
    addJV(2, 2004, 6, 1002, false, {{1, {}, 700}, {2, 3, -700}});
    addJV(3, 2004, 6, 1003, false, {{1, {}, 700}, {2, 3, -600}}); // unbalanced: left out
    // The sequence numbers are compared with the newest entry at this point, because the inserts
    // above have already written entries.
    const auto newest = [&] { return readAuditEntries(*db, {}, std::nullopt, 1).at(0); };
    const qint64 before = newest().seq;
    // JV 1 adds total rows for accounts 1 and 2 in 2004 and again in 2005, and JV 2 adds one for
    // 2/3 in 2004, which makes five. History gains 4 + 2 = 6 records and two JVs change to posted;
    // JV 3 appears nowhere in the entry.
    post();
    AuditEntry run = newest();
    EXPECT_EQ(run.seq, before + 1);
    EXPECT_EQ(run.operation, "Posting run");
    // Account 1 of 2004 gains two periods' cells in one new row: added once.
    EXPECT_EQ(run.details.toStdString(),
              R"({"JVID":[1,2],"jvs":2,"records":{"GLActual":{"added":5},"GLHist":{"added":6},)"
              R"("JV":{"changed":2}}})");

    JVPosting posting(*db, db->locks().newOwner());
    posting.unpost(2, nullptr);
    run = newest();
    EXPECT_EQ(run.seq, before + 2);
    EXPECT_EQ(run.operation, "Unposting");
    EXPECT_EQ(run.key, "JVID=2");
    EXPECT_THROW(posting.unpost(2, nullptr), DbError); // refused: no entry
    EXPECT_EQ(newest().seq, before + 2);
    AuditFilter aboutJV2;
    aboutJV2.jvIds = auditJVIds(*db, 1002, 6, 2004);
    EXPECT_EQ(readAuditEntries(*db, aboutJV2, std::nullopt, 10).size(), 4u); // added, 2 lines, unposted
    EXPECT_TRUE(verifyAuditChain(*db).whole());
}

TEST_P(Posting, UnpostingHistoryWithoutJVIDReversesItAndStaysSound)
{
    addJV(1, 2004, 12, 1001, true, {{1, {}, 500}, {2, {}, -500}});
    post();
    // Without a JVID the records cannot be tied to their JV, so unposting does not delete them but
    // writes the opposite ones: 4 + 4 = 8, all with an empty JVID.
    db->execute("UPDATE GLHist SET JVID = NULL"); // history written by an older program
    JVPosting posting(*db, db->locks().newOwner());
    posting.unpost(1, nullptr);
    EXPECT_EQ(db->recordCount(u"GLHist"), 8); // old records stay, reversing ones added
    EXPECT_EQ(db->recordCount(u"GLHist", "JVID IS NULL"), 8);
    EXPECT_EQ(cell(1, {}, 2004, 12), 0);
    expectSound();
    // Posting and unposting again removes only the new records.
    post();
    // The second posting wrote four records that carry the JVID. These are deleted, and the count
    // falls from 12 back to 8.
    posting.unpost(1, nullptr);
    EXPECT_EQ(db->recordCount(u"GLHist"), 8);
    expectSound();
}

TEST_P(Posting, OnlyGLJVsOfOpenYearsCanBeUnposted)
{
    db->insert(make(u"Company", {{"CompanyNo", 1}, {"FiscalYear", 2004}}));
    // JV 1 lies in 2005, which stays open below, so its source AP has to be the ground for
    // refusing it. JV 2 is a GL JV and is refused because its year has been closed.
    addJV(1, 2005, 1, 1001, false, {{1, {}, 500}, {2, {}, -500}}, false, "AP");
    addJV(2, 2004, 1, 1002, false, {{1, {}, 500}, {2, {}, -500}});
    post();
    db->execute("UPDATE Company SET FiscalYear = 2005"); // 2004 closed after its posting
    JVPosting posting(*db, db->locks().newOwner());
    EXPECT_FALSE(posting.unpostRefusal(*db->findByKey(u"JV", {1})).isEmpty());
    EXPECT_FALSE(posting.unpostRefusal(*db->findByKey(u"JV", {2})).isEmpty());
    EXPECT_THROW(posting.unpost(2, nullptr), DbError);
    EXPECT_TRUE(db->findByKey(u"JV", {2})->boolean(u"Posted"));
}

TEST_P(Posting, ALockedJVTableAsksAndCancelChangesNothing)
{
    addJV(1, 2004, 3, 1001, false, {{1, {}, 100}, {2, {}, -100}});
    auto other = openAgain();
    const LockOwnerId otherPoster = other->locks().newOwner();
    other->lockTable(u"JV", otherPoster);
    QStringList asked;
    JVPosting posting(*db, db->locks().newOwner());
    // The callback's return value decides: true tries the lock again, false gives up. The first
    // question makes asked.size() 1 and is answered true; the second makes it 2 and is answered
    // false, which ends in the DbError.
    EXPECT_THROW(posting.postAll([&](const QString &m) {
        asked << m;
        return asked.size() < 2;
    }),
                 DbError);
    EXPECT_EQ(asked, QStringList(2, JVPosting::lockJVsMessage())); // Retry once, then Cancel
    EXPECT_FALSE(db->findByKey(u"JV", {1})->boolean(u"Posted"));
    other->unlockTable(u"JV", otherPoster);
    EXPECT_EQ(posting.postAll(nullptr).posted, 1);
}

// Another job holds a table: every path that meets the lock tells the user
// the same thing, in the names bookkeepers know the tables by.
TEST_P(Posting, EveryPathMeetingATableLockGivesTheSameRefusal)
{
    db->insert(make(u"Company", {{"CompanyNo", 1}, {"FiscalYear", 2004}}));
    addJV(1, 2004, 3, 1001, false, {{1, {}, 100}, {2, {}, -100}});
    // Stored as posted but without any history, so that unposting gets past its check for an
    // unposted JV and reaches the lock on GLActual.
    addJV(2, 2004, 3, 1002, false, {{1, {}, 100}, {2, {}, -100}}, true);
    const QString jvs =
        QStringLiteral("Unable to lock JVs table... this table is being updated by another job.");
    const QString actual =
        QStringLiteral("Unable to lock GL Actual table... this table is being updated by another job.");
    const LockOwnerId mine = db->locks().newOwner();
    const struct
    {
        const char *path;
        const char16_t *held;
        std::function<void()> run;
        QString refusal;
    } cases[] = {
        {"posting", u"JV", [&] { JVPosting(*db, mine).postAll(nullptr); }, jvs},
        {"posting's totals", u"GLActual", [&] { JVPosting(*db, mine).postAll(nullptr); }, actual},
        {"unposting", u"GLActual", [&] { JVPosting(*db, mine).unpost(2, nullptr); }, actual},
        {"JV import", u"JV",
         [&] {
             importJVs(*db,
                       QStringLiteral("JV,Period,Year,Date,Description,GLAccount,Amount\n"
                                      "j1,3,2004,2004-03-05,Import,A1,1\nj1,,,,,A2,-1\n"),
                       false);
         },
         jvs},
        {"a window storing a JV", u"JV",
         [&] {
             Record jv = *db->findByKey(u"JV", {1});
             jv.setValue(u"JVID", 3);
             db->insert(jv);
         },
         jvs},
    };
    auto other = openAgain();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const LockOwnerId holder = other->locks().newOwner();
        other->lockTable(QStringView(c.held), holder);
        try {
            c.run();
            // Reached only when the path ran through despite the lock. It records a failure
            // without throwing, so the unlock below still happens and the next case starts with
            // the table free.
            ADD_FAILURE() << "not refused";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbErrorKind::TableLocked);
            EXPECT_EQ(e.message(), c.refusal);
        }
        other->unlockTable(QStringView(c.held), holder);
    }
    // The two JVs from the start are all that remain: no refused path left a JV or a history
    // record behind.
    EXPECT_EQ(db->recordCount(u"JV"), 2);
    EXPECT_EQ(db->recordCount(u"GLHist"), 0);
}

TEST_P(Posting, TheLedgerCheckNamesEachKindOfDamage)
{
    addJV(1, 2004, 3, 1001, false, {{1, {}, 100}, {2, {}, -100}});
    addJV(2, 2004, 4, 1002, false, {{1, {}, 40}, {2, {}, -40}});
    post();
    expectSound();
    // Each damage on its own, undone before the next.
    const struct
    {
        // damage and undo must cancel exactly. In the first case 10000 units, or 1.00, are added
        // to a total of 100 units, or 0.01, which gives the reported 1.01 against a history of
        // 0.01.
        const char *damage, *undo, *reported;
    } cases[] = {
        {"UPDATE GLActual SET Amount3 = Amount3 + 10000 WHERE GLAccountID = 1",
         "UPDATE GLActual SET Amount3 = Amount3 - 10000 WHERE GLAccountID = 1", "total 1.01, history 0.01"},
        {"UPDATE JV SET Posted = false WHERE JVID = 2", "UPDATE JV SET Posted = true WHERE JVID = 2",
         "JV 1002 (4/2004): unposted but has 2 history records"},
        {"UPDATE GLHist SET JVID = 99 WHERE JVID = 2", "UPDATE GLHist SET JVID = 2 WHERE JVID = 99",
         "JV 1002 (4/2004): posted but has no history"},
        {"UPDATE JVDet SET GLAmount = 41 WHERE JVID = 2 AND Seq = 1",
         "UPDATE JVDet SET GLAmount = 40 WHERE JVID = 2 AND Seq = 1",
         "JV 1002 (4/2004): posted but out of balance"},
        {"UPDATE GLAccnt SET GLAccountID = 22 WHERE GLAccountID = 2",
         "UPDATE GLAccnt SET GLAccountID = 2 WHERE GLAccountID = 22",
         "account 2/-/-/-: totals and history for an account that does not exist"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.damage);
        db->execute(QString::fromLatin1(c.damage));
        const QStringList problems = checkLedger(*db);
        // One damage must give one problem, without follow-up reports. The sound check after the
        // undo proves that the next case starts from an undamaged ledger.
        EXPECT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
        EXPECT_TRUE(problems.join(u'\n').contains(QLatin1String(c.reported)))
            << problems.join(u'\n').toStdString();
        db->execute(QString::fromLatin1(c.undo));
        expectSound();
    }
}

// Another program may store a floating-point amount in a SQLite file: the
// check names it and posting leaves its JV out rather than truncating it.
TEST_P(Posting, AnAmountThatIsNotWholeIsReportedAndNotPosted)
{
    if (GetParam() != Backend::SQLite) GTEST_SKIP() << "the server's columns hold whole numbers only";
    addJV(1, 2004, 3, 1001, false, {{1, {}, 100}, {2, {}, -100}});
    // Cut to 100, the amount would balance against -100 and the JV would post, so the exact reason
    // matters here and not just the refusal.
    db->execute("UPDATE JVDet SET GLAmount = 100.5 WHERE Seq = 1");
    const PostingResult r = post();
    EXPECT_EQ(r.posted, 0);
    ASSERT_EQ(r.notPosted.size(), 1u);
    EXPECT_EQ(r.notPosted[0].reason, QStringLiteral("a line's amount is not an amount (see kor check)"));
    EXPECT_EQ(
        checkLedger(*db),
        QStringList{"JVDet.GLAmount: 1 value(s) that are not whole amounts (written by another program)"});
}

KOR_ON_BOTH_BACKENDS(Posting);

} // namespace
} // namespace kor::test
