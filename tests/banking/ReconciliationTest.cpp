// Reconciliation on both engines, end to end through kor on the posted
// sample: finish refused until the difference is 0.00, the statement lines'
// matches ticked, the report's figures, undo and redo alike, unposting a
// cleared JV refused, and the check finding marks that no longer hold.
#include "KorProcess.h"
#include "TestSupport.h"

#include "banking/Reconciliation.h"
#include "database/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace kor::test {
namespace {

// Runs kor commands against a freshly made and posted sample company and checks their exit codes,
// output and report. Between commands the test opens the same database itself, to learn record
// ids, to add a statement with a matched line and to delete a record. The steps build on each
// other: a refused finish, a successful one, its undo and a repeat, and then damage that the check
// must find.
const QString Domestic = QStringLiteral("Bank - Domestic");

// The place list holds the arguments that tell kor where the company is: a folder for SQLite, or
// --server with host and database name for PostgreSQL.
class BankRecCli : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::PostgreSQL) {
            // Stands before server is filled, so if SetUp ends here the database name is still
            // empty and TearDown has nothing to drop.
            KOR_REQUIRE_POSTGRES();
            // A name of its own keeps this test's company apart from others on the same server.
            server = {postgresHost(), uniqueDatabaseName()};
            place = {QStringLiteral("--server"), server.host, server.database};
        } else {
            place = {tmp.filePath(QStringLiteral("Sample"))};
        }
        // The sample must exist before it can be posted, and posting makes the history records
        // that are reconciled. An assertion, since nothing later makes sense without them.
        ASSERT_EQ(kor({"sample"}, {"--region", "generic"}).code, 0);
        ASSERT_EQ(kor({"post"}).code, 0);
    }
    void TearDown() override
    {
        // The name is empty on SQLite, whose folder lies inside the temporary directory and goes
        // with it.
        if (!server.database.isEmpty()) Database::dropServerDatabase(server.host, server.database);
    }
    KorRun kor(const QStringList &command, const QStringList &args = {})
    {
        // The place comes right after the command words and before the options.
        return runKor(command + place + args);
    }
    std::unique_ptr<Database> open()
    {
        // place[0] is the folder on SQLite only; on PostgreSQL it is the word --server, so the
        // location is taken from server instead.
        return GetParam() == Backend::PostgreSQL ? Database::openServer(server)
                                                 : Database::openFolder(place[0]);
    }
    QString reportCsv(const QStringList &args = {})
    {
        const QString file = tmp.filePath(QStringLiteral("rec.csv"));
        const KorRun r = kor({"report", "bank-rec"}, QStringList{"--bank", Domestic, "--out", file} + args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        QFile f(file);
        // Opened without the Text flag, so the CR LF line ends stay as written; the expected
        // report contains them.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }

    QTemporaryDir tmp;
    ServerLocation server;
    QStringList place;
};

// The sample's domestic bank to 2026-12-31: 60,000 and 8,500 in, 10,000
// and 35 out, 58,465 in the books. The statement shows 68,465: the cheque
// of 10,000 has not reached the bank.
TEST_P(BankRecCli, FinishesAtZeroOnlyAndUndoThenRedoGivesTheSame)
{
    // Works because the four amounts differ. The keys must be spelled exactly as toExactString
    // gives them, since operator[] on an unknown key quietly adds it with id 0.
    std::map<QString, qint64> id; // GLHistID by amount
    {
        // Held in an inner block, so this connection is closed before the kor commands below use
        // the company.
        const auto db = open();
        const int bank = db->lookup(u"Bank", {"BankName"}, {Domestic}, u"BankID").toInt();
        Reconciliation r = Reconciliation::open(*db, bank, QDate(2026, 12, 31));
        ASSERT_EQ(r.items().size(), 4u);
        for (const ReconItem &i : r.items())
            id[i.amount.toExactString()] = i.glHistId;
        // The bank's statement, with its line of 8,500 matched to the deposit.
        db->execute(QStringLiteral("INSERT INTO BankStmt (BankID, LineCount, ClosingBal, ClosingDate) "
                                   "VALUES (:b, 1, 684650000, :d)"),
                    {{"b", bank},
                     {"d", db->dialect().toStorage(*Database::layout(u"BankStmt").field(u"ClosingDate"),
                                                   QDate(2026, 12, 31))}});
        // Ties the line to the deposit's history record and takes the date from it.
        // MAX(BankStmtID) picks the statement inserted just before, and the GROUP BY is needed
        // because LineDate stands beside that aggregate.
        db->execute(
            QStringLiteral("INSERT INTO BankLine (BankID, BankStmtID, LineDate, Amount, DedupeKey, "
                           "Occurrence, Status, GLHistID) SELECT :b, MAX(BankStmtID), LineDate, 85000000, "
                           "'k', 1, 1, :h FROM BankStmt, (SELECT TransDate AS LineDate FROM GLHist WHERE "
                           "GLHistID = :h) t GROUP BY LineDate"),
            {{"b", bank}, {"h", id["8500.00"]}});
        // Opened again because the first object was loaded before the match existed.
        r = Reconciliation::open(*db, bank, QDate(2026, 12, 31));
        EXPECT_EQ(r.tickedCount(), 1);
        EXPECT_EQ(r.tickedTotal(), Money::fromWhole(8500));
    }
    const QStringList recon{"--bank", Domestic};
    // Ticking all four gives 60,000 + 8,500 - 10,000 - 35 = 58,465, which is 10,000 short of the
    // statement's 68,465.
    const KorRun all = kor({"bank", "reconcile"}, recon + QStringList{"--all", "--finish"});
    EXPECT_EQ(all.code, 1);
    EXPECT_TRUE(
        all.err.contains("The reconciliation cannot be finished: the difference is 10000.00; it must be "
                         "0.00."))
        << all.err.toStdString();
    // Date and balance from the statement; the deposit ticked by its match.
    const KorRun state = kor({"bank", "reconcile"}, recon);
    // Without --finish the command just prints the state. Only the matched 8,500 counts as
    // cleared, so the refused run with --all left no ticks behind; the difference is 68,465 -
    // 8,500 = 59,965.
    ASSERT_EQ(state.code, 0) << state.err.toStdString();
    EXPECT_TRUE(state.out.contains("Statement balance\t68465.00\nLast reconciled balance\t0.00\n"
                                   "Cleared balance\t8500.00\nDifference\t59965.00\n"))
        << state.out.toStdString();

    // The deposit of 8,500 is left out because its match already ticks it. Together they give
    // 60,000 - 35 + 8,500 = 68,465.
    const QString clear = QStringLiteral("%1,%2").arg(id["60000.00"]).arg(id["-35.00"]);
    // Used twice, before and after the undo, so that both reports come from the same steps.
    const auto finish = [&] {
        const KorRun r = kor({"bank", "reconcile"}, recon + QStringList{"--clear", clear, "--finish"});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(": 3 record(s) cleared\n")) << r.out.toStdString();
        return reportCsv();
    };
    const QString report = finish();
    // The uncleared 10,000 is the one outstanding payment, and 68,465 - 10,000 = 58,465 agrees
    // with the books.
    EXPECT_EQ(report, "Section,Date,JV no.,Description,Amount\r\n"
                      "Statement,,,Statement balance at 2026-12-31,68465.00\r\n"
                      "Cleared,,,Balance of the last reconciliation,0.00\r\n"
                      "Cleared,,,Cleared balance (3 record(s)),68465.00\r\n"
                      "Cleared,,,Difference,0.00\r\n"
                      "Deposits,,,Outstanding deposits,\r\n"
                      "Deposits,,,Total outstanding deposits (0),0.00\r\n"
                      "Payments,,,Outstanding payments,\r\n"
                      "Payments,2026-12-31,1018,To record salary,-10000.00\r\n"
                      "Payments,,,Total outstanding payments (1),-10000.00\r\n"
                      "Book,,,Statement balance and outstanding records,58465.00\r\n"
                      "Book,,,Book balance at 2026-12-31,58465.00\r\n");
    // The same date again is refused; the cleared 35 cannot be unposted.
    EXPECT_TRUE(kor({"bank", "reconcile"}, recon)
                    .err.contains("is reconciled to 2026-12-31; the statement date "
                                  "must be later"));
    // JV 1019 is the payment of 35 that was just cleared.
    const KorRun unpost = kor({"unpost"}, {"--jv", "1019", "--period", "12/2026"});
    EXPECT_EQ(unpost.code, 1);
    EXPECT_TRUE(
        unpost.err.contains("JV 1019 (12/2026) cannot be unposted: it is cleared by reconciliation 1 of "
                            "the bank 'Bank - Domestic' to 2026-12-31. Undo that reconciliation first."))
        << unpost.err.toStdString();

    const KorRun undo = kor({"bank", "unreconcile"}, recon);
    EXPECT_EQ(undo.out, "Undid reconciliation 1 to 2026-12-31: 3 record(s) no longer cleared\n")
        << undo.err.toStdString();
    // The undo removed the reconciliation itself, so a second undo finds none.
    EXPECT_EQ(kor({"bank", "unreconcile"}, recon).err,
              "kor bank: The bank 'Bank - Domestic' has no reconciliation to undo.\n");
    // Clearing 3 records again shows that the undo kept the statement line's match, which still
    // ticks the deposit.
    QString redone = finish();
    EXPECT_EQ(redone, report);
    EXPECT_EQ(kor({"check"}).out, "ok\n");

    // A cleared record taken away behind the program's back.
    open()->execute(QStringLiteral("DELETE FROM GLHist WHERE GLHistID = :h"), {{"h", id["-35.00"]}});
    // One missing record breaks two rules, its own mark and the total of the reconciliation, and
    // both must be reported.
    const KorRun check = kor({"check"});
    EXPECT_EQ(check.code, 1);
    EXPECT_TRUE(
        check.out.contains(QStringLiteral("BankClr: history record %1 is marked cleared but no longer "
                                          "exists")
                               .arg(id["-35.00"])))
        << check.out.toStdString();
    // 60,000 + 8,500 = 68,500 remains, against the 68,465 stored at finishing. The number is 2
    // because the repeat did not take over the undone reconciliation's number.
    EXPECT_TRUE(check.out.contains(
        "BankRecn 2: its 2 cleared record(s) add up to 68500.00, but it cleared 3 record(s) for 68465.00"))
        << check.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, BankRecCli, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto &info) {
                             // Puts the engine's name into the test's name in place of an index,
                             // so a failure shows at once where it happened.
                             return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
} // namespace kor::test
