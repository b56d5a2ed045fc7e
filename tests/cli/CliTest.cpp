// The command-line tool end to end: real processes, real company folders.
#include "KorProcess.h"
#include "TestSupport.h"

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "common/Money.h"
#include "companydata/CompanyDataError.h"
#include "database/Database.h"
#include "database/DbError.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

// Runs the command-line tool through runKor and compares exit codes, output and error text, then
// opens the company with Database where the printed text does not tell enough. Success gives 0, a
// refusal or failure 1, and wrong arguments 2. Within a test each command builds on the company
// the earlier ones left, so their order matters. The server tests need PostgreSQL, work in a
// database with a name of its own and drop it at the end. The barrier test starts no process: it
// calls runAtBarrier directly, so that it can throw errors of its choice.
TEST(Cli, VersionAndUsage)
{
    EXPECT_EQ(runKor({"--version"}).out, QStringLiteral("2008.5\n"));
    // No command, an unknown one, a missing folder, one argument too many, and a server without a
    // database name.
    for (const QStringList &bad : {QStringList{}, QStringList{"frobnicate"}, QStringList{"create"},
                                   QStringList{"create", "a", "b"}, QStringList{"tables", "--server", "h"}}) {
        const KorRun r = runKor(bad);
        EXPECT_EQ(r.code, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("Usage:"))) << r.err.toStdString();
    }
    // A command's --help gives that command's forms, wherever it stands.
    for (const QStringList &help : {QStringList{"history", "--help"}, QStringList{"jv", "import", "--help"},
                                    QStringList{"report", "x", "--help"}}) {
        const KorRun r = runKor(help);
        EXPECT_EQ(r.code, 0) << help.join(' ').toStdString();
        EXPECT_TRUE(r.out.startsWith(QLatin1String("Usage:\n  ") + help.first())) << r.out.toStdString();
        // The general options must be absent, which shows that the text was narrowed to the one
        // command.
        EXPECT_FALSE(r.out.contains(QLatin1String("--version"))) << r.out.toStdString();
    }
}

TEST(Cli, CreateMakesACompanyWithEveryTableAndRefusesASecondTime)
{
    QTemporaryDir tmp;
    // The folders above Acme do not exist yet, so create has to make the whole path.
    const QString dir = tmp.filePath(QStringLiteral("deep/er/Acme"));
    const KorRun created = runKor({"create", dir});
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    EXPECT_TRUE(Database::folderHoldsCompany(dir));

    const KorRun tables = runKor({"tables", dir});
    ASSERT_EQ(tables.code, 0) << tables.err.toStdString();
    const QStringList lines = tables.out.split(u'\n', Qt::SkipEmptyParts);
    // Index 53 is the 54th line, so Warehse ends the suite's tables and seven of Kor's own follow,
    // the last being KorSet: 54 + 7 = 61.
    ASSERT_EQ(lines.size(), 61); // the 54 of the suite, then Kor's own
    EXPECT_EQ(lines.first(), QStringLiteral("APCheq\t0"));
    EXPECT_EQ(lines[53], QStringLiteral("Warehse\t0"));
    EXPECT_EQ(lines.last(), QStringLiteral("KorSet\t0"));

    QFile data(QDir(dir).filePath(Database::dataFileName()));
    // Taken before the second create. The same time and size afterwards show that the refusal did
    // not write to the data file. Each later look uses a new QFileInfo, because one object caches
    // what it has read.
    const QDateTime before = QFileInfo(data).lastModified();
    const qint64 size = QFileInfo(data).size();
    const KorRun again = runKor({"create", dir});
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.err.count(u'\n'), 1) << again.err.toStdString(); // one clear line
    EXPECT_TRUE(again.err.contains(QLatin1String("already holds a company")));
    EXPECT_EQ(QFileInfo(data).lastModified(), before);
    EXPECT_EQ(QFileInfo(data).size(), size);

    // Listing a folder that is not there must fail with a plain message.
    const KorRun missing = runKor({"tables", tmp.filePath(QStringLiteral("nowhere"))});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains(QLatin1String("does not exist")));
}

TEST(Cli, CreateOnTheServer)
{
    KOR_REQUIRE_POSTGRES();
    const QString name = uniqueDatabaseName();
    const KorRun created = runKor({"create", "--server", postgresHost(), name});
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    // Asks in upper case for the name that was created as given.
    EXPECT_TRUE(Database::serverDatabaseExists(postgresHost(), name.toUpper())); // names match ignoring case
    const KorRun tables = runKor({"tables", "--server", postgresHost(), name});
    // Each table prints its name, a tab and its row count, so this counts the empty tables: the
    // same 61 as in a folder.
    EXPECT_EQ(tables.out.count(QLatin1String("\t0\n")), 61);
    EXPECT_EQ(runKor({"create", "--server", postgresHost(), name}).code, 1);
    Database::dropServerDatabase(postgresHost(), name);
    EXPECT_FALSE(Database::serverDatabaseExists(postgresHost(), name));
}

// A creation cut short leaves a database without tables: no company, left
// untouched, and it can still become one.
TEST(Cli, AServerDatabaseWithoutTablesIsNoCompany)
{
    KOR_REQUIRE_POSTGRES();
    // PostgreSQL folds an unquoted name to lower case, and the CREATE DATABASE below does not
    // quote it. With a lower-case name the database made is the one the commands ask for, and the
    // message can be compared letter for letter.
    const QString name = uniqueDatabaseName().toLower();
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        admin.setHostName(postgresHost());
        // CREATE DATABASE has to be sent from a connection to some database that exists already;
        // this is the one a PostgreSQL server has by default.
        admin.setDatabaseName(QStringLiteral("postgres"));
        ASSERT_TRUE(admin.open()) << admin.lastError().text().toStdString();
        // Both the query and the connection end with this block, before removeDatabase takes the
        // connection's name away.
        QSqlQuery create(admin);
        ASSERT_TRUE(create.exec(QStringLiteral("CREATE DATABASE %1").arg(name)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    const KorRun check = runKor({"check", "--server", postgresHost(), name});
    // The database exists but has no tables, so the check fails with its own message and not with
    // an SQL error.
    EXPECT_EQ(check.code, 1);
    EXPECT_EQ(check.err.trimmed(),
              QStringLiteral("kor check: The database '%1' on the server '%2' does not hold a company.")
                  .arg(name, postgresHost()));
    // Here an existing database is no reason to refuse, unlike the second create in the test
    // above, which met a company.
    const KorRun created = runKor({"create", "--server", postgresHost(), name});
    EXPECT_EQ(created.code, 0) << created.err.toStdString();
    EXPECT_EQ(runKor({"check", "--server", postgresHost(), name}).out, QStringLiteral("ok\n"));
    Database::dropServerDatabase(postgresHost(), name);
}

} // namespace
} // namespace kor::test

namespace kor::test {
namespace {

TEST(Cli, AccountsImportAndList)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("Acme"));
    ASSERT_EQ(runKor({"create", dir}).code, 0);
    // Returns the full path, so a call can stand among the command's arguments: the file is
    // written and closed before runKor starts.
    auto write = [&](const QString &name, const QByteArray &text) {
        QFile f(tmp.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    const KorRun bad =
        runKor({"accounts", "import", dir,
                write("bad.csv", "GLAccount,AccountName,AccountType\n200,Cash,1\n300,cash,2\n")});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains(QLatin1String("bad.csv:3: Account no. and Name must be unique")))
        << bad.err.toStdString();

    // Account 200, Cash, is used again. It would clash with a leftover of the refused file, so
    // this success also shows that nothing of bad.csv was kept. The columns stand in another order
    // and the type is a word instead of a number: the headings decide which column is which.
    const KorRun good =
        runKor({"accounts", "import", dir,
                write("good.csv", "AccountName,GLAccount,AccountType,Suspended,RetainedEarnings\n"
                                  "Cash,200,Asset,no,no\nEarnings,1000,Equity,yes,yes\n")});
    ASSERT_EQ(good.code, 0) << good.err.toStdString();
    // 1000 comes before 200 because account numbers are ordered as text. The last column joins the
    // flags with a comma and is empty for Cash, though its tab stays.
    EXPECT_EQ(runKor({"accounts", "list", dir}).out,
              QStringLiteral("1000\tEarnings\tEquity\tretained-earnings,suspended\n200\tCash\tAsset\t\n"));

    // The same level is given to the import and to the listing; it selects which set of
    // subaccounts is meant.
    ASSERT_EQ(runKor({"subaccounts", "import", dir, "--level", "2",
                      write("s.csv", "SubAccount,SubAccountName\nE,East\n")})
                  .code,
              0);
    EXPECT_EQ(runKor({"accounts", "list", dir, "--level", "2"}).out, QStringLiteral("E\tEast\t\n"));
    EXPECT_EQ(runKor({"subaccounts", "import", dir, write("t.csv", "x")}).code, 2); // --level required
}

} // namespace
} // namespace kor::test

namespace kor::test {
namespace {

TEST(Cli, PostCheckUnpostAndList)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("Acme"));
    {
        // The company is filled through Database itself, and the block ends the connection before
        // the first command opens the folder.
        auto db = Database::createFolder(dir);
        Record jv(Database::layout(u"JV"));
        for (const auto &[field, value] :
             std::initializer_list<std::pair<const char *, QVariant>>{{"JVID", 1},
                                                                      {"GLYear", 2004},
                                                                      {"GLPeriod", 3},
                                                                      {"JVNumber", 1001},
                                                                      {"Source", "GL"},
                                                                      {"TransType", "JV"},
                                                                      {"TransDate", QDate(2004, 3, 5)},
                                                                      {"TransDescription", "Rent"},
                                                                      {"JVAmount", 12'345'000},
                                                                      {"Posted", false},
                                                                      {"AutoReverse", false}})
            jv.setValue(QString::fromLatin1(field), value);
        db->insert(jv);
        for (int seq : {1, 2}) {
            Record line(Database::layout(u"JVDet"));
            line.setValue(u"JVID", 1);
            line.setValue(u"Seq", seq);
            line.setValue(u"GLAccountID", seq);
            // Amounts are stored in ten-thousandths, so 12'345'000 is the 1,234.50 listed below.
            // The second line takes off what the first adds, and the JV balances.
            line.setValue(u"GLAmount", seq == 1 ? 12'345'000 : -12'345'000);
            db->insert(line);
            Record account(Database::layout(u"GLAccnt"));
            account.setValue(u"GLAccountID", seq);
            account.setValue(u"GLAccount", QString::number(seq * 1000));
            account.setValue(u"AccountName", QStringLiteral("Account %1").arg(seq));
            account.setValue(u"AccountType", 1);
            db->insert(account);
        }
        // Another program's JV with an empty Posted: neither posted nor unposted.
        jv.setValue(u"JVID", 2);
        jv.setValue(u"JVNumber", 1002);
        // An invalid QVariant is stored as NULL. The record still has the other values of JV 1001,
        // and no detail lines are inserted for this second JV.
        jv.setValue(u"Posted", QVariant());
        db->insert(jv);
    }
    // JV 1002 must be missing here: its empty Posted does not count as No.
    EXPECT_EQ(runKor({"jv", "list", dir, "--unposted"}).out,
              QStringLiteral("3/2004\t1001\tGL JV\t05 Mar 04\tRent\t1,234.50\tNo\n"));
    const KorRun posted = runKor({"post", dir});
    EXPECT_EQ(posted.code, 0) << posted.err.toStdString();
    // One history record for each of the two lines of JV 1001; JV 1002 is not posted along.
    EXPECT_EQ(posted.out, QStringLiteral("Posted 1 JV(s), 2 history record(s)\n"));
    // Without the filter both JVs are listed, whatever their Posted holds.
    EXPECT_EQ(runKor({"jv", "list", dir}).out.count(u'\n'), 2);
    EXPECT_EQ(runKor({"check", dir}).out, QStringLiteral("ok\n"));
    EXPECT_EQ(runKor({"jv", "list", dir, "--unposted"}).out, QString());
    EXPECT_EQ(runKor({"unpost", dir, "--jv", "1001", "--period", "3/2004"}).code, 0);
    EXPECT_EQ(runKor({"unpost", dir, "--jv", "1001", "--period", "3/2004"}).code, 1); // not posted any more
    // A period that cannot be is a wrong argument, code 2, while the unposting refused just above
    // was understood and failed with code 1.
    EXPECT_EQ(runKor({"unpost", dir, "--jv", "1001", "--period", "13/2004"}).code, 2);
    // After the unposting the books must agree again, as they did after the posting.
    EXPECT_EQ(runKor({"check", dir}).out, QStringLiteral("ok\n"));

    // A damaged total is found and reported.
    Database::openFolder(dir)->execute("UPDATE JV SET Posted = true");
    // The update marks JV 1001 as posted although the unposting took its history away, and that
    // contradiction is what the check has to find. The connection was a temporary, closed before
    // this command starts.
    const KorRun broken = runKor({"check", dir});
    EXPECT_EQ(broken.code, 1);
    EXPECT_TRUE(broken.out.contains(QLatin1String("JV 1001 (3/2004): posted but has no history")))
        << broken.out.toStdString();
}

// Amounts another program stored that no sum can hold: the report command
// fails with one line and exit 1, never by a signal.
TEST(Cli, AnInternalErrorIsOneLineAndExitOne)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("Acme"));
    {
        auto db = Database::createFolder(dir);
        db->execute("INSERT INTO JV (JVID, GLYear, GLPeriod, JVNumber, Source, TransType, TransDescription, "
                    "Posted, AutoReverse) VALUES (1, 2004, 3, 1001, 'GL', 'JV', 'Huge', 0, 0)");
        // Each line holds the largest signed 64-bit number, so one alone still fits and adding the
        // second goes past the range.
        for (int seq : {1, 2})
            db->execute(QStringLiteral("INSERT INTO JVDet (JVID, Seq, GLAccountID, GLAmount) "
                                       "VALUES (1, %1, 1, 9223372036854775807)")
                            .arg(seq));
    }
    const KorRun r = runKor({"report", "jv", dir, "--jv", "1001", "--period", "3/2004", "--out",
                             tmp.filePath(QStringLiteral("jv.pdf"))});
    // The overflow has to come back as an ordinary exit code; a process ended by a signal would
    // not have printed the single line checked next.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(QLatin1String("kor report: internal error: "))) << r.err.toStdString();
}

// Input quoted back in a refusal is cut with an ellipsis, whatever its size;
// a trial balance whose budget figures add up past the largest amount names
// the figure instead of failing as an internal error.
TEST(Cli, RefusalsQuoteLongInputCutAndNameTheFigureThatOverflows)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("Acme"));
    ASSERT_EQ(runKor({"new", dir, "--name", "Acme", "--fiscal-year", "2004"}).code, 0);
    // All the same digit, so that one text, "777...", can be looked for in the refusal of every
    // command below.
    const QString huge(100000, u'7');
    // The first field of the first line is an account number the company really has, which leaves
    // the period as the one bad value in the CSV line.
    const QString a = runKor({"accounts", "list", dir}).out.section(u'\t', 0, 0);
    QFile csv(tmp.filePath(QStringLiteral("jvs.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(QStringLiteral("JV,Period,Year,Date,Description,AutoReverse,GLAccount,Amount\n"
                             "1,%1,2004,2004-03-15,Rent,0,%2,1.00\n")
                  .arg(huge.left(5000), a)
                  .toUtf8());
    csv.close();
    // One command for each kind of input that is quoted back: a period, a stray argument, a date,
    // a bank's account, a user's rights, a report's account and a field of an imported file.
    for (const QStringList &args :
         {QStringList{"report", "trial-balance", dir, "--period", huge, "--out",
                      tmp.filePath(QStringLiteral("t.txt"))},
          QStringList{"accounts", "list", dir, huge}, QStringList{"audit", "list", dir, "--since", huge},
          QStringList{"bank", "add", dir, "--name", "B", "--account", huge},
          QStringList{"users", "add", dir, "ann", "--rights", huge},
          QStringList{"report", "general-ledger", dir, "--period", "3/2004", "--account", huge, "--out",
                      tmp.filePath(QStringLiteral("gl.txt"))},
          QStringList{"jv", "import", dir, csv.fileName()}}) {
        SCOPED_TRACE(args.mid(0, 2).join(u' ').toStdString());
        const KorRun r = runKor(args);
        EXPECT_NE(r.code, 0);
        const QString refusal = r.err.section(u'\n', 0, 0); // a usage text may follow
        // The limit is on the whole first line: it leaves room for the message and its cut
        // quotation, but not for the input itself, which has 5,000 digits at the least.
        EXPECT_LT(refusal.size(), 300) << refusal.left(300).toStdString();
        EXPECT_TRUE(refusal.contains(QLatin1String("777..."))) << refusal.left(300).toStdString();
    }

    const QStringList accounts = runKor({"accounts", "list", dir}).out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(accounts.size(), 2);
    QFile budget(tmp.filePath(QStringLiteral("budget.csv")));
    ASSERT_TRUE(budget.open(QIODevice::WriteOnly));
    budget.write("GLAccount,Year,OpeningBal,Amount1,Amount2,Amount3,Amount4,Amount5,Amount6,Amount7,Amount8,"
                 "Amount9,Amount10,Amount11,Amount12\n");
    // Two accounts with an opening budget of 800,000,000,000,000 each and twelve empty months.
    // Either fits below the limit of 922,337,203,685,477.5807, but their sum of
    // 1,600,000,000,000,000 does not, so the failure comes from the totals and not from a single
    // figure.
    for (int i : {0, 1})
        budget.write(accounts[i].section(u'\t', 0, 0).toUtf8() +
                     ",2004,800000000000000,0,0,0,0,0,0,0,0,0,0,0,0\n");
    budget.close();
    // The import has to succeed, so that the overflow is met by the report and not before it.
    const KorRun imported = runKor({"budget", "import", dir, budget.fileName(), "--accept-warnings"});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    const KorRun r = runKor({"report", "trial-balance", dir, "--period", "3/2004", "--out",
                             tmp.filePath(QStringLiteral("tb.txt"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              QStringLiteral("kor report: The trial balance cannot be computed: the budget balance of the "
                             "report totals goes past the largest amount, 922,337,203,685,477.5807.\n"));
}

// The one barrier around every command: whatever area's error reaches it, a
// refusal reads as written and a fault says it is one, each on one line.
TEST(Cli, TheBarrierShowsARefusalAsWrittenAndAFaultAsInternal)
{
    const struct
    {
        const char *name;
        // Gives the exit code or throws. The lambdas that only throw state their return type,
        // because they would otherwise be deduced as returning void and not fit a function that
        // returns int.
        std::function<int()> run;
        // Wrong usage alone gives 2 and has the usage text after its message.
        int code;
        QString err;
    } cases[] = {
        {"usage", []() -> int { throw cli::UsageError(QStringLiteral("missing DIR")); }, 2,
         QStringLiteral("kor x: missing DIR\n\nUSAGE")},
        {"failure", []() -> int { throw cli::Failure(QStringLiteral("no such JV")); }, 1,
         QStringLiteral("kor x: no such JV\n")},
        {"another area's refusal",
         []() -> int { throw CompanyDataError(CompanyDataError::Kind::Refused, QStringLiteral("In use")); },
         1, QStringLiteral("kor x: In use\n")},
        {"storage", []() -> int { throw DbError(DbErrorKind::RecordLocked, QStringLiteral("Locked")); }, 1,
         QStringLiteral("kor x: Locked\n")},
        {"fault", [] { return int((Money::fromUnits(INT64_MAX) + Money::fromUnits(1)).units()); }, 1,
         QStringLiteral("kor x: internal error: Money overflow in addition\n")},
        {"foreign", []() -> int { throw std::out_of_range("vector::at"); }, 1,
         QStringLiteral("kor x: internal error: vector::at\n")},
        {"done", [] { return 0; }, 0, QString()},
    };
    // The whole error text is compared, so a missing newline or an "internal error" in front of a
    // plain refusal shows up as well.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString err;
        QTextStream stream(&err);
        EXPECT_EQ(runAtBarrier(QStringLiteral("x"), stream, QStringLiteral("USAGE"), c.run), c.code);
        // QTextStream buffers what is written to it; without the flush err could still be empty
        // when it is compared.
        stream.flush();
        EXPECT_EQ(err, c.err);
    }
}

} // namespace
} // namespace kor::test

namespace kor::test {
namespace {

// kor jv copy, on a folder (false) and on the server (true).
class CliJVCopy : public ::testing::TestWithParam<bool>
{
};

TEST_P(CliJVCopy, CopiesAGLJVAsTheWindowDoesAndRefusesAnotherSource)
{
    QTemporaryDir tmp;
    // The arguments that name the company: a folder path, or "--server", the host and the database
    // name. Each command puts them right after its own words, so the rest of the test reads the
    // same for both engines.
    QStringList place{tmp.filePath(QStringLiteral("Acme"))};
    QString server;
    if (GetParam()) {
        KOR_REQUIRE_POSTGRES();
        server = uniqueDatabaseName();
        place = {QStringLiteral("--server"), postgresHost(), server};
    }
    // Opens the same company directly. On the server place[0] is the option "--server" and not a
    // path, hence the two ways.
    const auto open = [&] {
        return GetParam() ? Database::openServer({postgresHost(), server}) : Database::openFolder(place[0]);
    };
    ASSERT_EQ(
        runKor(QStringList{"new"} + place + QStringList{"--name", "Acme", "--fiscal-year", "2004"}).code, 0);
    // The copy is expected in this period and not in the source's 3/2004.
    ASSERT_EQ(runKor(QStringList{"company", "set"} + place + QStringList{"--default-period", "5/2004"}).code,
              0);
    const QStringList accounts = runKor(QStringList{"accounts", "list"} + place).out.split(u'\n');
    ASSERT_GE(accounts.size(), 3);
    QFile csv(tmp.filePath(QStringLiteral("jvs.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // Three lines that balance, 100.00 - 60.00 - 40.00 = 0, with AutoReverse set so that the copy
    // can be seen to keep it.
    csv.write(QStringLiteral("JV,Period,Year,Date,Description,AutoReverse,GLAccount,Amount\n"
                             "1,3,2004,2004-03-15,Rent,1,%1,100.00\n1,3,2004,2004-03-15,Rent,1,%2,-60.00\n"
                             "1,3,2004,2004-03-15,Rent,1,%3,-40.00\n")
                  .arg(accounts[0].section(u'\t', 0, 0), accounts[1].section(u'\t', 0, 0),
                       accounts[2].section(u'\t', 0, 0))
                  .toUtf8());
    csv.close();
    ASSERT_EQ(runKor(QStringList{"jv", "import"} + place + QStringList{csv.fileName()}).code, 0);
    ASSERT_EQ(runKor(QStringList{"post"} + place).code, 0); // a posted JV is copied all the same
    {
        // Another program's JV: the JV list refuses to copy it.
        auto db = open();
        // Takes the posted JV as a pattern and changes its id, number and source. The period stays
        // 3/2004, which is where the refused copy below looks for it.
        Record ap = *db->locate(u"JV", {"JVNumber"}, {1001});
        ap.setValue(u"JVID", 900);
        ap.setValue(u"JVNumber", 5555);
        ap.setValue(u"Source", QStringLiteral("AP"));
        db->insert(ap);
    }

    const KorRun copied =
        runKor(QStringList{"jv", "copy"} + place + QStringList{"--jv", "1001", "--period", "3/2004"});
    ASSERT_EQ(copied.code, 0) << copied.err.toStdString();
    // The number follows 1001 although JV 5555 exists in period 3, so that one does not push the
    // numbering up.
    EXPECT_EQ(copied.out, QStringLiteral("Copied JV 1001 of period 3/2004 to JV 1002 of period 5/2004\n"));
    {
        auto db = open();
        // Period and number together pick out the JV, for the source as for the copy.
        const Record source = *db->locate(u"JV", {"GLPeriod", "JVNumber"}, {3, 1001});
        const Record copy = *db->locate(u"JV", {"GLPeriod", "JVNumber"}, {5, 1002});
        EXPECT_EQ(copy.text(u"TransDescription"), QStringLiteral("Rent"));
        EXPECT_EQ(copy.units(u"JVAmount"), source.units(u"JVAmount"));
        EXPECT_TRUE(copy.boolean(u"AutoReverse"));
        // The source is posted, but its copy has to start unposted; the date is not taken over
        // either and becomes today's.
        EXPECT_FALSE(copy.boolean(u"Posted"));
        EXPECT_EQ(copy.text(u"Source"), QStringLiteral("GL"));
        EXPECT_EQ(copy.date(u"TransDate"), QDate::currentDate());
        // The range starts and ends at one JVID, so the scan covers the lines of that JV. The id
        // itself is left out of the text, since it differs between source and copy while sequence,
        // account and amount must be the same.
        const auto lines = [&](const Record &jv) {
            QStringList out;
            db->forEach(Selection{.table = QStringLiteral("JVDet"),
                                  .rangeFrom = {*jv.integer(u"JVID")},
                                  .rangeTo = {*jv.integer(u"JVID")}},
                        [&](const Record &r) {
                            out << QStringLiteral("%1 %2 %3")
                                       .arg(*r.integer(u"Seq"))
                                       .arg(*r.integer(u"GLAccountID"))
                                       .arg(*r.units(u"GLAmount"));
                            // Asks for the next record.
                            return true;
                        });
            return out;
        };
        EXPECT_EQ(lines(copy), lines(source));
        // Two empty lists would be equal too; the count rules that out.
        EXPECT_EQ(lines(copy).size(), 3);
    }
    // Just one is posted, as the source was posted before and JV 5555 took over its Posted value.
    const KorRun postedCopy = runKor(QStringList{"post"} + place); // the copy posts as any JV
    EXPECT_TRUE(postedCopy.out.startsWith(QLatin1String("Posted 1 JV(s)"))) << postedCopy.out.toStdString();
    EXPECT_EQ(runKor(QStringList{"check"} + place).out, QStringLiteral("ok\n"));

    // Taken after the copy was posted and compared again below, so neither of the two failing
    // commands may add or change a listed JV.
    const QString before = runKor(QStringList{"jv", "list"} + place).out;
    const KorRun refused =
        runKor(QStringList{"jv", "copy"} + place + QStringList{"--jv", "5555", "--period", "3/2004"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, QStringLiteral("kor jv: Unable to copy JV '5555'... Its source is not GL\n"));
    // JV 1001 exists, but in period 3/2004; the number alone must not be enough to find it.
    const KorRun missing =
        runKor(QStringList{"jv", "copy"} + place + QStringList{"--jv", "1001", "--period", "4/2004"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, QStringLiteral("kor jv: JV 1001 of period 4/2004 not found\n"));
    EXPECT_EQ(runKor(QStringList{"jv", "list"} + place).out, before);
    // The records inserted past the commands must not upset the audit trail, and the copy must
    // leave it whole.
    EXPECT_EQ(runKor(QStringList{"audit", "verify"} + place).code, 0);
    if (GetParam()) Database::dropServerDatabase(postgresHost(), server);
}

// Bool() runs the test with false and then true, and the function names the two runs Folder and
// Server in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, CliJVCopy, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Server" : "Folder"; });

} // namespace
} // namespace kor::test
