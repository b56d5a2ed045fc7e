// The audit trail at the storage seam: every record change writes one entry
// inside its own transaction, nothing is written for a change that did not
// happen, passwords never reach it, and the hash chain shows any entry that
// was changed, removed or reordered, with two processes writing at once.
#include "CompanyFixture.h"

#include "database/audit/AuditChain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <functional>
#include <sys/stat.h>

namespace kor::test {
namespace {

// Gives the tests a way to read the trail, to edit the data without leaving an entry, and to save,
// restore or remove the key and heads kept outside the data. The backends differ only in that last
// part: SQLite uses two files in the company folder, the server uses the comment on the database.
class AuditTrail : public CompanyFixture
{
protected:
    // Counts the rows directly, so the answer does not depend on whether the chain holds.
    qint64 entries()
    {
        return db->query(QStringLiteral("SELECT count(*) FROM AuditLog")).front().value(0).toLongLong();
    }
    // Entries come back newest first, so a limit of 1 yields the latest. On an empty trail at()
    // throws, which fails the test.
    AuditEntry last() { return readAuditEntries(*db, {}, std::nullopt, 1).at(0); }
    // Builds the record in memory only; ID 3 gives "A3" and "Account 3". The caller inserts it.
    Record account(int id)
    {
        return make(u"GLAccnt", {{"GLAccountID", id},
                                 {"GLAccount", QStringLiteral("A%1").arg(id)},
                                 {"AccountName", QStringLiteral("Account %1").arg(id)},
                                 {"AccountType", 1}});
    }
    // Raw SQL, as an outside tool would edit the file.
    void tamper(const QString &sql)
    {
        // Runs on the connection itself, past the Database methods that write entries. A failed
        // ASSERT leaves only this helper, so the calling test carries on with the failure
        // recorded.
        QSqlQuery q(db->connection());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    bool sqlite() const { return GetParam() == Backend::SQLite; }
    QString keptFile(const QString &name) const { return QDir(folder).filePath(name); }
    // What the company keeps outside its data (the key and the heads), to
    // put back after a case; `forget` removes it all.
    QStringList keeper()
    {
        // The server keeps everything in one text, so the list has one element here and two for
        // SQLite, key first and anchor second. putBack relies on that order.
        if (!sqlite())
            return {db->query(QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM pg_database "
                                             "WHERE datname = current_database()"))
                        .front()
                        .value(0)
                        .toString()};
        QStringList kept;
        for (const QString &name : {AuditKeeper::keyFileName(), AuditKeeper::anchorFileName()}) {
            QFile f(keptFile(name));
            // A file that cannot be opened is kept as an empty string, which holds its place in
            // the list and tells putBack to leave the file absent.
            kept << (f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString());
        }
        return kept;
    }
    void putBack(const QStringList &kept)
    {
        if (!sqlite()) {
            // A null comment removes the old one. In the other branch both arguments are filled in
            // one pass, so a percent sign in the kept text is not taken for a placeholder.
            tamper(kept[0].isEmpty()
                       ? QStringLiteral("COMMENT ON DATABASE \"%1\" IS NULL").arg(server.database)
                       : QStringLiteral("COMMENT ON DATABASE \"%1\" IS '%2'").arg(server.database, kept[0]));
            return;
        }
        const QStringList names{AuditKeeper::keyFileName(), AuditKeeper::anchorFileName()};
        for (int i = 0; i < 2; ++i) {
            // Removing comes before the emptiness check, so an empty text means the file ends up
            // deleted.
            QFile::remove(keptFile(names[i]));
            if (kept[i].isEmpty()) continue;
            QFile f(keptFile(names[i]));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(kept[i].toLatin1());
        }
    }
    // Two empty strings serve both backends, since the server branch reads only the first.
    void forget() { putBack({QString(), QString()}); }
    // Recomputes every hash from entry `from` on as a plain chain: all an
    // editor without the key can do.
    void rechain(qint64 from)
    {
        QString previous;
        const std::vector<AuditEntry> entries = readAuditEntries(*db, {}, std::nullopt, 1000000);
        // The list is newest first but each hash needs the one before it, so the walk goes
        // backwards. With four entries, rechain(2) takes entry 1's stored hash as the start and
        // rewrites 2, 3 and 4; rechain(1) starts from an empty string.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            const AuditEntry &e = *it;
            if (e.seq >= from) {
                const QString hash = auditHash(e, previous);
                tamper(QStringLiteral("UPDATE AuditLog SET Hash = '%1' WHERE Seq = %2").arg(hash).arg(e.seq));
                // Carries the new hash forward. The entries were read before the updates, so
                // e.hash still holds the old one and would break the chain at the next entry.
                previous = hash;
            } else {
                previous = e.hash;
            }
        }
    }
};

TEST_P(AuditTrail, EachRecordChangeWritesOneEntryWithTheChangedFields)
{
    // Keeps the record as stored, because update needs the old version beside the new one.
    const Record stored = db->insert(account(1));
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(last().operation, "Account added");
    EXPECT_EQ(last().key, "GLAccountID=1");
    EXPECT_TRUE(last().details.contains(R"("AccountName":"Account 1")")) << last().details.toStdString();

    Record renamed = stored;
    renamed.setValue(u"AccountName", QStringLiteral("Cash"));
    db->update(stored, renamed);
    EXPECT_EQ(entries(), 2);
    EXPECT_EQ(last().operation, "Account changed");
    // An exact match, so it also proves that unchanged fields such as AccountType are left out.
    EXPECT_EQ(last().details, R"({"after":{"AccountName":"Cash"},"before":{"AccountName":"Account 1"}})");

    // Passes the renamed record, which is what the row holds by now.
    db->remove(renamed);
    EXPECT_EQ(entries(), 3);
    EXPECT_EQ(last().operation, "Account deleted");
    EXPECT_EQ(last().user, AuditLog::systemUser());
    EXPECT_TRUE(verifyAuditChain(*db).whole());
}

TEST_P(AuditTrail, AChangeThatDidNotHappenWritesNoEntry)
{
    // The one change that does succeed; its entry is the single one expected at the end.
    const Record stored = db->insert(account(1));
    Record stale = stored;
    stale.setValue(u"AccountName", QStringLiteral("Someone else's view"));
    Record changed = stored;
    changed.setValue(u"AccountName", QStringLiteral("Mine"));
    // The old version handed over differs from the stored row, so the update is refused instead of
    // overwriting what someone else may have written.
    EXPECT_THROW(db->update(stale, changed), DbError); // changed since read
    EXPECT_THROW(db->insert(account(1)), DbError);     // duplicate key
    {
        // Ends without a commit, so both the insert and the plain UPDATE are undone together with
        // anything they would have put in the trail.
        Database::Transaction tx(*db);
        db->insert(account(2));
        db->execute(QStringLiteral("UPDATE GLAccnt SET AccountType = 2"));
    } // rolled back
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(db->recordCount(u"GLAccnt"), 1);
}

TEST_P(AuditTrail, AnOperationGathersItsChangesIntoOneEntryPerCommit)
{
    {
        // The scope spans both transactions, and each commit writes its own entry. The block
        // closes the scope before the entries are read.
        AuditScope run(*db, QStringLiteral("Chart import"), QStringLiteral("GLAccnt"));
        Database::Transaction tx(*db);
        for (int id = 1; id <= 3; ++id) {
            db->insert(account(id));
            // Widens a range instead of listing values: 1, 2 and 3 end up as [1,3].
            run.noteRange(QStringLiteral("GLAccountID"), id);
        }
        // Matches accounts 2 and 3, hence "changed":2 beside "added":3. Rows touched by plain SQL
        // through execute are counted too.
        db->execute(QStringLiteral("UPDATE GLAccnt SET AccountType = 2 WHERE GLAccountID > 1"));
        tx.commit();
        Database::Transaction second(*db);
        db->remove(*db->findByKey(u"GLAccnt", {1}));
        second.commit();
    }
    ASSERT_EQ(entries(), 2);
    // Newest first, so index 1 is the first commit. The second entry is marked as part 2 and does
    // not repeat the ID range noted before the first commit.
    const auto both = readAuditEntries(*db, {}, std::nullopt, 2);
    EXPECT_EQ(both[1].operation, "Chart import");
    EXPECT_EQ(both[1].details, R"({"GLAccountID":[1,3],"records":{"GLAccnt":{"added":3,"changed":2}}})");
    EXPECT_EQ(both[0].details, R"({"part":2,"records":{"GLAccnt":{"deleted":1}}})");
}

TEST_P(AuditTrail, APasswordNeverReachesTheTrail)
{
    // Adding, changing and deleting each get a chance to leak the value. Both passwords contain
    // "secret", so one search covers them.
    const Record user = db->insert(make(u"Users", {{"UserName", "ann"}, {"Password", "first-secret"}}));
    Record changed = user;
    changed.setValue(u"Password", QStringLiteral("second-secret"));
    db->update(user, changed);
    db->remove(changed);
    const auto all = readAuditEntries(*db, {}, std::nullopt, 10);
    ASSERT_EQ(all.size(), 3u);
    for (const AuditEntry &e : all) {
        EXPECT_FALSE(e.details.contains(QLatin1String("secret"))) << e.details.toStdString();
        EXPECT_EQ(e.key, "UserName=ann");
    }
    // The entry still shows that the password changed, with fixed words in place of both values.
    // The raw string needs its own delimiter because the text contains a parenthesis followed by a
    // quote, which would end a plain one.
    EXPECT_EQ(all[1].details, R"js({"after":{"Password":"(changed)"},"before":{"Password":"(hidden)"}})js");
}

TEST_P(AuditTrail, TheChainNamesTheFirstEntryTamperedWith)
{
    for (int id = 1; id <= 4; ++id)
        db->insert(account(id));
    // The untouched chain must hold first, or the cases below would prove nothing.
    const AuditCheck whole = verifyAuditChain(*db);
    EXPECT_TRUE(whole.whole()) << whole.problem.toStdString();
    EXPECT_EQ(whole.entries, 4);

    struct Case
    {
        const char *what;
        QStringList sql;
        qint64 brokenAt;
    };
    // Each case names the first entry that no longer fits: with 3 deleted that is 3, the gap, and
    // not 4. The swap parks one row at -2 so that no two rows share a Seq at any step. The
    // inserted row is a copy of entry 1 whose hash does not follow from entry 4.
    const std::vector<Case> cases = {
        {"changed", {"UPDATE AuditLog SET UserName = 'mallory' WHERE Seq = 2"}, 2},
        {"removed", {"DELETE FROM AuditLog WHERE Seq = 3"}, 3},
        {"swapped",
         {"UPDATE AuditLog SET Seq = -2 WHERE Seq = 2", "UPDATE AuditLog SET Seq = 2 WHERE Seq = 3",
          "UPDATE AuditLog SET Seq = 3 WHERE Seq = -2"},
         2},
        {"inserted out of order",
         {"INSERT INTO AuditLog (Seq, At, UserName, Program, Operation, TableName, RecordKey, Details, Hash) "
          "SELECT 5, At, UserName, Program, Operation, TableName, RecordKey, Details, Hash FROM AuditLog "
          "WHERE Seq = 1"},
         5},
    };
    tamper(QStringLiteral("CREATE TABLE AuditKeep AS SELECT * FROM AuditLog"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the good trail before each case, so the damage from one case never adds to the
        // next.
        tamper(QStringLiteral("DELETE FROM AuditLog"));
        tamper(QStringLiteral("INSERT INTO AuditLog SELECT * FROM AuditKeep"));
        for (const QString &sql : c.sql)
            tamper(sql);
        const AuditCheck check = verifyAuditChain(*db);
        ASSERT_FALSE(check.whole());
        EXPECT_EQ(*check.brokenAt, c.brokenAt) << check.problem.toStdString();
    }
}

// The trail is held against what the company keeps outside its data (the
// heads it reached, the key that seals its entries) and against the head
// its owner kept: what an editor of the data alone can do is found.
TEST_P(AuditTrail, WhatIsDoneToTheTrailBehindTheProgramsBackIsFound)
{
    for (int id = 1; id <= 4; ++id)
        db->insert(account(id));
    const AuditCheck whole = verifyAuditChain(*db);
    ASSERT_TRUE(whole.whole()) << whole.problem.toStdString();
    ASSERT_TRUE(whole.head);
    EXPECT_EQ(whole.anchoredAt, 4);
    // Stands for the head the owner noted down at entry 4, out of reach of the tampering below.
    const AuditHead owners = *whole.head;
    const QStringList kept = keeper();
    if (sqlite()) {
        // Declares a zeroed variable, not a new type. The word struct is required because a
        // function named stat hides the type's name.
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(keptFile(AuditKeeper::keyFileName())).constData(), &st), 0);
        // The mask drops the file-type bits. Only the owner may read or write the key.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Takes the second line of the key file. Were that line empty the check would fail too,
        // since every string contains the empty one.
        EXPECT_FALSE(kept[1].contains(kept[0].section(u'\n', 1, 1))) << "the key is never in the anchor";
    }

    struct Case
    {
        const char *what;
        std::function<void()> tampering;
        qint64 brokenAt;
        // False only where the data and the anchor were cut back alike, so that nothing kept with
        // the company disagrees any more.
        bool foundWithoutTheOwnersHead = true;
    };
    const auto cutTheAnchorBackTo = [&](qint64 seq) {
        // The third argument is an exclusive upper bound: for seq 2 it asks for entries below 3,
        // and the newest of those is entry 2.
        const AuditEntry e = readAuditEntries(*db, {}, seq + 1, 1).at(0);
        if (sqlite()) {
            // Opening for writing empties the file, so the shorter head replaces all that the
            // anchor recorded.
            QFile f(keptFile(AuditKeeper::anchorFileName()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(AuditHead{e.seq, e.hash}.text().toLatin1() + '\n');
        } else {
            Database::Transaction tx(*db);
            db->audit().keeper().keep(AuditHead{e.seq, e.hash});
            tx.commit();
        }
    };
    const std::vector<Case> cases = {
        {"the newest entries deleted", [&] { tamper(QStringLiteral("DELETE FROM AuditLog WHERE Seq > 2")); },
         3},
        {"every entry deleted", [&] { tamper(QStringLiteral("DELETE FROM AuditLog")); }, 1},
        {"the table dropped",
         [&] {
             tamper(QStringLiteral("DROP TABLE AuditLog"));
             // The program has to meet the missing table as it opens; the anchor kept outside
             // still shows that a trail existed, so the loss is reported from entry 1.
             db = openAgain();
         },
         1},
        {"an entry edited and the hashes recomputed",
         [&] {
             tamper(QStringLiteral("UPDATE AuditLog SET UserName = 'mallory' WHERE Seq = 2"));
             // The links agree with each other again, but they are plain hashes made without the
             // key, so entry 2 is still found.
             rechain(2);
         },
         2},
        {"every entry and what is kept beside the company removed",
         [&] {
             tamper(QStringLiteral("DELETE FROM AuditLog"));
             forget();
         },
         1},
        {"the newest entries deleted and the anchor beside the company cut back with them",
         [&] {
             cutTheAnchorBackTo(2);
             tamper(QStringLiteral("DELETE FROM AuditLog WHERE Seq > 2"));
         },
         3, false},
    };
    tamper(QStringLiteral("CREATE TABLE AuditKeep AS SELECT * FROM AuditLog"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.tampering();
        // Checked first without the owner's head and then with it. After the newest entries and
        // the anchor are cut back together, the first check passes and only the second finds the
        // loss.
        const AuditCheck alone = verifyAuditChain(*db);
        EXPECT_EQ(alone.whole(), !c.foundWithoutTheOwnersHead) << alone.problem.toStdString();
        const AuditCheck check = verifyAuditChain(*db, owners);
        ASSERT_FALSE(check.whole());
        EXPECT_EQ(*check.brokenAt, c.brokenAt) << check.problem.toStdString();
        tamper(QStringLiteral("DROP TABLE IF EXISTS AuditLog"));
        tamper(QStringLiteral("CREATE TABLE AuditLog AS SELECT * FROM AuditKeep"));
        // The key and heads must be back before the company is reopened, because opening a company
        // without a key gives it a new one, and the restored entries were sealed with the old.
        putBack(kept);
        db = openAgain();
        // Proves the restore worked, so that a failure in the next case comes from that case.
        ASSERT_TRUE(verifyAuditChain(*db, owners).whole());
    }
}

// A trail written before its company had a key stays verifiable and is
// anchored where it ends; a company that predates the trail starts it with
// an entry counting the records its books already hold.
TEST_P(AuditTrail, OlderTrailsAndOlderCompaniesGainTheKeyWhenOpened)
{
    db->insert(account(1));
    db->insert(account(2));
    // Together with the rechain, this turns the two entries into a trail as it looked before there
    // was a key: plain hashes and nothing kept outside.
    forget();
    rechain(1);
    db = openAgain();
    db->insert(account(3));
    AuditCheck check = verifyAuditChain(*db);
    EXPECT_TRUE(check.whole()) << check.problem.toStdString();
    EXPECT_EQ(check.entries, 3);
    const std::vector<AuditEntry> all = readAuditEntries(*db, {}, std::nullopt, 10);
    // Newest first, so all[2] is entry 1, all[1] is entry 2 and all[0] is entry 3. Equality with
    // the plain hash shows that gaining a key did not rewrite older entries.
    EXPECT_EQ(all[1].hash, auditHash(all[1], all[2].hash)) << "entry 2 kept its plain hash";
    EXPECT_NE(all[0].hash, auditHash(all[0], all[1].hash)) << "entry 3 is sealed with the key";

    // With both the table and the key gone, the company looks as if it never had a trail, though
    // its three accounts remain and are counted in the opening entry.
    tamper(QStringLiteral("DROP TABLE AuditLog"));
    forget();
    db = openAgain();
    check = verifyAuditChain(*db);
    EXPECT_TRUE(check.whole()) << check.problem.toStdString();
    EXPECT_EQ(check.entries, 1);
    EXPECT_EQ(last().operation, "Audit trail started");
    EXPECT_EQ(last().details, R"js({"records":{"GLAccnt":3}})js");
}

// A record holding an amount another program wrote is neither written back
// nor carried into the trail truncated: a change or a deletion is refused,
// naming the table and field, and nothing is stored.
TEST_P(AuditTrail, ADamagedAmountRefusesTheChangeAndIsNamed)
{
    if (GetParam() != Backend::SQLite) GTEST_SKIP() << "the server's columns hold whole numbers only";
    db->insert(make(u"GLBudget", {{"GLAccountID", 7},
                                  {"GLYear", 2004},
                                  {"ActualBudget", QStringLiteral("B")},
                                  {"Amount1", qlonglong(10000)}}));
    const qint64 before = entries();
    // A fraction and a text with a comma: SQLite stores either in a number column. The second
    // overwrites the first, so nothing has to be restored in between.
    for (const char *damage : {"100.5", "'12,34'"}) {
        SCOPED_TRACE(damage);
        tamper(QStringLiteral("UPDATE GLBudget SET Amount1 = %1").arg(QLatin1String(damage)));
        const std::optional<Record> stored = db->first(Selection{.table = QStringLiteral("GLBudget")});
        ASSERT_TRUE(stored);
        Record changed = *stored;
        // Changes a different field on purpose: the damage in Amount1 must stop the update even
        // though that amount is not being edited.
        changed.setValue(u"Amount2", qlonglong(5));
        const std::function<void()> attempts[] = {[&] { db->update(*stored, changed); },
                                                  [&] { db->remove(*stored); }};
        for (const auto &attempt : attempts) {
            try {
                attempt();
                // Reached only if nothing was thrown. It records the failure without throwing, so
                // the handler below cannot swallow it.
                ADD_FAILURE() << "the change was stored";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().contains(QLatin1String("Amount1")) &&
                            e.message().contains(QLatin1String("GLBudget")))
                    << e.message().toStdString();
            }
        }
        // Neither attempt may leave an entry, and the reread row must still lack Amount2.
        EXPECT_EQ(entries(), before);
        const std::optional<Record> after = db->first(Selection{.table = QStringLiteral("GLBudget")});
        ASSERT_TRUE(after);
        EXPECT_TRUE(after->isNull(u"Amount2"));
    }
}

TEST_P(AuditTrail, TwoProcessesWritingAtOnceNeverForkTheChain)
{
    constexpr int kEach = 150;
    // The leading arguments the probe expects: a folder, or --server with host and database name.
    const QStringList where = GetParam() == Backend::SQLite
                                  ? QStringList{folder}
                                  : QStringList{"--server", server.host, server.database};
    std::vector<std::unique_ptr<QProcess>> procs;
    // All three processes are started before any is waited for, so their writes overlap. Their ID
    // ranges do not: 1 to 150, 151 to 300 and 301 to 450, which rules out duplicate keys as a
    // cause of failure.
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(KOR_AUDIT_PROBE),
                 where + QStringList{QString::number(1 + i * kEach), QString::number(kEach)});
        procs.push_back(std::move(p));
    }
    for (auto &p : procs) {
        // The limit is four minutes for each process in turn, as the writers hold one another up.
        ASSERT_TRUE(p->waitForFinished(240000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    // One entry per insert gives 450. Had two writers built on the same predecessor, the count
    // could still be right, which is why the chain is verified as well.
    EXPECT_EQ(entries(), 3 * kEach);
    const AuditCheck check = verifyAuditChain(*db);
    EXPECT_TRUE(check.whole()) << check.problem.toStdString();
    EXPECT_EQ(check.entries, 3 * kEach);
}

KOR_ON_BOTH_BACKENDS(AuditTrail);

} // namespace
} // namespace kor::test
