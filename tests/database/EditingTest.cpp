// Two users on one company: record locks taken when editing starts, records
// changed or deleted by the other user since they were read, whole-table
// locks, and number allocation from a control table.
#include "CompanyFixture.h"

#include <QElapsedTimer>

namespace kor::test {
namespace {

using Editing = CompanyFixture;

Record cash()
{
    Record r(Database::layout(u"GLAccnt"));
    r.setValue(u"GLAccountID", 1);
    r.setValue(u"GLAccount", QStringLiteral("1000"));
    r.setValue(u"AccountName", QStringLiteral("Cash"));
    r.setValue(u"AccountType", 1);
    return r;
}

DbErrorKind failure(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.kind();
    }
    ADD_FAILURE() << "expected a database error";
    return DbErrorKind::Other;
}

TEST_P(Editing, SecondEditorWaitsThenFindsTheRecordLocked)
{
    const Record shown = db->insert(cash());
    auto other = openAgain();
    const LockOwnerId me = db->locks().newOwner(), them = other->locks().newOwner();
    const Record editing = db->beginEdit(shown, me);

    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(failure([&] { other->beginEdit(shown, them); }), DbErrorKind::RecordLocked);
    EXPECT_GE(waited.elapsed(), 1300);
    // A store by the other user is refused the same way; nothing changes.
    Record changed = shown;
    changed.setValue(u"AccountName", QStringLiteral("Petty cash"));
    EXPECT_EQ(failure([&] { other->update(shown, changed, them); }), DbErrorKind::RecordLocked);

    db->update(editing, changed, me);
    db->endEdit(changed, me);
    EXPECT_NO_THROW(other->endEdit(other->beginEdit(changed, them), them));
}

TEST_P(Editing, TwoWindowsOfOneProgramConflictLikeTwoUsers)
{
    const Record shown = db->insert(cash());
    const LockOwnerId window1 = db->locks().newOwner(), window2 = db->locks().newOwner();
    db->beginEdit(shown, window1);
    EXPECT_EQ(failure([&] { db->beginEdit(shown, window2); }), DbErrorKind::RecordLocked);
    db->locks().releaseOwner(window1);
    EXPECT_NO_THROW(db->beginEdit(shown, window2));
}

TEST_P(Editing, ChangedOrDeletedSinceReadIsDetected)
{
    const Record shown = db->insert(cash());
    auto other = openAgain();
    Record theirs = shown;
    theirs.setValue(u"Notes", QStringLiteral("changed by the other user"));
    other->update(shown, theirs);

    const LockOwnerId me = db->locks().newOwner();
    EXPECT_EQ(failure([&] { db->beginEdit(shown, me); }), DbErrorKind::RecordChanged);
    // The stale copy cannot overwrite the other user's change either.
    Record mine = shown;
    mine.setValue(u"AccountName", QStringLiteral("Mine"));
    EXPECT_EQ(failure([&] { db->update(shown, mine); }), DbErrorKind::RecordChanged);
    EXPECT_EQ(db->findByKey(u"GLAccnt", {1})->text(u"Notes"), QStringLiteral("changed by the other user"));

    // After a refresh the edit works; the lock was not left behind.
    const Record current = db->beginEdit(theirs, me);
    db->endEdit(current, me);
    other->remove(theirs);
    EXPECT_EQ(failure([&] { db->beginEdit(theirs, me); }), DbErrorKind::RecordChanged);
    EXPECT_EQ(failure([&] { db->remove(theirs); }), DbErrorKind::RecordChanged);
}

TEST_P(Editing, TableLockAndRecordLocksExcludeEachOther)
{
    const Record shown = db->insert(cash());
    auto other = openAgain();
    const LockOwnerId poster = other->locks().newOwner(), editor = db->locks().newOwner();
    other->lockTable(u"GLAccnt", poster, RetryPolicy::once());
    EXPECT_EQ(failure([&] { db->beginEdit(shown, editor); }), DbErrorKind::RecordLocked);
    EXPECT_EQ(failure([&] {
                  db->insert(make(
                      u"GLAccnt",
                      {{"GLAccountID", 2}, {"GLAccount", "2"}, {"AccountName", "B"}, {"AccountType", 1}}));
              }),
              DbErrorKind::TableLocked);
    other->unlockTable(u"GLAccnt", poster);

    db->beginEdit(shown, editor);
    EXPECT_EQ(failure([&] { other->lockTable(u"GLAccnt", poster, RetryPolicy::once()); }),
              DbErrorKind::TableLocked);
    db->endEdit(shown, editor);
    EXPECT_NO_THROW(other->lockTable(u"GLAccnt", poster, RetryPolicy::once()));
}

// A server connection that goes away mid-session: the error says which
// server and why, not a bare "Database error".
// The connection lost in the middle of a change: the program's own words
// naming the server and what became of the change, nothing of it stored,
// and the next action connects again.
TEST_P(Editing, ALostServerConnectionNamesTheServerAndTheNextActionConnectsAgain)
{
    if (GetParam() != Backend::PostgreSQL) GTEST_SKIP() << "server mode only";
    const int pid = db->query("SELECT pg_backend_pid()").front().value(0).toInt();
    auto other = openAgain();
    try {
        Database::Transaction tx(*db);
        db->insert(
            make(u"GLAccnt",
                 {{"GLAccountID", 1}, {"GLAccount", "1000"}, {"AccountName", "Cash"}, {"AccountType", 1}}));
        other->query(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        db->insert(
            make(u"GLAccnt",
                 {{"GLAccountID", 2}, {"GLAccount", "2000"}, {"AccountName", "Bank"}, {"AccountType", 1}}));
        tx.commit();
        ADD_FAILURE() << "the lost connection went unnoticed";
    } catch (const DbError &e) {
        const QString host = server.host.isEmpty() ? qEnvironmentVariable("PGHOST") : server.host;
        EXPECT_EQ(e.message(),
                  QStringLiteral("The connection to the server '%1' (database '%2') was lost: the "
                                 "server stopped or restarted, or the network failed. Changes "
                                 "not yet saved were not stored; the next action connects again.")
                      .arg(host, db->location()));
    }
    EXPECT_EQ(db->recordCount(u"GLAccnt"), 0);
    db->insert(
        make(u"GLAccnt",
             {{"GLAccountID", 3}, {"GLAccount", "3000"}, {"AccountName", "Sales"}, {"AccountType", 4}}));
    EXPECT_EQ(other->recordCount(u"GLAccnt"), 1);
}

// SQLite rolls the whole transaction back by itself on a full or failing
// disk (shown here by a trigger's ROLLBACK): a store after that, in a level
// the program still holds open, must fail rather than commit on its own.
TEST_P(Editing, NothingIsStoredAfterTheEngineEndedTheTransaction)
{
    if (GetParam() != Backend::SQLite) GTEST_SKIP() << "the engine's rollback is shown with a SQLite trigger";
    db->execute(QStringLiteral("CREATE TRIGGER disk_gone BEFORE INSERT ON GLAccnt WHEN NEW.GLAccountID = 2 "
                               "BEGIN SELECT RAISE(ROLLBACK, 'disk I/O error'); END"));
    const auto account = [](int id, const char *number) {
        return make(u"GLAccnt",
                    {{"GLAccountID", id}, {"GLAccount", number}, {"AccountName", "A"}, {"AccountType", 1}});
    };
    {
        Database::Transaction all(*db);
        db->insert(account(1, "1000"));
        try {
            Database::Transaction one(*db);
            db->insert(account(2, "2000"));
            ADD_FAILURE() << "the trigger did not fire";
        } catch (const DbError &) {
        }
        EXPECT_THROW(
            {
                Database::Transaction one(*db);
                db->insert(account(3, "3000"));
                one.commit();
            },
            DbError);
        EXPECT_THROW(db->insert(account(4, "4000")), DbError);
    }
    EXPECT_EQ(db->recordCount(u"GLAccnt"), 0);
    db->insert(account(5, "5000")); // the next change runs as ever
    EXPECT_EQ(db->recordCount(u"GLAccnt"), 1);
}

TEST_P(Editing, ControlRecordIsAddedOnFirstUseAndNumbersAdvance)
{
    auto init = [](Record &r) {
        r.setValue(u"NextJVID", 1);
        r.setValue(u"NextJVNumber", 1001);
    };
    auto advance = [](Record &r) {
        r.setValue(u"NextJVID", *r.integer(u"NextJVID") + 1);
        r.setValue(u"NextJVNumber", *r.integer(u"NextJVNumber") + 1);
    };
    EXPECT_EQ(db->allocate(u"JVCtl", init, advance).integer(u"NextJVNumber"), 1001);
    auto other = openAgain();
    EXPECT_EQ(other->allocate(u"JVCtl", init, advance).integer(u"NextJVNumber"), 1002);
    EXPECT_EQ(db->allocate(u"JVCtl", init, advance).integer(u"NextJVID"), 3);
    EXPECT_EQ(db->recordCount(u"JVCtl"), 1);
}

KOR_ON_BOTH_BACKENDS(Editing);

} // namespace
} // namespace kor::test
