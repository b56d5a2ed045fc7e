// kor glance cash: the Asset accounts marked as cash, set from the command
// line with the Cash Accounts dialog's checks, on a folder and on the server.
#include "KorProcess.h"
#include "TestSupport.h"

#include "database/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

// The bool parameter picks where the company lives: false is a folder below a temporary directory,
// true a database on the PostgreSQL server.
class GlanceCashCli : public ::testing::TestWithParam<bool>
{
};

TEST_P(GlanceCashCli, MarksOnlyAssetAccountsAndTheCashChartShowsThem)
{
    QTemporaryDir tmp;
    // A folder is named by one argument, a server company by three: --server, the host and the
    // database name. Keeping either as a list lets the calls below stay the same for both.
    QStringList place{tmp.filePath(QStringLiteral("Acme"))};
    QString server;
    if (GetParam()) {
        KOR_REQUIRE_POSTGRES();
        server = uniqueDatabaseName();
        place = {QStringLiteral("--server"), postgresHost(), server};
    }
    // The place goes between the command words and the options, so the first call below runs as
    // new, place, --name, Acme and so on.
    const auto kor = [&](const QStringList &before, const QStringList &after = {}) {
        return runKor(before + place + after);
    };
    const QString csv = tmp.filePath(QStringLiteral("cash.csv"));
    // Exports the cash chart anew into the same csv and returns its heading line, trimmed of the
    // line end. Period stands alone while there is no account to chart.
    const auto cashHeader = [&] {
        EXPECT_EQ(kor({"chart"}, {"--kind", "cash", "--out", csv}).code, 0);
        QFile file(csv);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readLine()).trimmed();
    };
    ASSERT_EQ(kor({"new"}, {"--name", "Acme", "--fiscal-year", "2026"}).code, 0);
    EXPECT_EQ(kor({"glance", "cash"}).out, QString());
    EXPECT_EQ(cashHeader(), QStringLiteral("Period"));

    // Repeated and unordered numbers are marked once, listed in number order.
    const KorRun set = kor({"glance", "cash"}, {"--set", "1200,1006,1200"});
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
    const QString marked = QStringLiteral("1006\tBank\n1200\tInventory\n");
    EXPECT_EQ(set.out, marked);
    EXPECT_EQ(cashHeader(), QStringLiteral("Period,Bank (1006),Inventory (1200)"));

    // Code 1 goes with well-formed lists naming an unsuitable account, code 2 with a malformed
    // command line. An empty value counts as malformed and does not clear the marks.
    const struct
    {
        QStringList args;
        int code;
        const char *err;
    } refused[] = {
        {{"--set", "1006,4000"},
         1,
         "kor glance: GL account '4000' is not an Asset account; nothing was changed\n"},
        {{"--set", "1821"},
         1,
         "kor glance: GL account '1821' is not an Asset account; nothing was changed\n"},
        {{"--set", "1006,9999"}, 1, "kor glance: GL account '9999' not found; nothing was changed\n"},
        {{"--set", "1006,,1200"}, 2, "kor glance: --set takes GL account numbers separated by commas"},
        {{"--set", ""}, 2, "kor glance: --set takes GL account numbers separated by commas"},
        {{"--set", "1006", "--clear"}, 2, "kor glance: --set and --clear exclude each other"},
        {{"--set"}, 2, "kor glance: --set needs a value"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.args.join(u' ').toStdString());
        const KorRun run = kor({"glance", "cash"}, r.args);
        EXPECT_EQ(run.code, r.code);
        EXPECT_TRUE(run.err.startsWith(QString::fromUtf8(r.err))) << run.err.toStdString();
        // Reading the marks back shows that a list is applied whole or not at all: if 1006,4000
        // had stored its valid first number, Inventory would be gone here.
        EXPECT_EQ(kor({"glance", "cash"}).out, marked);
    }
    EXPECT_EQ(runKor(QStringList{"glance", "list"} + place).code, 2);

    // Each change is one audit entry; a refusal wrote none.
    const QString audit = kor({"audit", "list"}, {"--table", "KorSet"}).out;
    EXPECT_EQ(audit.count(QStringLiteral("Setting changed\tKorSet\tGlanceCashAccounts")), 1)
        << audit.toStdString();
    ASSERT_EQ(kor({"glance", "cash"}, {"--clear"}).code, 0);
    EXPECT_EQ(kor({"glance", "cash"}).out, QString());
    EXPECT_EQ(cashHeader(), QStringLiteral("Period"));
    EXPECT_EQ(kor({"audit", "list"}, {"--table", "KorSet"}).out.count(QStringLiteral("Setting changed")), 2);

    // With a bank the chart shows the bank's account and the marks are refused.
    ASSERT_EQ(kor({"glance", "cash"}, {"--set", "1200"}).code, 0);
    // The mark on 1200 has to be set before this line, as --set is refused once a bank exists. The
    // bank uses 1006 instead, so the chart heading can tell the bank's account from the mark.
    ASSERT_EQ(kor({"bank", "add"}, {"--name", "Checking", "--account", "1006"}).code, 0);
    const KorRun withBank = kor({"glance", "cash"}, {"--set", "1112"});
    EXPECT_EQ(withBank.code, 1);
    EXPECT_EQ(withBank.err, QStringLiteral("kor glance: the company has a bank: the cash chart shows the "
                                           "banks' accounts; nothing was changed\n"));
    const KorRun shown = kor({"glance", "cash"});
    // The stored mark survives and is still listed on standard output, while the notice goes to
    // standard error, apart from the list.
    EXPECT_EQ(shown.out, QStringLiteral("1200\tInventory\n"));
    EXPECT_TRUE(shown.err.contains(QStringLiteral("the cash chart shows the banks' accounts")));
    EXPECT_EQ(cashHeader(), QStringLiteral("Period,Checking (1006)"));
    EXPECT_EQ(kor({"audit", "verify"}).code, 0);
    // The folder goes away with tmp, but a server database lies outside it and is dropped by name.
    if (GetParam()) Database::dropServerDatabase(postgresHost(), server);
}

INSTANTIATE_TEST_SUITE_P(Engines, GlanceCashCli, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Server" : "Folder"; });

} // namespace
} // namespace kor::test
