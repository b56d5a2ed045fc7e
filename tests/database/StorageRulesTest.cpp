// The storage rules every window relies on, on both engines: required
// fields, cut strings, unique indexes where empty equals empty, case rules,
// autoinc numbers, table names in any case, transactions.
#include "CompanyFixture.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace kor::test {
namespace {

using StorageRules = CompanyFixture;

// Builds the record in memory only; nothing reaches the database until a test passes it to insert.
// Fields other than these four stay as the layout leaves them.
Record account(int id, const QString &number, const QString &name, int type = 1)
{
    Record r(Database::layout(u"GLAccnt"));
    r.setValue(u"GLAccountID", id);
    r.setValue(u"GLAccount", number);
    r.setValue(u"AccountName", name);
    r.setValue(u"AccountType", type);
    return r;
}

// The error a store fails with, or kStored when it succeeds.
std::optional<DbErrorKind> errorOf(const std::function<void()> &store, QString *message = nullptr)
{
    // Only DbError is turned into a result. Any other exception passes through and fails the test
    // that called this, so it cannot be mistaken for a storage refusal.
    try {
        store();
    } catch (const DbError &e) {
        // Filled on failure only: after a successful store the caller's string keeps whatever it
        // held before.
        if (message) *message = e.message();
        return e.kind();
    }
    return std::nullopt;
}

// An empty optional, the same value errorOf returns at its end, so comparing with it means that
// the store raised no DbError.
constexpr std::optional<DbErrorKind> kStored;

TEST_P(StorageRules, RequiredFieldIsRefusedNamingFieldAndTable)
{
    // The null name is the one thing wrong with this record. The number is given, so the refusal
    // must come from AccountName.
    Record r = account(1, QStringLiteral("1000"), QString());
    QString message;
    EXPECT_EQ(errorOf([&] { db->insert(r); }, &message), DbErrorKind::RequiredField);
    EXPECT_TRUE(message.contains(QLatin1String("AccountName")) && message.contains(QLatin1String("GLAccnt")))
        << message.toStdString();
    // The refusal must also leave no row behind, not just raise an error.
    EXPECT_EQ(db->recordCount(u"GLAccnt"), 0);
}

TEST_P(StorageRules, StringsAreCutToTheirLengthAndEmptyTextIsEmpty)
{
    // Fourteen characters go into a field that keeps ten: 12345678901234 must come back as
    // 1234567890. The check reads the row again, so it sees what the database holds.
    Record r = account(1, QStringLiteral("12345678901234"), QStringLiteral("Cash"));
    r.setValue(u"Notes", QString(5000, u'n'));
    db->insert(r);
    const auto stored = db->findByKey(u"GLAccnt", {1});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text(u"GLAccount"), QStringLiteral("1234567890"));
    EXPECT_EQ(stored->text(u"Notes").size(), 5000); // memo: any length

    Record co(Database::layout(u"Company"));
    co.setValue(u"CompanyNo", 1);
    co.setValue(u"CompanyName", QString());
    db->insert(co);
    // Insert accepts this missing name, unlike AccountName above, and the field reads back as
    // null.
    EXPECT_TRUE(db->findByKey(u"Company", {1})->isNull(u"CompanyName"));
}

TEST_P(StorageRules, UniqueIndexesTreatEmptyAsEqualToEmpty)
{
    // Year, account and budget mark are fixed, so two records from here can differ only in the
    // sub-account parts. An empty argument leaves its field unset rather than storing 0.
    auto actual = [](std::optional<int> sub1, std::optional<int> sub2) {
        Record r(Database::layout(u"GLActual"));
        r.setValue(u"GLAccountID", 7);
        r.setValue(u"GLYear", 2004);
        r.setValue(u"ActualBudget", QStringLiteral("A"));
        if (sub1) r.setValue(u"SubAccount1ID", *sub1);
        if (sub2) r.setValue(u"SubAccount2ID", *sub2);
        return r;
    };
    db->insert(actual({}, {}));
    QString message;
    // A plain SQL unique index treats two nulls as different and would let this second row in. The
    // storage rule counts empty as equal to empty, so it must be refused.
    EXPECT_EQ(errorOf([&] { db->insert(actual({}, {})); }, &message), DbErrorKind::DuplicateKey);
    EXPECT_TRUE(message.contains(QLatin1String("GLActual"))) << message.toStdString();
    // Differing only by one empty sub-account part: both accepted.
    EXPECT_EQ(errorOf([&] { db->insert(actual(3, {})); }), kStored);
    EXPECT_EQ(errorOf([&] { db->insert(actual({}, 3)); }), kStored);
    // Here 3 equals 3 and empty equals empty, so the row repeats the one stored two steps earlier.
    EXPECT_EQ(errorOf([&] { db->insert(actual(3, {})); }), DbErrorKind::DuplicateKey);
    // The rows that remain are (empty, empty), (3, empty) and (empty, 3); the two refused inserts
    // added nothing.
    EXPECT_EQ(db->recordCount(u"GLActual"), 3);
}

TEST_P(StorageRules, CaseRulesOfAccountNumbersAndNames)
{
    // The row the later ones are measured against. Each of them clashes with it in at most one
    // field, so a refusal can have only one cause.
    db->insert(account(1, QStringLiteral("a1"), QStringLiteral("Cash")));
    // Numbers compare exactly: A1 is another number.
    EXPECT_EQ(errorOf([&] { db->insert(account(2, QStringLiteral("A1"), QStringLiteral("Bank"))); }),
              kStored);
    // Names compare ignoring case; the error names the index.
    QString message;
    EXPECT_EQ(
        errorOf([&] { db->insert(account(3, QStringLiteral("B2"), QStringLiteral("CASH"))); }, &message),
        DbErrorKind::DuplicateKey);
    EXPECT_TRUE(message.contains(QLatin1String("AccountName1"))) << message.toStdString();
    // Number and name are both new here; the repeated id 1 alone causes the refusal.
    EXPECT_EQ(errorOf([&] { db->insert(account(1, QStringLiteral("C3"), QStringLiteral("Other"))); }),
              DbErrorKind::DuplicateKey);
}

// One folding rule for every letter on both engines, not ASCII alone, and
// names that differ in more than case stay apart.
TEST_P(StorageRules, NamesIgnoreCaseForEveryLetter)
{
    db->insert(account(1, QStringLiteral("1"), QStringLiteral("Café")));
    db->insert(account(2, QStringLiteral("2"), QStringLiteral("Ölmühle Ærø")));
    const struct
    {
        // Plain bytes taken as UTF-8 by fromUtf8 below, so this source must stay saved as UTF-8 or
        // the accented cases lose their meaning.
        const char *name;
        std::optional<DbErrorKind> result;
    } cases[] = {{"CAFÉ", DbErrorKind::DuplicateKey},
                 {"café", DbErrorKind::DuplicateKey},
                 {"ÖLMÜHLE ÆRØ", DbErrorKind::DuplicateKey},
                 {"Cafe", kStored},
                 {"Cafés", kStored}};
    // Ids run from 11 to 15 and double as account numbers, clear of the stored 1 and 2. Only the
    // name is left to collide.
    int id = 10;
    for (const auto &c : cases) {
        ++id;
        EXPECT_EQ(errorOf([&] { db->insert(account(id, QString::number(id), QString::fromUtf8(c.name))); }),
                  c.result)
            << c.name;
    }
    // Reading by the folded index finds the stored spelling.
    const auto found = db->locate(u"GLAccnt", {"AccountName"}, {QStringLiteral("CAFÉ")}, Match::IgnoreCase);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->text(u"AccountName"), QStringLiteral("Café"));
}

// A company made before names ignored case for every letter has name
// indexes that fold A-Z only. Opening it rebuilds them; names stored
// meanwhile that collide under the new rule are kept, with the old index,
// and the check names them until one is renamed.
TEST_P(StorageRules, OpeningAnOlderCompanyRebuildsItsAsciiOnlyNameIndexes)
{
    const TableLayout &t = Database::layout(u"GLAccnt");
    const IndexDef &ix = *std::find_if(t.indexes.begin(), t.indexes.end(),
                                       [](const IndexDef &i) { return i.name == "AccountName1"; });
    // The index as the earlier program built it.
    const auto run = [&](const QString &sql) {
        // The statement goes straight to the connection, because the test needs an index that the
        // current rules would not build.
        QSqlQuery q(db->connection());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    };
    run(QStringLiteral("DROP INDEX %1").arg(db->dialect().indexName(t, ix)));
    // The index may have a companion that covers empty values. IF EXISTS lets this pass where
    // there is none.
    run(QStringLiteral("DROP INDEX IF EXISTS %1").arg(db->dialect().emptyIndexName(t, ix)));
    // Group 1 is the folded expression: (lower(x COLLATE "und-x-icu") COLLATE "C") turns into
    // lower(x). The outer parentheses belong to the match and go with it.
    static const QRegularExpression pgFolded(
        QStringLiteral(R"(\(lower\((.*?) COLLATE "und-x-icu"\) COLLATE "C"\))"));
    // Each statement is copied, since replace changes it in place. Both replacements run on both
    // engines; one that finds nothing leaves the text as it is.
    for (QString sql : db->dialect().createIndex(t, ix))
        run(sql.replace(QStringLiteral("KOR_NOCASE"), QStringLiteral("NOCASE"))
                .replace(pgFolded, QStringLiteral("lower(\\1)")));
    db->insert(account(1, QStringLiteral("1"), QStringLiteral("Café")));
    db->insert(account(2, QStringLiteral("2"), QStringLiteral("CAFÉ"))); // the old rule lets it in
    db->insert(account(3, QStringLiteral("3"), QStringLiteral("Ölmühle")));
    // The collision must show before the reopening; otherwise the two problems expected afterwards
    // would prove little.
    ASSERT_FALSE(db->caseFoldingProblems().isEmpty());

    // The old database object must be gone before the new one opens. Assigning openAgain()
    // directly would open the second while the first is still connected.
    db.reset();
    db = openAgain();
    const QStringList problems = db->caseFoldingProblems();
    // One line for the index that could not be rebuilt and one for the pair of names that stopped
    // it.
    ASSERT_EQ(problems.size(), 2) << problems.join(u'\n').toStdString();
    EXPECT_EQ(problems[0],
              "Index AccountName1 of table GLAccnt still ignores case for the letters A-Z only.");
    EXPECT_TRUE(problems[1].contains(QStringLiteral("'Café'")) &&
                problems[1].contains(QStringLiteral("'CAFÉ'")))
        << problems[1].toStdString();
    EXPECT_EQ(db->recordCount(u"GLAccnt"), 3);

    // Account 2 holds CAFÉ. Renaming it to Tea leaves Café without a rival, which is what the next
    // opening needs to rebuild the index.
    const Record stored = *db->findByKey(u"GLAccnt", {2});
    db->update(stored, account(2, QStringLiteral("2"), QStringLiteral("Tea")));
    db.reset();
    db = openAgain();
    EXPECT_TRUE(db->caseFoldingProblems().isEmpty());
    // An index that folds A-Z only would see Ö and ö as different and accept this name. The
    // refusal therefore shows that the new index is in force.
    EXPECT_EQ(errorOf([&] { db->insert(account(4, QStringLiteral("4"), QStringLiteral("ÖLMÜHLE"))); }),
              DbErrorKind::DuplicateKey);
    EXPECT_EQ(db->recordCount(u"GLAccnt"), 3);
}

TEST_P(StorageRules, JVNumbersAreUniqueWithinAPeriod)
{
    // Callers pass a new JVID each time, so a refusal can come only from year, period and number
    // taken together.
    auto jv = [](int id, int year, int period, int number) {
        return make(u"JV", {{"JVID", id}, {"GLYear", year}, {"GLPeriod", period}, {"JVNumber", number}});
    };
    db->insert(jv(1, 2004, 3, 1001));
    EXPECT_EQ(errorOf([&] { db->insert(jv(2, 2004, 4, 1001)); }), kStored);
    EXPECT_EQ(errorOf([&] { db->insert(jv(3, 2005, 3, 1001)); }), kStored);
    // Year 2004, period 3 and number 1001 repeat the first record. The two before it changed the
    // period or the year and were accepted.
    EXPECT_EQ(errorOf([&] { db->insert(jv(4, 2004, 3, 1001)); }), DbErrorKind::DuplicateKey);
}

TEST_P(StorageRules, AutoincNumbersAreNeverReused)
{
    struct Case
    {
        const char *table;
        const char *field;
        std::function<Record()> make;
    };
    // Declared before the cases because one of their functions holds a reference to it and counts
    // it up.
    int n = 0;
    const std::vector<Case> cases{
        {"GLHist", "GLHistID",
         [] {
             return make(u"GLHist", {{"GLAccountID", 1},
                                     {"GLYear", 2004},
                                     {"GLPeriod", 1},
                                     {"Source", "GL"},
                                     {"JVNumber", 1},
                                     {"TransDate", QDate(2004, 1, 1)},
                                     {"Amount", 0}});
         }},
        {"FStmtLTo", "SeqEntered",
         [&n] {
             // Gives the three records TotalLineSeq 1, 2 and 3, so they are not copies of each
             // other.
             return make(u"FStmtLTo", {{"StmtID", 1}, {"Seq", 1}, {"TotalLineSeq", ++n}});
         }},
        {"VContact", "ContactID",
         [] {
             return make(u"VContact", {{"VendorID", 1}});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString field = QString::fromLatin1(c.field);
        // The record is made without its autoinc field; the number is read from the record that
        // insert returns.
        Record first = db->insert(c.make());
        Record second = db->insert(c.make());
        EXPECT_EQ(first.integer(field), 1);
        EXPECT_EQ(second.integer(field), 2);
        // With both rows gone the table is empty, and numbering by highest value plus one would
        // start again at 1. Getting 3 requires a count that outlives the rows.
        db->remove(second);
        db->remove(first);
        Record third = db->insert(c.make());
        EXPECT_EQ(third.integer(field), 3);
    }
}

TEST_P(StorageRules, TableNamesAreCaseInsensitive)
{
    db->insert(make(u"Jv", {{"JVID", 1}, {"GLYear", 2004}, {"GLPeriod", 1}, {"JVNumber", 1}}));
    EXPECT_EQ(db->recordCount(u"JV"), 1);
    EXPECT_EQ(db->recordCount(u"jv"), 1);
    EXPECT_TRUE(db->tableExists(u"jVdEt"));
    // The rule holds in handwritten SQL too, and the result column is found by a lower-case name.
    EXPECT_EQ(db->query(QStringLiteral("SELECT JVNumber FROM Jv WHERE JVID = :id"), {{"id", 1}})
                  .front()
                  .value(QStringLiteral("jvnumber")),
              1);
}

TEST_P(StorageRules, ValuesRoundTripExactly)
{
    Record r(Database::layout(u"Currency"));
    r.setValue(u"CurrencyID", 1);
    r.setValue(u"CurrencyName", QStringLiteral("Dollar \"CAD\" – ü"));
    // In double precision this sum is 0.30000000000000004, not 0.3. Storing it with too few digits
    // would change it and show up in the comparison.
    r.setValue(u"ExchangeRate", 0.1 + 0.2);
    for (const char *f : {"APGLAccountID", "APDiscGLAccountID", "ARGLAccountID", "ARDiscGLAccountID"})
        r.setValue(QString::fromLatin1(f), 5);
    db->insert(r);
    const Record back = *db->findByKey(u"Currency", {1});
    EXPECT_TRUE(back.sameValues(r)) << back.firstDifference(r).toStdString();

    // The amount lies far beyond 32 bits, and 29 February 2000 exists only because a century year
    // divisible by 400 is a leap year.
    Record h = make(u"GLHist", {{"GLAccountID", 1},
                                {"GLYear", 2000},
                                {"GLPeriod", 2},
                                {"Source", "GL"},
                                {"JVNumber", 1},
                                {"Amount", qlonglong(-9'000'000'000'000'000LL)},
                                {"TransDate", QDate(2000, 2, 29)},
                                {"Reconciled", false}});
    // The comparison uses the returned record, not h, because h has no GLHistID.
    const Record stored = db->insert(h);
    const Record read = *db->findByKey(u"GLHist", {stored.value(u"GLHistID")});
    EXPECT_TRUE(read.sameValues(stored)) << read.firstDifference(stored).toStdString();
    EXPECT_FALSE(read.isNull(u"Reconciled")); // false is a value, not empty
    EXPECT_TRUE(read.isNull(u"JVID"));
}

TEST_P(StorageRules, TransactionsCommitWholeOrNothing)
{
    {
        Database::Transaction tx(*db);
        db->insert(account(1, QStringLiteral("1000"), QStringLiteral("Cash")));
        {
            Database::Transaction inner(*db);
            db->insert(account(2, QStringLiteral("2000"), QStringLiteral("Bank")));
            // This commit makes nothing permanent by itself. The outer transaction ends without
            // one, so account 2 disappears together with account 1.
            inner.commit();
        }
        // no commit: both records go
    }
    EXPECT_EQ(db->recordCount(u"GLAccnt"), 0);

    Database::Transaction tx(*db);
    db->insert(account(1, QStringLiteral("1000"), QStringLiteral("Cash")));
    // PostgreSQL refuses further work in a transaction after a failed statement unless it goes
    // back to a savepoint. The commit below must still keep the first account.
    EXPECT_EQ(errorOf([&] { db->insert(account(1, QStringLiteral("1001"), QStringLiteral("Again"))); }),
              DbErrorKind::DuplicateKey);
    tx.commit(); // the failed insert changed nothing; the first stands
    EXPECT_EQ(db->recordCount(u"GLAccnt"), 1);
}

// TEST_P bodies run only when their suite is instantiated with parameters, so the tests above
// depend on this line.
KOR_ON_BOTH_BACKENDS(StorageRules);

} // namespace
} // namespace kor::test
