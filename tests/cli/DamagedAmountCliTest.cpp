// An amount another program wrote into a SQLite company (a fraction such as
// 100.5, or text) is refused by every reader of money, naming the table,
// field and record: no report prints it truncated and every command fails.
// The server's columns are typed bigint, so such a value cannot exist there.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

// What one finished run of kor left behind: its exit code and both streams, kept apart so that a
// refusal can be looked for in err alone.
struct KorRun
{
    int code;
    QString out;
    QString err;
};

KorRun kor(const QStringList &args)
{
    // Standard input is closed right after the start, so a command that reads it meets end of file
    // instead of waiting. The 60 second wait is a non-fatal check, because a function that returns
    // a value cannot use the ASSERT macros.
    QProcess p;
    p.start(korExecutable(), args);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Runs SQL on a company file the way another program would, and returns the
// first column of the first row.
QVariant sql(const QString &folder, const QString &statement)
{
    const QString name = QStringLiteral("outside");
    // Declared outside the block below, so that the value outlives the connection it was read
    // through.
    QVariant first;
    {
        // The connection and the query live in this inner block because Qt wants no object using a
        // connection when removeDatabase is called. Removing it also frees the fixed name for the
        // next call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(folder).filePath(QStringLiteral("company.DAT")));
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
        // A statement without a result row, such as an UPDATE, leaves the returned value null.
        if (q.next()) first = q.value(0);
    }
    QSqlDatabase::removeDatabase(name);
    return first;
}

bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to)) return false;
    // Copies one level of plain files and no subfolders. QFile::copy does not overwrite, so the
    // target folder must not already hold files of these names.
    for (const QString &file : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(QDir(from).filePath(file), QDir(to).filePath(file))) return false;
    return true;
}

TEST(DamagedAmount, EveryReaderRefusesItAndNamesWhereItIs)
{
    QTemporaryDir tmp;
    const QString sample = tmp.filePath(QStringLiteral("Sample"));
    ASSERT_EQ(kor({"sample", sample}).code, 0);
    // Posting comes before the queries below, which look for a JV with Posted set.
    ASSERT_EQ(kor({"post", sample}).code, 0);
    const int year = sql(sample, QStringLiteral("SELECT FiscalYear FROM Company")).toInt();
    // A failed query would give 0 here, so this also guards the year that the later SQL and
    // commands are built from.
    ASSERT_GT(year, 2000);
    const QString y = QString::number(year);
    // A posted JV of the year, for the JV report.
    const QString jvWhere = QStringLiteral("Posted <> 0 AND GLYear = %1").arg(year);
    const QString jvNumber =
        sql(sample, QStringLiteral("SELECT min(JVNumber) FROM JV WHERE ") + jvWhere).toString();
    const QString jvPeriod =
        sql(sample,
            QStringLiteral("SELECT min(GLPeriod) FROM JV WHERE JVNumber = %1 AND ").arg(jvNumber) + jvWhere)
            .toString();
    // min() over no matching rows still returns one row, holding NULL, which becomes an empty
    // string.
    ASSERT_FALSE(jvNumber.isEmpty());
    const QString jvId =
        sql(sample, QStringLiteral("SELECT JVID FROM JV WHERE JVNumber = %1 AND GLPeriod = %2 AND ")
                            .arg(jvNumber, jvPeriod) +
                        jvWhere)
            .toString();

    // Picks a single row by its smallest rowid, so exactly one history cell is damaged.
    const QString histRow =
        QStringLiteral("rowid = (SELECT min(rowid) FROM GLHist WHERE GLYear = %1)").arg(year);
    // The report must be asked for the period of the damaged row, or it might not read that row.
    const QString histPeriod =
        sql(sample, QStringLiteral("SELECT GLPeriod FROM GLHist WHERE ") + histRow).toString();

    struct Reader
    {
        const char *what;
        QString table, field, row; // the damaged cell: its table, field and which row
        QStringList command;       // {DIR} stands for the company
    };
    const QString out = tmp.filePath(QStringLiteral("out.txt"));
    // Four of the cases below damage this same cell and differ only in the command that has to
    // read it.
    const QString actual =
        QStringLiteral("rowid = (SELECT min(rowid) FROM GLActual WHERE GLYear = %1)").arg(year);
    const std::vector<Reader> readers = {
        {"ledger rows (trial balance)",
         "GLActual",
         "Amount1",
         actual,
         {"report", "trial-balance", "{DIR}", "--period", "1/" + y, "--out", out}},
        {"GL totals", "GLActual", "Amount1", actual, {"totals", "{DIR}", "--year", y}},
        {"statement computation",
         "GLActual",
         "Amount1",
         actual,
         {"report", "statement", "{DIR}", "--title", "Income Statement", "--period", "1/" + y, "--out", out}},
        {"year-end", "GLActual", "Amount1", actual, {"yearend", "{DIR}"}},
        {"budget rows",
         "GLBudget",
         "Amount1",
         "rowid = (SELECT min(rowid) FROM GLBudget)",
         {"budget", "list", "{DIR}"}},
        {"GL history (general ledger)",
         "GLHist",
         "Amount",
         histRow,
         {"report", "general-ledger", "{DIR}", "--period", histPeriod + "/" + y, "--out", out}},
        {"JV report",
         "JVDet",
         "GLAmount",
         "JVID = " + jvId,
         {"report", "jv", "{DIR}", "--jv", jvNumber, "--period", jvPeriod + "/" + y, "--out", out}},
    };
    // These are SQL literals: the first is stored as a real number, the second, with its quotes,
    // as text. SQLite keeps both as they are even in an integer column, since neither converts to
    // an integer without loss.
    const char *damages[] = {"100.5", "'12,34'"};
    int n = 0;
    for (const Reader &reader : readers)
        for (const char *damage : damages) {
            SCOPED_TRACE(std::string(reader.what) + " holding " + damage);
            // Each case works on a fresh copy, c1 to c14 for seven readers and two damages, so no
            // damage carries over to the next.
            const QString dir = tmp.filePath(QStringLiteral("c%1").arg(++n));
            ASSERT_TRUE(copyFolder(sample, dir));
            sql(dir, QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4")
                         .arg(reader.table, reader.field, QLatin1String(damage), reader.row));
            // Proves that the UPDATE hit a row and that the value was stored as a non-integer;
            // without this a wrong row condition would look like a reader that misses damage.
            ASSERT_NE(
                sql(dir, QStringLiteral("SELECT count(*) FROM %1 WHERE typeof(%2) NOT IN ('integer', 'null')")
                             .arg(reader.table, reader.field))
                    .toInt(),
                0);
            // The output name is shared by the cases, so an earlier file must go before the check
            // at the end can speak for this run.
            QFile::remove(out);
            QStringList args = reader.command;
            args.replaceInStrings(QStringLiteral("{DIR}"), dir);
            const KorRun r = kor(args);
            EXPECT_EQ(r.code, 1) << r.out.toStdString();
            // The text stops before the record's own identification, which differs between tables
            // and is not compared.
            EXPECT_TRUE(r.err.contains(QStringLiteral("Damaged amount in table %1, field %2, record ")
                                           .arg(reader.table, reader.field)))
                << r.err.toStdString();
            EXPECT_FALSE(QFile::exists(out));
        }
}

} // namespace
} // namespace kor::test
