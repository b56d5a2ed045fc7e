// kor bank end to end on both engines: banks added, changed and refused,
// a statement previewed without storing, imported once however often it is
// given, an overlapping file adding only its new lines, a file of another
// account refused until --force, a malformed file storing nothing, a CSV
// file read through the bank's kept mapping, and kor check content after.
#include "BankingData.h"
#include "KorProcess.h"
#include "TestSupport.h"

#include "database/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

// Runs kor commands one after another against a sample company and judges them by exit code,
// output and error text. SetUp makes the company, either under a temporary directory or as a
// database on the PostgreSQL server, and place holds the arguments that name it for each later
// command. The commands share nothing but what is stored in that company, so the steps of a test
// depend on their order and the counts add up from one to the next. TearDown drops the server
// database.
class BankCli : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::PostgreSQL) {
            KOR_REQUIRE_POSTGRES();
            // Filled for PostgreSQL only; TearDown goes by the database name to know whether there
            // is anything to drop. A unique name keeps separate runs apart.
            server = {postgresHost(), uniqueDatabaseName()};
            place = {QStringLiteral("--server"), server.host, server.database};
        } else {
            // Lies inside tmp, which deletes its content when the fixture is destroyed.
            place = {tmp.filePath(QStringLiteral("Sample"))};
        }
        const KorRun sample = runKor(QStringList{"sample"} + place + QStringList{"--region", "generic"});
        // A fatal failure in SetUp keeps GoogleTest from running the test body, which would be
        // useless without a company.
        ASSERT_EQ(sample.code, 0) << sample.err.toStdString();
    }
    void TearDown() override
    {
        // GoogleTest calls this even after SetUp has failed, so a half-made database is dropped
        // too.
        if (!server.database.isEmpty()) Database::dropServerDatabase(server.host, server.database);
    }
    // kor bank ACTION PLACE ARGS...
    KorRun bank(const QString &action, const QStringList &args)
    {
        return runKor(QStringList{"bank", action} + place + args);
    }
    // Returns the stored lines of a bank as tab-separated rows without the header. The leading
    // number is cut off so that the tests can compare from the date on.
    QStringList lines(const QString &bankName)
    {
        const KorRun r = bank(QStringLiteral("lines"), {"--bank", bankName});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        QStringList rows = r.out.split(u'\n', Qt::SkipEmptyParts).mid(1);
        for (QString &row : rows)
            row = row.section(u'\t', 1); // without the line's number
        return rows;
    }

    QTemporaryDir tmp;
    ServerLocation server;
    QStringList place;
};

TEST_P(BankCli, StatementsAreImportedOnceAndBanksKeepTheirLines)
{
    const QString domestic = QStringLiteral("Bank - Domestic");
    const KorRun list = bank("list", {});
    ASSERT_EQ(list.code, 0) << list.err.toStdString();
    EXPECT_EQ(list.out.split(u'\n', Qt::SkipEmptyParts).size(), 4); // a header and the sample's three banks
    EXPECT_TRUE(list.out.contains(QLatin1String("Bank - Domestic\t1005\t")));
    // Imports are held against this number: the checking files pass, and the card file further
    // down is refused because of it.
    ASSERT_EQ(bank("set", {"--bank", domestic, "--number", "999988"}).code, 0);

    const KorRun preview =
        bank("import", {"--bank", domestic, dataFile("checking-2026-01.ofx"), "--preview"});
    ASSERT_EQ(preview.code, 0) << preview.err.toStdString();
    EXPECT_TRUE(preview.out.contains(
        QLatin1String("2026-01-10\t1250.75\tCustomer 1019\tDeposit\t\t20260110001\tnew\n")))
        << preview.out.toStdString();
    EXPECT_TRUE(preview.out.endsWith(QLatin1String("3 line(s): 3 new, 0 imported before\n")));
    // The preview called all three lines new and stored none of them, so the first real import
    // below still finds them new.
    EXPECT_TRUE(lines(domestic).isEmpty());

    struct Step
    {
        const char *file;
        QString out;
    };
    // The same file a second time adds nothing and prints no line about matching. The .qfx file
    // shares one line with the first, so 3, 0 and 2 new lines make the 5 counted afterwards.
    const std::vector<Step> steps = {
        {"checking-2026-01.ofx",
         "Imported 3 new line(s) of 3; 0 imported before\nMatched 0 line(s); 0 proposed by rules\n"},
        {"checking-2026-01.ofx", "Imported 0 new line(s) of 3; 3 imported before\n"},
        {"checking-2026-01-02.qfx",
         "Imported 2 new line(s) of 3; 1 imported before\nMatched 0 line(s); 0 proposed by rules\n"},
    };
    for (const Step &s : steps) {
        const KorRun r = bank("import", {"--bank", domestic, dataFile(s.file)});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // The whole output is compared, so any change in its wording has to be made here too.
        EXPECT_EQ(r.out, s.out) << s.file;
    }
    const QStringList stored = lines(domestic);
    ASSERT_EQ(stored.size(), 5);
    EXPECT_TRUE(
        stored.first().startsWith(QLatin1String("2026-01-04\t-200.00\tOffice Rent\tOffice Rent\t1000\t")));
    EXPECT_TRUE(stored.last().startsWith(QLatin1String("2026-02-15\t3000.00\tInvoice 10252\tAcme Corp\t")));

    // Another account's file: refused, then taken with --force.
    const KorRun card = bank("import", {"--bank", domestic, dataFile("card-2026-01.ofx")});
    EXPECT_EQ(card.code, 1);
    EXPECT_EQ(card.err,
              "kor bank: The file is a statement of account 4111222233334444, but the bank 'Bank - "
              "Domestic' has the account number 999988. Nothing was imported; --force imports it.\n");
    // The refused file left the five lines as they were; with --force its two lines make seven.
    EXPECT_EQ(lines(domestic).size(), 5);
    EXPECT_EQ(bank("import", {"--bank", domestic, dataFile("card-2026-01.ofx"), "--force"}).code, 0);
    EXPECT_EQ(lines(domestic).size(), 7);

    // A file cut short stores nothing, not even its first lines.
    QFile whole(dataFile("checking-2026-01-02.qfx"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray content = whole.readAll();
    QFile cut(tmp.filePath(QStringLiteral("cut.qfx")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The cut falls just before the id of one transaction, leaving its element open.
    cut.write(content.left(content.indexOf("<FITID>20260215001")));
    // Closing writes out what is buffered before another process reads the file.
    cut.close();
    // Goes to a bank without any lines, so the empty list below proves that nothing was stored.
    const KorRun broken = bank("import", {"--bank", "Bank - Foreign 2", cut.fileName()});
    EXPECT_EQ(broken.code, 1);
    EXPECT_TRUE(broken.err.contains(QLatin1String("not finished but document ended; nothing was imported")))
        << broken.err.toStdString();
    EXPECT_TRUE(lines(QStringLiteral("Bank - Foreign 2")).isEmpty());

    // A CSV file through the mapping set once and kept.
    const QString foreign = QStringLiteral("Bank - Foreign 1");
    // Without a mapping the columns of a CSV file cannot be read, so the first try fails and the
    // same file is given again once the mapping is set.
    const KorRun unmapped = bank("import", {"--bank", foreign, dataFile("sparkasse-2026-01.csv")});
    EXPECT_EQ(unmapped.code, 1);
    EXPECT_TRUE(unmapped.err.contains(QLatin1String("no CSV mapping yet"))) << unmapped.err.toStdString();
    ASSERT_EQ(bank("mapping", {"--bank", foreign, "--delimiter", ";", "--date-column", "1", "--date-format",
                               "dd.MM.yyyy", "--amount-column", "5", "--decimal-comma", "--payee-column", "3",
                               "--description-column", "4"})
                  .code,
              0);
    // Called without options, the command prints the mapping that was kept. The decimal comma is
    // needed to read an amount such as 345,50 as 345.50.
    EXPECT_TRUE(bank("mapping", {"--bank", foreign}).out.contains(QLatin1String("decimal comma\tyes\n")));
    // The import names no columns itself; it works from the stored mapping alone.
    EXPECT_EQ(bank("import", {"--bank", foreign, dataFile("sparkasse-2026-01.csv")}).out,
              "Imported 4 new line(s) of 4; 0 imported before\nMatched 0 line(s); 0 proposed by rules\n");
    EXPECT_EQ(lines(foreign)
                  .filter(QStringLiteral("2026-01-08\t-345.50\tMiete Januar\tVermietung Schmidt\t"))
                  .size(),
              1);

    // Banks: the rules of the window, from the command line.
    const KorRun keep = bank("remove", {"--bank", domestic});
    EXPECT_EQ(keep.code, 1);
    // Seven are the five checking lines and the two forced in from the card file.
    EXPECT_EQ(keep.err, "kor bank: The bank cannot be deleted: it has 7 imported statement line(s).\n");
    // Account 4000 is refused by its kind, while 2110 in the next try is taken.
    const KorRun revenue = bank("add", {"--name", "Visa", "--account", "4000"});
    EXPECT_EQ(revenue.code, 1);
    EXPECT_TRUE(revenue.err.contains(QLatin1String("not an Asset or Liability account")))
        << revenue.err.toStdString();
    EXPECT_EQ(bank("add", {"--name", "Visa", "--account", "2110"}).code, 0);
    // The bank is found by "visa" and reported as "Visa", so the case of a name does not matter.
    // It has no lines, which is why it can be deleted.
    EXPECT_EQ(bank("remove", {"--bank", "visa"}).out, "Deleted bank Visa\n");

    const KorRun check = runKor(QStringList{"check"} + place);
    EXPECT_EQ(check.code, 0) << check.out.toStdString();
    EXPECT_EQ(check.out, "ok\n");
    const KorRun tables = runKor(QStringList{"tables"} + place);
    // Seven lines of the domestic bank and four from the CSV file; the preview, the repeated file
    // and the one cut short added none.
    EXPECT_TRUE(tables.out.contains(QLatin1String("\nBankLine\t11\n"))) << tables.out.toStdString();
}

// The sample company's own statements: matched to its JVs, a hand-chosen
// account learned and proposing the next line of its payee, accepted
// lines posted like any JV, an ignored line set aside and brought back.
TEST_P(BankCli, TheSampleStatementsMatchTheSampleAndTeachARule)
{
    // Writes the statement files into tmp, from where the imports below take them by name.
    ASSERT_EQ(bank("sample-statements", {tmp.path()}).code, 0);
    const QString domestic = QStringLiteral("Bank - Domestic");
    const KorRun imported =
        bank("import", {"--bank", domestic, tmp.filePath(QStringLiteral("bank1-statement.ofx"))});
    // Three of the six lines meet JVs of the sample company and the other three stay open for the
    // steps below.
    EXPECT_EQ(imported.out,
              "Imported 6 new line(s) of 6; 0 imported before\nMatched 3 line(s); 0 proposed by rules\n");
    EXPECT_EQ(
        bank("import", {"--bank", "Bank - Foreign 1", tmp.filePath(QStringLiteral("bank2-statement.xml"))})
            .code,
        0);
    // Gives the numbers of the domestic bank's lines in one state. It keeps the first column,
    // which --line expects and lines() cuts off, and asks again at each call because the states
    // change between the steps.
    const auto ids = [&](const QString &state) {
        QStringList found;
        for (const QString &row :
             bank("lines", {"--bank", domestic, "--state", state}).out.split(u'\n').mid(1))
            if (!row.isEmpty()) found << row.section(u'\t', 0, 0);
        return found;
    };
    EXPECT_EQ(ids("matched").size(), 3);
    const QStringList open = ids("unmatched"); // two Bell Telephone lines and a service charge
    // Fatal, because open[0] is used next and would not exist in an empty list.
    ASSERT_EQ(open.size(), 3);
    // Accepting the first Bell Telephone line teaches a rule for its payee, and that rule proposes
    // the second one. Of the three open lines one is then accepted, one proposed and one
    // unmatched.
    const KorRun chosen = bank("accept", {"--bank", domestic, "--line", open[0], "--account", "5113"});
    EXPECT_EQ(chosen.out, "Accepted 1 line(s) as unposted JV(s); 1 rule(s) learned\n"
                          "Matched 0 line(s); 1 proposed by rules, 1 unmatched\n")
        << chosen.err.toStdString();
    EXPECT_TRUE(
        bank("rules", {"--bank", domestic}).out.contains(QLatin1String("\tBell Telephone\tpayee\t5113\t")));
    // Only the line that no rule proposed is left to ignore at this point.
    EXPECT_EQ(bank("ignore", {"--bank", domestic, "--line", ids("unmatched").join(u',')}).code, 0);
    EXPECT_EQ(ids("ignored").size(), 1);
    // Nothing is said of learned rules here, since the account came from one.
    EXPECT_EQ(bank("accept", {"--bank", domestic, "--all-proposed"}).out,
              "Accepted 1 line(s) as unposted JV(s)\n");
    // One line accepted with an account given by hand and one through the proposal.
    EXPECT_EQ(ids("accepted").size(), 2);
    const KorRun matched = bank("ignore", {"--bank", domestic, "--line", ids("matched").first()});
    EXPECT_EQ(matched.code, 1);
    EXPECT_TRUE(matched.err.contains(QLatin1String("is matched and cannot be ignored")))
        << matched.err.toStdString();
    EXPECT_EQ(runKor(QStringList{"post"} + place).code, 0);
    // All six lines are settled by now: three matched, two accepted and one ignored, so the run
    // has nothing left to match or propose.
    EXPECT_EQ(bank("match", {"--bank", domestic}).out,
              "Matched 0 line(s); 0 proposed by rules, 0 unmatched\n");
    EXPECT_EQ(ids("matched").size(), 3); // posted since, still matched
    const KorRun check = runKor(QStringList{"check"} + place);
    EXPECT_EQ(check.out, "ok\n") << check.out.toStdString();
}

// The statements shipped beside the help are those of a sample company
// made in January 2027, as the help page says.
TEST_P(BankCli, TheShippedSampleStatementsAreThoseOfTheirSample)
{
    if (GetParam() != Backend::SQLite) GTEST_SKIP() << "files, not storage";
    // The fixture's company has no fixed date, so a second one is made here with the date that the
    // shipped files were written for.
    const QString dated = tmp.filePath(QStringLiteral("Dated"));
    ASSERT_EQ(runKor({"sample", dated, "--region", "generic", "--date", "2027-01-15"}).code, 0);
    // The statements get a directory of their own, apart from the two companies in tmp.
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("out")));
    ASSERT_EQ(runKor({"bank", "sample-statements", dated, tmp.filePath(QStringLiteral("out"))}).code, 0);
    for (const char *name : {"bank1-statement.ofx", "bank2-statement.xml", "bank3-statement.csv"}) {
        SCOPED_TRACE(name);
        QFile written(tmp.filePath(QStringLiteral("out/") + QLatin1String(name)));
        QFile shipped(QStringLiteral(KOR_HELP_SAMPLES "/") + QLatin1String(name));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly) && shipped.open(QIODevice::ReadOnly));
        // Compared byte for byte, so a change in the sample company or in how statements are
        // written also needs new shipped files.
        EXPECT_EQ(written.readAll(), shipped.readAll());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BankCli, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto &info) {
                             // GoogleTest puts these names into the test names, so they must be
                             // unique and made of letters, digits or underscores.
                             return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
} // namespace kor::test
