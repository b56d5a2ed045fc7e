// The audit trail end to end through `kor`: importing, posting, unposting
// and adding a user each show in `kor audit list` with the user and time,
// `kor audit verify` passes, and an entry edited with an outside SQLite
// tool makes it fail naming that entry.
#include "TestSupport.h"

#include "database/Database.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

// Drives one company through a chain of `kor` processes, then reads the trail those commands left.
// Each step relies on the one before: accounts must exist for the import, the import gives JVs to
// post, and posting gives one to unpost. The user ann is added last, and the audit commands then
// run under that name with the password passed in the environment. The final step changes a stored
// entry through a separate connection and expects verification to fail.
struct KorRun
{
    int code;
    QString out;
    QString err;
};

KorRun kor(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(korExecutable(), args);
    // A command that reads standard input sees its end at once instead of waiting until the
    // 60-second limit.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The operation column of each listed entry, newest first.
QStringList operations(const QString &list)
{
    QStringList ops;
    // Fields are separated by tabs and counted from 0, so 4 is the fifth column.
    for (const QString &line : list.split(u'\n', Qt::SkipEmptyParts))
        ops << line.section(u'\t', 4, 4);
    return ops;
}

TEST(AuditCli, TheBooksChangesAreListedAndAnEditedEntryIsNamed)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("Acme"));
    ASSERT_EQ(kor({"new", dir, "--name", "Acme", "--fiscal-year", "2004"}).code, 0);
    const QStringList accounts = kor({"accounts", "list", dir}).out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(accounts.size(), 2);
    const QString a = accounts[0].section(u'\t', 0, 0), b = accounts[1].section(u'\t', 0, 0);
    QFile csv(tmp.filePath(QStringLiteral("jvs.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // Rows with the same JV value form one JV, and each JV balances: 100.00 against -100.00 and
    // 5.00 against -5.00. %1 and %2 are the first two account numbers of the new company.
    csv.write(QStringLiteral("JV,Period,Year,Date,Description,AutoReverse,GLAccount,Amount\n"
                             "1,3,2004,2004-03-15,Rent,0,%1,100.00\n1,3,2004,2004-03-15,Rent,0,%2,-100.00\n"
                             "2,3,2004,2004-03-16,Fees,0,%1,5.00\n2,3,2004,2004-03-16,Fees,0,%2,-5.00\n")
                  .arg(a, b)
                  .toUtf8());
    // Closing flushes the text to disk before the import process opens the file.
    csv.close();
    ASSERT_EQ(kor({"jv", "import", dir, csv.fileName()}).code, 0);
    ASSERT_EQ(kor({"post", dir}).code, 0);
    // The whole output is cut at tabs, so field 1 is the second column of the first listed JV, its
    // number.
    const QString jv = kor({"jv", "list", dir}).out.section(u'\t', 1, 1);
    const KorRun unposted = kor({"unpost", dir, "--jv", jv, "--period", "3/2004"});
    ASSERT_EQ(unposted.code, 0) << unposted.err.toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOR_NEW_PASSWORD"), QStringLiteral("s3cret-words"));
    const KorRun added = kor({"users", "add", dir, "ann", "--rights", "Security"}, env);
    ASSERT_EQ(added.code, 0) << added.err.toStdString();

    env.insert(QStringLiteral("KOR_PASSWORD"), QStringLiteral("s3cret-words"));
    const KorRun list = kor({"audit", "list", dir, "--user", "ann"}, env);
    ASSERT_EQ(list.code, 0) << list.err.toStdString();
    const QStringList ops = operations(list.out);
    ASSERT_GE(ops.size(), 4) << list.out.toStdString();
    // The newest entry comes first, so the order is the reverse of the commands above. mid(0, 4)
    // leaves older entries out of the comparison.
    EXPECT_EQ(ops.mid(0, 4), (QStringList{"User added", "Unposting", "Posting run", "JV import"}));
    EXPECT_FALSE(list.out.contains(QLatin1String("s3cret"))) << list.out.toStdString();
    EXPECT_TRUE(list.out.section(u'\t', 1, 1).endsWith(u'Z')); // the time, in UTC

    const KorRun aboutJV =
        kor({"audit", "list", dir, "--user", "ann", "--jv", jv, "--period", "3/2004"}, env);
    // Asking for one JV gives the entry for its unposting, but not the entries for the import or
    // the posting run.
    EXPECT_EQ(operations(aboutJV.out), (QStringList{"Unposting"})) << aboutJV.out.toStdString();
    const KorRun users = kor({"audit", "list", dir, "--user", "ann", "--table", "users"}, env);
    EXPECT_EQ(operations(users.out), (QStringList{"User added"}));
    // There is no month 13, so this is a wrong command line (2) and not a failed command (1).
    EXPECT_EQ(kor({"audit", "list", dir, "--user", "ann", "--since", "2004-13-01"}, env).code, 2);

    const KorRun whole = kor({"audit", "verify", dir, "--user", "ann"}, env);
    EXPECT_EQ(whole.code, 0) << whole.err.toStdString();
    {
        // The block destroys the connection object and its query before removeDatabase, which
        // needs the connection to be out of use.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        raw.setDatabaseName(QDir(dir).filePath(Database::dataFileName()));
        ASSERT_TRUE(raw.open());
        ASSERT_TRUE(
            QSqlQuery(raw).exec(QStringLiteral("UPDATE AuditLog SET UserName = 'nobody' WHERE Seq = 2")));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    const KorRun broken = kor({"audit", "verify", dir, "--user", "ann"}, env);
    EXPECT_EQ(broken.code, 1);
    // The space after the 2 keeps "entry 20" and the like from matching.
    EXPECT_TRUE(broken.err.contains(QLatin1String("entry 2 "))) << broken.err.toStdString();
}

} // namespace
} // namespace kor::test
