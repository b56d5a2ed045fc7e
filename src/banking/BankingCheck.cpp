/*
 * Compares the banking tables with each other and with the ledger history, and returns one line of
 * text for each contradiction. Every query selects only the offending rows, and the local helper
 * runs it and words each row through the function given with it. An empty list means that none of
 * the queries found anything.
 */
#include "banking/BankingCheck.h"

#include <QSqlRecord>

namespace kor {

QStringList CheckBanking(Database &db)
{
    QStringList problems;
    const auto each = [&](const QString &sql, const std::function<QString(const QSqlRecord &)> &say) {
        db.forEachRow(sql, {}, [&](const QSqlRecord &r) {
            problems << say(r);
            // The limit is on the whole list, not on one query. Once it is reached, a later query
            // can still add its first row before the false takes effect.
            return problems.size() < 200;
        });
    };
    // Grouped by bank, so 50 stray lines of one bank make one message with the count 50. A line
    // whose BankID is null is caught too and reads as bank 0.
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
    // The left join keeps statements without lines, and COUNT(l.BankLineID) skips nulls and gives
    // 0 for them. A LineCount of 12 with 11 stored lines is reported; a null LineCount is taken as
    // 0, so it passes when no lines are stored.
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
    return problems;
}

} // namespace kor
