// Posting and unposting on both engines: history, period totals, reversals
// across a year end, and the ledger check after every run.
#include "CompanyFixture.h"

#include "journal/JVPosting.h"
#include "journal/LedgerCheck.h"

namespace kor::test {
namespace {

class Posting : public CompanyFixture
{
protected:
    struct Line
    {
        int account;
        std::optional<int> sub1;
        qint64 amount; // ten-thousandths
    };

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
        jv.setValue(u"TransDate", QDate(year, period, 15));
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
        const auto row = db->locate(
            u"GLActual", {"GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLYear"},
            {account, sub1 ? QVariant(*sub1) : QVariant(), QVariant(), QVariant(), year});
        return row ? row->units(QStringLiteral("Amount%1").arg(period)).value_or(0) : 0;
    }

    PostingResult post() { return JVPosting(*db, db->locks().newOwner()).postAll(nullptr); }

    void expectSound()
    {
        const QStringList problems = CheckLedger(*db);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
};

TEST_P(Posting, AutoReverseAcrossTheYearEnd)
{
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
    EXPECT_EQ(r.unbalanced, QStringList{"JV 1001 (3/2004)"});
    EXPECT_FALSE(db->findByKey(u"JV", {1})->boolean(u"Posted"));
    expectSound();
}

TEST_P(Posting, UnpostThenPostAgainRestoresTheSameLedger)
{
    addJV(1, 2004, 12, 1001, true, {{1, {}, 5'000'000}, {2, 3, -5'000'000}});
    addJV(2, 2004, 6, 1002, false, {{1, {}, 700}, {2, 3, -700}});
    post();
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

TEST_P(Posting, UnpostingHistoryWithoutJVIDReversesItAndStaysSound)
{
    addJV(1, 2004, 12, 1001, true, {{1, {}, 500}, {2, {}, -500}});
    post();
    db->execute("UPDATE GLHist SET JVID = NULL"); // history written by an older program
    JVPosting posting(*db, db->locks().newOwner());
    posting.unpost(1, nullptr);
    EXPECT_EQ(db->recordCount(u"GLHist"), 8); // old records stay, reversing ones added
    EXPECT_EQ(db->recordCount(u"GLHist", "JVID IS NULL"), 8);
    EXPECT_EQ(cell(1, {}, 2004, 12), 0);
    expectSound();
    // Posting and unposting again removes only the new records.
    post();
    posting.unpost(1, nullptr);
    EXPECT_EQ(db->recordCount(u"GLHist"), 8);
    expectSound();
}

TEST_P(Posting, OnlyGLJVsOfOpenYearsCanBeUnposted)
{
    db->insert(make(u"Company", {{"CompanyNo", 1}, {"FiscalYear", 2005}}));
    addJV(1, 2005, 1, 1001, false, {{1, {}, 500}, {2, {}, -500}}, false, "AP");
    addJV(2, 2004, 1, 1002, false, {{1, {}, 500}, {2, {}, -500}});
    post();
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

TEST_P(Posting, TheLedgerCheckNamesEachKindOfDamage)
{
    addJV(1, 2004, 3, 1001, false, {{1, {}, 100}, {2, {}, -100}});
    addJV(2, 2004, 4, 1002, false, {{1, {}, 40}, {2, {}, -40}});
    post();
    expectSound();
    // Each damage on its own, undone before the next.
    const struct
    {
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
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.damage);
        db->execute(QString::fromLatin1(c.damage));
        const QStringList problems = CheckLedger(*db);
        EXPECT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
        EXPECT_TRUE(problems.join(u'\n').contains(QLatin1String(c.reported)))
            << problems.join(u'\n').toStdString();
        db->execute(QString::fromLatin1(c.undo));
        expectSound();
    }
}

KOR_ON_BOTH_BACKENDS(Posting);

} // namespace
} // namespace kor::test
