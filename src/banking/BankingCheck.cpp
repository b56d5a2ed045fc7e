/*
 * Looks for contradictions in the banking tables and returns one message per finding; it only
 * reads. checkBanking first runs joins that find rows pointing at something absent, or disagreeing
 * with a stored count or amount. It then hands the same list to checkReconciliationTotals, which
 * chains each bank's reconciliations by statement date and compares them with the history records
 * their marks point to. The list is shared by these steps, so its limit of 200 counts the findings
 * of all of them together.
 */
#include "banking/BankingCheck.h"

#include "database/StoredMoney.h"

#include <QSqlRecord>
#include <map>

namespace kor {

namespace {

// Each reconciliation starts from the balance the one before it left; its
// marks must add up to its cleared balance from there, which is the
// statement's balance it was finished at.
void checkReconciliationTotals(Database &db, QStringList &problems)
{
    struct Recn
    {
        Money expected; // ClearedBalance less the previous statement balance
        Money stmtBalance, clearedBalance;
        // The count stored when the reconciliation was made; markCount below is what the marks
        // come to now.
        qint64 count = 0;
        Money marks;
        qint64 markCount = 0;
    };
    // Keyed by reconciliation id, so the second query can find the entry of its mark, and the
    // messages come out in id order rather than in the bank order of the first query.
    std::map<int, Recn> recns;
    int bank = -1;
    Money previous;
    db.forEachRow(QStringLiteral("SELECT BankRecnID, BankID, StmtBalance, ClearedBalance, ClearedCount FROM "
                                 "BankRecn ORDER BY BankID, StmtDate"),
                  {}, [&](const QSqlRecord &r) {
                      // A bank's first reconciliation has none before it, so its chain starts from
                      // zero. This relies on the query's order: the rows of a bank together, by
                      // statement date.
                      if (r.value(1).toInt() != bank) previous = Money();
                      bank = r.value(1).toInt();
                      Recn &n = recns[r.value(0).toInt()];
                      n.stmtBalance = readAmountOrZero(r, 2, u"BankRecn", {0});
                      n.clearedBalance = readAmountOrZero(r, 3, u"BankRecn", {0});
                      // Statements of 100.00 and then 250.00 at one bank, each cleared in full,
                      // expect marks of 100.00 and 150.00.
                      n.expected = n.clearedBalance - previous;
                      n.count = r.value(4).toLongLong();
                      previous = n.stmtBalance;
                      return true;
                  });
    // The history the marks stand for, as it is now.
    db.forEachRow(QStringLiteral("SELECT c.BankRecnID, h.Amount, h.GLHistID FROM BankClr c JOIN GLHist h ON "
                                 "h.GLHistID = c.GLHistID ORDER BY c.BankRecnID"),
                  {}, [&](const QSqlRecord &r) {
                      const auto n = recns.find(r.value(0).toInt());
                      // A mark whose reconciliation is gone has no total to join; checkBanking
                      // reports it by a query of its own.
                      if (n == recns.end()) return true;
                      n->second.marks += readAmountOrZero(r, 1, u"GLHist", {2});
                      ++n->second.markCount;
                      return true;
                  });
    for (const auto &[id, n] : recns) {
        if (problems.size() >= 200) return;
        // Any one of the three disagreements is enough, and one message covers them all. A mark
        // whose history record is gone drops out of the join above, so it also shows here as a
        // count that falls short.
        if (n.clearedBalance != n.stmtBalance || n.marks != n.expected || n.markCount != n.count)
            problems << QStringLiteral(
                            "BankRecn %1: its %2 cleared record(s) add up to %3, but it cleared %4 "
                            "record(s) for %5 (statement balance %6)")
                            .arg(id)
                            .arg(n.markCount)
                            .arg(n.marks.toExactString())
                            .arg(n.count)
                            .arg(n.expected.toExactString())
                            .arg(n.stmtBalance.toExactString());
    }
}

} // namespace

QStringList checkBanking(Database &db)
{
    QStringList problems;
    // Turns each row of a query into a message with `say`, and asks for further rows only while
    // the list is below 200.
    const auto each = [&](const QString &sql, const std::function<QString(const QSqlRecord &)> &say) {
        db.forEachRow(sql, {}, [&](const QSqlRecord &r) {
            problems << say(r);
            return problems.size() < 200;
        });
    };
    each(QStringLiteral("SELECT l.BankID, COUNT(*) FROM BankLine l LEFT JOIN Bank b ON b.BankID = l.BankID "
                        "WHERE b.BankID IS NULL GROUP BY l.BankID ORDER BY l.BankID"),
         [](const QSqlRecord &r) {
             return QStringLiteral("BankLine: %1 statement line(s) of bank %2, which does not exist")
                 .arg(r.value(1).toLongLong())
                 .arg(r.value(0).toInt());
         });
    each(QStringLiteral("SELECT l.BankStmtID, COUNT(*) FROM BankLine l LEFT JOIN BankStmt s "
                        "ON s.BankStmtID = l.BankStmtID WHERE s.BankStmtID IS NULL GROUP BY l.BankStmtID "
                        "ORDER BY l.BankStmtID"),
         [](const QSqlRecord &r) {
             return QStringLiteral("BankLine: %1 line(s) of statement %2, which does not exist")
                 .arg(r.value(1).toLongLong())
                 .arg(r.value(0).toInt());
         });
    // COUNT of the line's id, not of rows: a statement without lines still gives one joined row,
    // which must count as 0. A LineCount of null is compared as 0.
    each(QStringLiteral("SELECT s.BankStmtID, s.LineCount, COUNT(l.BankLineID) FROM BankStmt s LEFT JOIN "
                        "BankLine l ON l.BankStmtID = s.BankStmtID GROUP BY s.BankStmtID, s.LineCount "
                        "HAVING COUNT(l.BankLineID) <> COALESCE(s.LineCount, 0) ORDER BY s.BankStmtID"),
         [](const QSqlRecord &r) {
             return QStringLiteral("BankStmt %1: imported %2 line(s), %3 are stored")
                 .arg(r.value(0).toInt())
                 .arg(r.value(1).toLongLong())
                 .arg(r.value(2).toLongLong());
         });
    each(QStringLiteral("SELECT c.GLHistID FROM BankClr c LEFT JOIN GLHist h ON h.GLHistID = c.GLHistID "
                        "WHERE h.GLHistID IS NULL ORDER BY c.GLHistID"),
         [](const QSqlRecord &r) {
             return QStringLiteral("BankClr: history record %1 is marked cleared but no longer exists")
                 .arg(r.value(0).toLongLong());
         });
    each(QStringLiteral("SELECT c.GLHistID, c.BankRecnID FROM BankClr c LEFT JOIN BankRecn r ON "
                        "r.BankRecnID = c.BankRecnID WHERE r.BankRecnID IS NULL ORDER BY c.GLHistID"),
         [](const QSqlRecord &r) {
             return QStringLiteral(
                        "BankClr: history record %1 is cleared by reconciliation %2, which does not exist")
                 .arg(r.value(0).toLongLong())
                 .arg(r.value(1).toInt());
         });
    // The mark keeps its own copy of the amount, which shows a history record altered after it was
    // cleared. Marks without a history record drop out of this join; they were reported above.
    each(QStringLiteral(
             "SELECT c.GLHistID, c.BankRecnID FROM BankClr c JOIN GLHist h ON h.GLHistID = c.GLHistID "
             "WHERE h.Amount <> c.Amount ORDER BY c.GLHistID"),
         [](const QSqlRecord &r) {
             return QStringLiteral(
                        "BankClr: history record %1 no longer has the amount reconciliation %2 cleared")
                 .arg(r.value(0).toLongLong())
                 .arg(r.value(1).toInt());
         });
    checkReconciliationTotals(db, problems);
    return problems;
}

} // namespace kor
