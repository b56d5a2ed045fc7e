// The locking rules against both backends: byte locks on a lock file in a
// temporary company folder, and advisory locks in a fresh PostgreSQL
// database. Other users are real processes (lock_probe).
#include "database/locks/LockManager.h"
#include "database/locks/LockResource.h"

#include "LockProbeProcess.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <libpq-fe.h>

using namespace kor;
using kor::test::LockProbeProcess;
using kor::test::ProbeOutcome;

namespace {

// The parameter of the shared tests. It decides which manager openManager creates and which
// location the probes are given.
enum class Backend
{
    Local,
    Server
};

// GoogleTest finds PrintTo through the namespace of its argument, so this must stay beside Backend
// for failure messages to show a name.
void PrintTo(Backend backend, std::ostream *os)
{
    *os << (backend == Backend::Local ? "Local" : "Server");
}

// A set-up connection of the tests themselves, never the one under test.
class AdminConnection
{
public:
    // The default is the maintenance database, because CREATE DATABASE and DROP DATABASE have to
    // be sent from a connection to some other database.
    explicit AdminConnection(const QString &database = QStringLiteral("postgres"))
    {
        // The array below stores a pointer into these bytes, so they need a variable that lives
        // through the connect call.
        const QByteArray name = database.toUtf8();
        // libpq reads both arrays up to the null entry. Settings not listed here, such as host and
        // user, come from its environment variables and defaults.
        const char *keys[] = {"dbname", nullptr};
        const char *values[] = {name.constData(), nullptr};
        // The 0 makes libpq take dbname literally instead of expanding it as a connection string.
        // A failed connection is not reported here but by the first exec.
        m_conn = PQconnectdbParams(keys, values, 0);
    }
    // PQfinish is due even when connecting failed, since libpq still hands out an object to free.
    ~AdminConnection() { PQfinish(m_conn); }
    // A copy would finish the same connection a second time.
    AdminConnection(const AdminConnection &) = delete;
    AdminConnection &operator=(const AdminConnection &) = delete;

    // Runs one statement; the error text, empty on success.
    QString exec(const QString &sql, const QList<QByteArray> &params = {}) const
    {
        if (PQstatus(m_conn) != CONNECTION_OK) return QString::fromUtf8(PQerrorMessage(m_conn));
        // Holds pointers into the caller's byte arrays, which stay alive for the whole call.
        std::vector<const char *> values;
        for (const QByteArray &p : params)
            values.push_back(p.constData());
        // Parameters go as text with types left to the server, and are written $1, $2 in the
        // statement. This call accepts a single command, so statements cannot be chained with
        // semicolons.
        PGresult *res = PQexecParams(m_conn, sql.toUtf8().constData(), int(values.size()), nullptr,
                                     values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(res);
        QString error;
        // Statements such as CREATE DATABASE end with COMMAND_OK. A SELECT ends with TUPLES_OK
        // even when it finds no rows, so both count as success.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            error = QString::fromUtf8(PQerrorMessage(m_conn));
        // Must be read before PQclear frees the result. A failed statement or one without a result
        // set gives 0.
        m_rows = status == PGRES_TUPLES_OK ? PQntuples(res) : 0;
        PQclear(res);
        return error;
    }
    int rows() const { return m_rows; }

    // A database name cannot be sent as a $1 parameter, so it has to be quoted into the statement
    // text. The result already includes the surrounding double quotes.
    QString quoted(const QString &identifier) const
    {
        const QByteArray raw = identifier.toUtf8();
        char *q = PQescapeIdentifier(m_conn, raw.constData(), raw.size());
        const QString result = QString::fromUtf8(q);
        // The quoted text is allocated by libpq and must be freed by it, after the copy into a
        // QString.
        PQfreemem(q);
        return result;
    }

private:
    PGconn *m_conn = nullptr;
    // Mutable because exec is const yet records how many rows the last statement returned.
    mutable int m_rows = 0;
};

// The server tests share one database per run of this binary, created on
// first use and dropped when the binary ends.
QString &serverDatabase()
{
    // Empty until a server test has created the database; both setUpBackend and the final clean-up
    // read that as "none yet".
    static QString name;
    return name;
}

// An environment's TearDown runs once after all tests, whereas a fixture's would drop the database
// while later tests still need it.
class DropServerDatabase : public ::testing::Environment
{
public:
    void TearDown() override
    {
        // No server test got as far as creating a database, so there is nothing to drop and no
        // reason to connect.
        if (serverDatabase().isEmpty()) return;
        AdminConnection admin;
        // FORCE ends sessions still connected to the database; without it a single leftover
        // connection would make the drop fail.
        const QString error = admin.exec(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(admin.quoted(serverDatabase())));
        if (!error.isEmpty())
            std::cerr << "dropping the lock test database failed: " << error.toStdString() << '\n';
    }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object, so it must not be deleted here.
const auto *const dropServerDatabase = ::testing::AddGlobalTestEnvironment(new DropServerDatabase);

// GoogleTest prints std::string readably in failure messages, so QString values are converted
// before they are compared or streamed.
std::string text(const QString &s)
{
    return s.toStdString();
}

} // namespace

namespace kor {
// Placed in kor because that is the namespace of LockStatus, where GoogleTest looks for it. A
// status other than the first two prints as Failed.
void PrintTo(LockStatus status, std::ostream *os)
{
    *os << (status == LockStatus::Granted ? "Granted" : status == LockStatus::Refused ? "Refused" : "Failed");
}
} // namespace kor

namespace {

// A macro rather than a function, because ASSERT_TRUE returns from the function it stands in and
// must end the calling test. It takes single words or one finished QStringList, and do/while makes
// it a single statement.
#define ASSERT_PROBE_HOLDS(probe, ...)                                                                       \
    do {                                                                                                     \
        QString problem_;                                                                                    \
        ASSERT_TRUE((probe).hold(QStringList{__VA_ARGS__}, &problem_)) << text(problem_);                    \
    } while (0)

// Not derived from ::testing::Test, so that it can be combined with either the parameterised or
// the plain GoogleTest base without inheriting Test twice.
class LockFixture
{
protected:
    // Sets m_location and m_locks for the backend; the caller asserts no
    // fatal failure and may be skipped when no server runs.
    void setUpBackend(Backend backend)
    {
        if (backend == Backend::Server) {
            KOR_REQUIRE_POSTGRES();
            // The first server test creates the database and later ones reuse it. Locks left in it
            // by one test could therefore disturb the next.
            if (serverDatabase().isEmpty()) {
                const QString name = kor::test::uniqueDatabaseName(QStringLiteral("kor_locks"));
                AdminConnection admin;
                const QString error =
                    admin.exec(QStringLiteral("CREATE DATABASE %1").arg(admin.quoted(name)));
                ASSERT_TRUE(error.isEmpty()) << text(error);
                // Recorded only after CREATE succeeded, as the assertion above returns first.
                // After a failure the next test tries again, and the clean-up has no false name to
                // drop.
                serverDatabase() = name;
            }
            // The same place in two forms: m_server for managers in this process, m_location as
            // the words handed to a probe. They must agree, or the two sides would never meet on a
            // lock.
            m_server = {kor::test::postgresHost(), serverDatabase()};
            m_location = {QStringLiteral("server"), m_server.host, m_server.database};
        } else {
            ASSERT_TRUE(m_dir.isValid());
            m_location = {QStringLiteral("local"), m_dir.path()};
        }
        // Must be set before openManager, which chooses the backend by it.
        m_backend = backend;
        m_locks = openManager();
        ASSERT_TRUE(m_locks);
    }

    std::unique_ptr<LockManager> openManager()
    {
        // On failure this records the error text and returns null. The caller has to check the
        // pointer, as setUpBackend does.
        QString error;
        auto locks = m_backend == Backend::Server ? LockManager::forServer(m_server, &error)
                                                  : LockManager::forFolder(m_dir.path(), &error);
        EXPECT_TRUE(locks) << text(error);
        return locks;
    }

    Backend m_backend = Backend::Local;
    // Declared before m_locks, so it is destroyed after it: the manager lets go of the lock file
    // before the folder is deleted.
    QTemporaryDir m_dir;
    ServerLocation m_server;
    QStringList m_location;
    std::unique_ptr<LockManager> m_locks;
};

class LockManagerTest : public LockFixture, public ::testing::TestWithParam<Backend>
{
protected:
    // An ASSERT inside setUpBackend leaves only that function. The wrapper makes the failure end
    // SetUp too, and GoogleTest then does not run the test body.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(setUpBackend(GetParam())); }
};

// Bounds for a refusal under the standard wait. The lower one proves that the request kept trying
// instead of giving up at once; the upper one leaves room for a slow machine but catches a wait
// that does not end.
constexpr qint64 minimumWaitMs = 1300;
constexpr qint64 generousWaitMs = 6000;

TEST_P(LockManagerTest, RecordHeldByAnotherProcessIsRefusedAfterTheStandardWait)
{
    // The probe is started on the same location as m_locks, so the two processes compete for the
    // same locks.
    LockProbeProcess other(m_location);
    ASSERT_PROBE_HOLDS(other, "record", "3", "K1");
    const LockOwnerId me = m_locks->newOwner();

    QElapsedTimer timer;
    timer.start();
    // No retry policy is passed, so the default wait applies, and the time measured around this
    // call must fall between the two bounds.
    const LockResult refused = m_locks->lockRecord(me, 3, "K1");
    const qint64 waited = timer.elapsed();
    EXPECT_EQ(refused.status, LockStatus::Refused) << text(refused.message);
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_GE(waited, minimumWaitMs);
    EXPECT_LT(waited, generousWaitMs);
    std::cout << "[ measured ] refusal after " << waited << " ms\n";

    // Other records of the table, and the same key in another table, are free.
    EXPECT_TRUE(m_locks->lockRecord(me, 3, "K2", RetryPolicy::once()).granted());
    EXPECT_TRUE(m_locks->lockRecord(me, 4, "K1", RetryPolicy::once()).granted());

    // And the other way round: the probe waits for ours just as long.
    const ProbeOutcome theirs = other.tryLock({"record", "3", "K2"});
    EXPECT_EQ(text(theirs.status), "refused");
    EXPECT_GE(theirs.elapsedMs, minimumWaitMs);
    EXPECT_LT(theirs.elapsedMs, generousWaitMs);
}

TEST_P(LockManagerTest, RecordLocksAndTableLocksExcludeEachOtherBetweenProcesses)
{
    LockProbeProcess editor(m_location);
    ASSERT_PROBE_HOLDS(editor, "record", "3", "K");
    const LockOwnerId me = m_locks->newOwner();
    // One record held elsewhere is enough to keep a lock off the whole table. Table 4 has no such
    // holder and stays locked by us for the next checks.
    EXPECT_EQ(m_locks->lockTable(me, 3, RetryPolicy::once()).status, LockStatus::Refused);
    EXPECT_TRUE(m_locks->lockTable(me, 4, RetryPolicy::once()).granted());

    // Our table lock keeps the probe's edits and stores out of table 4 only.
    EXPECT_EQ(text(editor.tryLock({"record", "4", "X"}, true).status), "refused");
    EXPECT_EQ(text(editor.tryLock({"store", "4"}, true).status), "refused");
    // Also shows that our refused attempt on table 3 left nothing behind that would keep the
    // editor out.
    EXPECT_EQ(text(editor.tryLock({"record", "3", "Y"}).status), "granted");

    LockProbeProcess poster(m_location);
    // Now the roles are reversed: the probe's table lock must turn away all three kinds of request
    // for table 6, while table 7 stays open to us.
    ASSERT_PROBE_HOLDS(poster, "table", "6");
    EXPECT_EQ(m_locks->lockRecord(me, 6, "K", RetryPolicy::once()).status, LockStatus::Refused);
    EXPECT_EQ(m_locks->lockTableForStore(me, 6, RetryPolicy::once()).status, LockStatus::Refused);
    EXPECT_EQ(m_locks->lockTable(me, 6, RetryPolicy::once()).status, LockStatus::Refused);
    EXPECT_TRUE(m_locks->lockRecord(me, 7, "K", RetryPolicy::once()).granted());
}

TEST_P(LockManagerTest, ExclusiveOpensAndSharedOpensExcludeEachOtherBetweenProcesses)
{
    const LockOwnerId me = m_locks->newOwner();
    {
        // The braces end each probe process, and with it its locks, before the next block begins.
        LockProbeProcess user(m_location);
        ASSERT_PROBE_HOLDS(user, "company", "shared");
        EXPECT_EQ(m_locks->openCompany(me, LockMode::Exclusive).status, LockStatus::Refused);
        EXPECT_TRUE(m_locks->openCompany(me, LockMode::Shared).granted());
        // Our shared open has to go first, since it would keep out the exclusive open that the
        // next probe asks for.
        m_locks->closeCompany(me);
    }
    {
        LockProbeProcess backup(m_location);
        ASSERT_PROBE_HOLDS(backup, "company", "exclusive");
        const LockResult refused = m_locks->openCompany(me, LockMode::Shared);
        EXPECT_EQ(refused.status, LockStatus::Refused);
        EXPECT_TRUE(refused.message.contains(QStringLiteral("exclusive"))) << text(refused.message);
    }
    // Tables the same way, independently of each other.
    ASSERT_TRUE(m_locks->openTable(me, 2, LockMode::Shared).granted());
    LockProbeProcess allocator(m_location);
    EXPECT_EQ(text(allocator.tryLock({"open-table", "2", "exclusive"}, true).status), "refused");
    EXPECT_EQ(text(allocator.tryLock({"open-table", "2", "shared"}).status), "granted");
    // Our shared open covers table 2 only, so even an exclusive open of table 5 passes.
    EXPECT_EQ(text(allocator.tryLock({"open-table", "5", "exclusive"}).status), "granted");
    m_locks->closeTable(me, 2);
    // The same request was refused a moment ago; closing table 2 is the only thing that changed in
    // between.
    EXPECT_EQ(text(allocator.tryLock({"open-table", "2", "exclusive"}).status), "granted");
}

TEST_P(LockManagerTest, LocksOfAKilledProcessAreFreedAtOnce)
{
    const LockOwnerId me = m_locks->newOwner();
    const struct
    {
        // The words the probe is told to hold, paired with a request of ours that conflicts with
        // them.
        QStringList held;
        std::function<LockResult()> mine;
    } cases[] = {
        {{"record", "3", "K"}, [&] { return m_locks->lockRecord(me, 3, "K", RetryPolicy::once()); }},
        {{"table", "4"}, [&] { return m_locks->lockTable(me, 4, RetryPolicy::once()); }},
        {{"company", "exclusive"},
         [&] { return m_locks->openCompany(me, LockMode::Exclusive, RetryPolicy::once()); }},
    };
    // What is won in one case stays with the same owner. The cases use table 3, table 4 and the
    // company, so they do not get in each other's way.
    for (const auto &c : cases) {
        SCOPED_TRACE(text(c.held.join(QLatin1Char(' '))));
        LockProbeProcess holder(m_location);
        ASSERT_PROBE_HOLDS(holder, c.held);
        // Without this refusal first, success after the kill would prove nothing, because the lock
        // might never have been held.
        ASSERT_EQ(c.mine().status, LockStatus::Refused);

        QElapsedTimer timer;
        timer.start();
        holder.killHolder();
        LockResult result = c.mine();
        // Each attempt tries once, so this loop does the waiting, for at most 5000 ms. It repeats
        // on Refused only; a Failed result ends it at once and is reported below.
        while (result.status == LockStatus::Refused && timer.elapsed() < 5000)
            result = c.mine();
        EXPECT_TRUE(result.granted()) << text(result.message);
        std::cout << "[ measured ] " << text(c.held.join(QLatin1Char(' '))) << " free "
                  << timer.nsecsElapsed() / 1000 << " us after SIGKILL (incl. reaping)\n";
    }
}

TEST_P(LockManagerTest, TwoOwnersInOneProcessConflictLikeTwoProcesses)
{
    using Take = std::function<LockResult(LockManager &, LockOwnerId)>;
    // Many cases below expect a refusal, and a single try keeps each of them from costing the full
    // standard wait.
    const auto once = RetryPolicy::once();
    const Take record = [&](LockManager &l, LockOwnerId o) { return l.lockRecord(o, 3, "K", once); };
    const Take otherRecord = [&](LockManager &l, LockOwnerId o) { return l.lockRecord(o, 3, "L", once); };
    const Take table = [&](LockManager &l, LockOwnerId o) { return l.lockTable(o, 3, once); };
    const Take otherTable = [&](LockManager &l, LockOwnerId o) { return l.lockTable(o, 4, once); };
    const Take store = [&](LockManager &l, LockOwnerId o) { return l.lockTableForStore(o, 3, once); };
    const auto company = [&](LockMode m) {
        // Captures by value because the mode is a parameter that is gone by the time the returned
        // function runs.
        return Take([=](LockManager &l, LockOwnerId o) { return l.openCompany(o, m, once); });
    };
    const auto tableOpen = [&](LockMode m) {
        return Take([=](LockManager &l, LockOwnerId o) { return l.openTable(o, 8, m, once); });
    };
    const auto S = LockMode::Shared;
    const auto X = LockMode::Exclusive;

    const struct
    {
        const char *name;
        Take first, second;
        // The two expected results differ wherever the requests conflict: another owner is
        // refused, while an owner never stands in its own way.
        LockStatus otherOwner; // the second by another owner
        LockStatus sameOwner;  // the second by the first's owner
    } cases[] = {
        {"record / same record", record, record, LockStatus::Refused, LockStatus::Granted},
        {"record / other record", record, otherRecord, LockStatus::Granted, LockStatus::Granted},
        {"record / table lock", record, table, LockStatus::Refused, LockStatus::Granted},
        {"record / other table's lock", record, otherTable, LockStatus::Granted, LockStatus::Granted},
        {"table lock / record", table, record, LockStatus::Refused, LockStatus::Granted},
        {"table lock / store", table, store, LockStatus::Refused, LockStatus::Granted},
        {"store / table lock", store, table, LockStatus::Refused, LockStatus::Granted},
        {"company shared / shared", company(S), company(S), LockStatus::Granted, LockStatus::Granted},
        {"company shared / exclusive", company(S), company(X), LockStatus::Refused, LockStatus::Granted},
        {"company exclusive / shared", company(X), company(S), LockStatus::Refused, LockStatus::Granted},
        {"table open shared / exclusive", tableOpen(S), tableOpen(X), LockStatus::Refused,
         LockStatus::Granted},
        {"table open exclusive / shared", tableOpen(X), tableOpen(S), LockStatus::Refused,
         LockStatus::Granted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // New owners for each case, so nothing taken under an earlier owner can influence the
        // result.
        const LockOwnerId a = m_locks->newOwner();
        const LockOwnerId b = m_locks->newOwner();
        ASSERT_TRUE(c.first(*m_locks, a).granted());
        const LockResult byOther = c.second(*m_locks, b);
        EXPECT_EQ(byOther.status, c.otherOwner) << text(byOther.message);
        // If b was granted its lock it must give it up before a tries. In "record / other record",
        // b has just taken L, and a would otherwise be refused the same L.
        m_locks->releaseOwner(b);
        // For the pairs of shared and exclusive, this is one owner changing its own mode, which
        // must be granted as nobody else is in the way.
        EXPECT_EQ(c.second(*m_locks, a).status, c.sameOwner);
        // Once the first owner is gone, nothing of it stands in the way.
        m_locks->releaseOwner(a);
        EXPECT_TRUE(c.second(*m_locks, b).granted());
        // The manager is shared by all cases, so the lock just granted must not reach the next
        // one.
        m_locks->releaseOwner(b);
    }
}

TEST_P(LockManagerTest, TheProcessKeepsALockUntilItsLastOwnerLetsGo)
{
    LockProbeProcess poster(m_location);
    const LockOwnerId a = m_locks->newOwner();
    const LockOwnerId b = m_locks->newOwner();
    // Three holds on table 3 by two owners of one process. To the probe they are one user, and the
    // table must stay closed to it until the last hold is gone.
    ASSERT_TRUE(m_locks->lockRecord(a, 3, "A").granted());
    ASSERT_TRUE(m_locks->lockRecord(b, 3, "B").granted());
    ASSERT_TRUE(m_locks->lockTableForStore(b, 3).granted());

    // Owner a takes its record A with it, but record B and the store, both held by b, remain.
    m_locks->releaseOwner(a);
    EXPECT_EQ(text(poster.tryLock({"table", "3"}, true).status), "refused");
    m_locks->unlockRecord(b, 3, "B");
    EXPECT_EQ(text(poster.tryLock({"table", "3"}, true).status), "refused")
        << "the store still holds the table";
    // The last of the three holds. From here on the process has nothing left in table 3.
    m_locks->unlockTableForStore(b, 3);
    EXPECT_EQ(text(poster.tryLock({"table", "3"}).status), "granted");
    EXPECT_EQ(text(poster.tryLock({"record", "3", "A"}).status), "granted");
}

TEST_P(LockManagerTest, AFailedConversionToExclusiveKeepsTheSharedOpen)
{
    const LockOwnerId me = m_locks->newOwner();
    ASSERT_TRUE(m_locks->openCompany(me, LockMode::Shared).granted());
    auto user = std::make_unique<LockProbeProcess>(m_location);
    ASSERT_PROBE_HOLDS(*user, "company", "shared");
    // The probe's shared open blocks the change to exclusive. What matters next is whether the
    // shared open we already had survived the attempt.
    EXPECT_EQ(m_locks->openCompany(me, LockMode::Exclusive).status, LockStatus::Refused);

    user.reset(); // killed: now only our shared open stands
    // Tried for the whole standard wait, so that the killed probe's session,
    // which a server may end a moment later, cannot be what refuses it.
    LockProbeProcess other(m_location);
    // With the first probe gone, only our own shared open can refuse this, so the failed
    // conversion did not drop it.
    EXPECT_EQ(text(other.tryLock({"company", "exclusive"}).status), "refused");
    EXPECT_EQ(text(other.tryLock({"company", "shared"}).status), "granted");

    // The conversion succeeds later (the probe's session may take a moment
    // to end on the server); closing it returns to the shared open.
    ASSERT_TRUE(m_locks->openCompany(me, LockMode::Exclusive, RetryPolicy::standard()).granted());
    EXPECT_EQ(text(other.tryLock({"company", "shared"}, true).status), "refused");
    m_locks->closeCompany(me);
    EXPECT_EQ(text(other.tryLock({"company", "shared"}).status), "granted");
    // Shared granted and exclusive refused together show that exactly a shared open is left:
    // neither the exclusive one nor nothing.
    EXPECT_EQ(text(other.tryLock({"company", "exclusive"}, true).status), "refused");
    // Two opens were granted, so two closes are needed. This one ends the original shared open and
    // leaves the company free.
    m_locks->closeCompany(me);
    EXPECT_EQ(text(other.tryLock({"company", "exclusive"}).status), "granted");
}

TEST_P(LockManagerTest, ARefusedRecordLeavesNoTableWriteLockBehind)
{
    const LockOwnerId me = m_locks->newOwner();
    {
        LockProbeProcess editor(m_location);
        ASSERT_PROBE_HOLDS(editor, "record", "3", "K");
        // Locking a record also involves the table, since it keeps table locks out. When the
        // record is refused, that table part must be given back as well.
        ASSERT_EQ(m_locks->lockRecord(me, 3, "K", RetryPolicy::once()).status, LockStatus::Refused);
    }
    LockProbeProcess poster(m_location);
    // The editor ended with its block, so a refusal here could come only from a remainder of our
    // own failed attempt.
    EXPECT_EQ(text(poster.tryLock({"table", "3"}).status), "granted");

    // The same inside the process.
    const LockOwnerId editor = m_locks->newOwner();
    ASSERT_TRUE(m_locks->lockRecord(editor, 5, "K").granted());
    ASSERT_EQ(m_locks->lockRecord(me, 5, "K", RetryPolicy::once()).status, LockStatus::Refused);
    m_locks->releaseOwner(editor);
    // A third owner is needed: anything left behind by me would not block me, and the test would
    // pass without showing it.
    EXPECT_TRUE(m_locks->lockTable(m_locks->newOwner(), 5, RetryPolicy::once()).granted());
}

TEST_P(LockManagerTest, InvalidTableNumbersFailWithoutLocking)
{
    const LockOwnerId me = m_locks->newOwner();
    // One value just below zero and one just past maxLockTable, the nearest numbers outside each
    // end.
    for (int table : {-1, maxLockTable + 1}) {
        const LockResult r = m_locks->lockRecord(me, table, "K", RetryPolicy::once());
        // Failed, not Refused: no other user is in the way, the request itself cannot be carried
        // out.
        EXPECT_EQ(r.status, LockStatus::Failed);
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_EQ(m_locks->lockTable(me, table, RetryPolicy::once()).status, LockStatus::Failed);
    }
}

// The function supplies the suffix of the test names, so reports show Local or Server instead of 0
// or 1.
INSTANTIATE_TEST_SUITE_P(Backends, LockManagerTest, ::testing::Values(Backend::Local, Backend::Server),
                         [](const auto &info) { return info.param == Backend::Local ? "Local" : "Server"; });

class LocalLockTest : public LockFixture, public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(setUpBackend(Backend::Local)); }
};

TEST_F(LocalLockTest, TheLockFileIsCreatedAndNeverWritten)
{
    const LockOwnerId me = m_locks->newOwner();
    ASSERT_TRUE(m_locks->openCompany(me, LockMode::Shared).granted());
    ASSERT_TRUE(m_locks->lockRecord(me, 3, "K").granted());
    const QFileInfo file(m_dir.filePath(QStringLiteral("company.LCK")));
    EXPECT_TRUE(file.exists());
    // Byte locks may cover positions beyond the end of a file, so the file needs no content even
    // while locks are held.
    EXPECT_EQ(file.size(), 0);
}

TEST_F(LocalLockTest, AMissingFolderIsAClearError)
{
    QString error;
    const QString missing = m_dir.filePath(QStringLiteral("no/such/folder"));
    // The manager comes back as a null pointer with the reason in error, which must name the lock
    // file that could not be opened.
    EXPECT_FALSE(LockManager::forFolder(missing, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("company.LCK"))) << text(error);
}

class ServerLockTest : public LockFixture, public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(setUpBackend(Backend::Server)); }
};

// The locks go with a lost lock connection. The next request connects again
// and takes back everything the process holds, all of it or nothing: while
// another user holds one of them, every request fails and names the loss;
// once it is free the locks are the process's again.
TEST_F(ServerLockTest, LocksLostWithTheConnectionAreTakenBackWholeOrNotAtAll)
{
    // Two locks in different tables, so that a partial recovery, J without K, can be told apart
    // from none at all.
    const LockOwnerId me = m_locks->newOwner();
    ASSERT_TRUE(m_locks->lockRecord(me, 2, "J").granted());
    ASSERT_TRUE(m_locks->lockRecord(me, 3, "K").granted());

    AdminConnection admin;
    const QList<QByteArray> db{serverDatabase().toUtf8()};
    // Ends the sessions that carry the lock connection's application name, in this test's database
    // only. The admin connection sits in another database and survives.
    ASSERT_EQ(text(admin.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                             "WHERE datname = $1 AND application_name = 'kor-locks'"),
                              db)),
              "");
    // pg_terminate_backend only signals a backend, which ends a little later. This polls until
    // none is listed, up to 500 times with 10 ms between, about five seconds.
    for (int i = 0; i < 500; ++i) {
        admin.exec(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE datname = $1 AND application_name = "
                                  "'kor-locks'"),
                   db);
        if (admin.rows() == 0) break;
        QThread::msleep(10);
    }

    QString error;
    // Plays the other user from inside this process: advisory locks belong to a server session,
    // and this manager has its own. It is opened after the sessions were ended so that it is not
    // ended with them.
    const auto other = LockManager::forServer({kor::test::postgresHost(), serverDatabase()}, &error);
    ASSERT_TRUE(other) << text(error);
    const LockOwnerId them = other->newOwner();
    ASSERT_TRUE(
        other->lockRecord(them, 3, "K", RetryPolicy::once()).granted()); // K is free while we are gone

    // L is free, yet the request must be refused, because the reconnect cannot take back K.
    // Granting L would hide that a lock the process relies on has been lost.
    const LockResult lost = m_locks->lockRecord(me, 4, "L");
    EXPECT_EQ(lost.status, LockStatus::Refused);
    EXPECT_TRUE(lost.message.contains(QStringLiteral("another user has taken"))) << text(lost.message);
    // Failed at once, not after the retries, and stays failed while K is theirs.
    EXPECT_EQ(m_locks->openTable(me, 5, LockMode::Shared, RetryPolicy::once()).status, LockStatus::Refused);
    // Nothing half taken back. A lock given up with a dropped connection is
    // freed when the server has ended that backend, a moment later: the
    // standard wait covers that moment.
    EXPECT_TRUE(other->lockRecord(them, 2, "J", RetryPolicy::standard()).granted());
    // J and K must both be free again before the next request, since one of them missing would
    // make the whole recovery fail once more.
    other->unlockRecord(them, 2, "J");

    other->unlockRecord(them, 3, "K");
    EXPECT_TRUE(m_locks->lockRecord(me, 4, "L").granted());
    // This and the next line show that granting L brought K and J back too, although neither was
    // asked for again.
    EXPECT_EQ(other->lockRecord(them, 3, "K", RetryPolicy::once()).status, LockStatus::Refused);
    EXPECT_EQ(other->lockRecord(them, 2, "J", RetryPolicy::once()).status, LockStatus::Refused);
    m_locks->releaseOwner(me);
    EXPECT_TRUE(other->lockRecord(them, 3, "K", RetryPolicy::once()).granted());
}

TEST_F(ServerLockTest, ABadDatabaseNameIsAClearErrorAndNeverAConnectionString)
{
    // The first name is a database that does not exist. The second would connect to postgres if it
    // were parsed as a connection string, so success there would mean the name was not taken
    // literally.
    for (const QString &name : {QStringLiteral("kor_no_such_company"), QStringLiteral("dbname=postgres")}) {
        SCOPED_TRACE(text(name));
        QString error;
        EXPECT_FALSE(LockManager::forServer({kor::test::postgresHost(), name}, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
