// The audit trail end to end through `kor`: importing, posting, unposting
// and adding a user each show in `kor audit list` with the user and time,
// `kor audit verify` passes, and an entry edited with an outside SQLite
// tool makes it fail naming that entry.
#include "TestSupport.h"

#include "database/Database.h"
#include "database/audit/AuditAnchor.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

// Runs `kor` as separate processes on companies in temporary folders and judges the audit trail by
// exit codes and tab-separated output. kor() runs one command and hands back a KorRun, and
// operations() takes one column out of a listing. Both tests build a history with commands, see
// verify accept it, then change the AuditLog table through Qt's own SQLite driver and run verify
// again. Exit code 1 stands for a failed check and 2 for arguments that cannot be used, so the
// tests tell the two apart.
struct KorRun
{
    int code;
    QString out;
    QString err;
};

// The environment carries the passwords, which keeps them out of the argument list. Standard input
// is closed at once, so a command that reads it meets the end of input instead of waiting until
// the 60 seconds run out.
KorRun kor(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(korExecutable(), args);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The operation column of each listed entry, newest first.
QStringList operations(const QString &list)
{
    QStringList ops;
    // The newline that ends the output would otherwise add an empty entry, and callers compare
    // whole lists.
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
    // Two accounts that the new company already has. Each JV below puts an amount on one and takes
    // it off the other, 100.00 and -100.00, so both JVs balance.
    const QString a = accounts[0].section(u'\t', 0, 0), b = accounts[1].section(u'\t', 0, 0);
    QFile csv(tmp.filePath(QStringLiteral("jvs.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(QStringLiteral("JV,Period,Year,Date,Description,AutoReverse,GLAccount,Amount\n"
                             "1,3,2004,2004-03-15,Rent,0,%1,100.00\n1,3,2004,2004-03-15,Rent,0,%2,-100.00\n"
                             "2,3,2004,2004-03-16,Fees,0,%1,5.00\n2,3,2004,2004-03-16,Fees,0,%2,-5.00\n")
                  .arg(a, b)
                  .toUtf8());
    // Writes the buffered text to disk before another process reads the file.
    csv.close();
    ASSERT_EQ(kor({"jv", "import", dir, csv.fileName()}).code, 0);
    ASSERT_EQ(kor({"post", dir}).code, 0);
    // Field 1 counted over the whole output is still the second column of its first line, so this
    // is the number of the first JV listed.
    const QString jv = kor({"jv", "list", dir}).out.section(u'\t', 1, 1);
    const KorRun unposted = kor({"unpost", dir, "--jv", jv, "--period", "3/2004"});
    ASSERT_EQ(unposted.code, 0) << unposted.err.toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOR_NEW_PASSWORD"), QStringLiteral("s3cret-words"));
    const KorRun added = kor({"users", "add", dir, "ann", "--rights", "Security"}, env);
    ASSERT_EQ(added.code, 0) << added.err.toStdString();

    // From here on the commands run as ann and give her password this way; the commands before she
    // was added named no user.
    env.insert(QStringLiteral("KOR_PASSWORD"), QStringLiteral("s3cret-words"));
    const KorRun list = kor({"audit", "list", dir, "--user", "ann"}, env);
    ASSERT_EQ(list.code, 0) << list.err.toStdString();
    const QStringList ops = operations(list.out);
    ASSERT_GE(ops.size(), 4) << list.out.toStdString();
    // Just the four newest are compared, since older entries may lie below them.
    EXPECT_EQ(ops.mid(0, 4), (QStringList{"User added", "Unposting", "Posting run", "JV import"}));
    EXPECT_FALSE(list.out.contains(QLatin1String("s3cret"))) << list.out.toStdString();
    EXPECT_TRUE(list.out.section(u'\t', 1, 1).endsWith(u'Z')); // the time, in UTC

    // The import and the posting run touched this JV as well, yet the filter is expected to give
    // the unposting alone.
    const KorRun aboutJV =
        kor({"audit", "list", dir, "--user", "ann", "--jv", jv, "--period", "3/2004"}, env);
    EXPECT_EQ(operations(aboutJV.out), (QStringList{"Unposting"})) << aboutJV.out.toStdString();
    const KorRun users = kor({"audit", "list", dir, "--user", "ann", "--table", "users"}, env);
    EXPECT_EQ(operations(users.out), (QStringList{"User added"}));
    // There is no month 13, so this is a wrong argument, code 2, and not an empty listing.
    EXPECT_EQ(kor({"audit", "list", dir, "--user", "ann", "--since", "2004-13-01"}, env).code, 2);

    const KorRun whole = kor({"audit", "verify", dir, "--user", "ann"}, env);
    EXPECT_EQ(whole.code, 0) << whole.err.toStdString();
    {
        // The block ends raw and its query before removeDatabase is called, because Qt warns about
        // a connection that is still in use.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        raw.setDatabaseName(QDir(dir).filePath(Database::dataFileName()));
        ASSERT_TRUE(raw.open());
        // Changes one field of an entry and leaves its stored hash as it was.
        ASSERT_TRUE(
            QSqlQuery(raw).exec(QStringLiteral("UPDATE AuditLog SET UserName = 'nobody' WHERE Seq = 2")));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    const KorRun broken = kor({"audit", "verify", dir, "--user", "ann"}, env);
    EXPECT_EQ(broken.code, 1);
    // The space after the number keeps "entry 20" from passing for entry 2.
    EXPECT_TRUE(broken.err.contains(QLatin1String("entry 2 "))) << broken.err.toStdString();
}

// The head an owner keeps with `kor audit anchor` proves the trail later,
// in the company and in its backup's copy, through a pack; a trail cut back
// with the anchor beside the company is found only by the owner's head.
TEST(AuditCli, TheOwnersAnchorHoldsThroughBackupAndPack)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("Acme"));
    ASSERT_EQ(kor({"new", dir, "--name", "Acme", "--fiscal-year", "2004"}).code, 0);
    // A further change, so that the head lies past entry 1; cutting the trail back to entry 1
    // below needs something to remove.
    ASSERT_EQ(kor({"company", "set", dir, "--name", "Acme Ltd"}).code, 0);
    const KorRun anchor = kor({"audit", "anchor", dir});
    ASSERT_EQ(anchor.code, 0) << anchor.err.toStdString();
    const QString head = anchor.out.trimmed();
    ASSERT_TRUE(AuditHead::parse(head)) << head.toStdString();
    EXPECT_EQ(kor({"audit", "verify", dir, "--anchor", head}).code, 0);
    // The part after the colon is no hash, which is a wrong argument (2) and not a failed
    // verification (1).
    EXPECT_EQ(kor({"audit", "verify", dir, "--anchor", "12:nothex"}).code, 2);

    const QString copy = tmp.filePath(QStringLiteral("copy"));
    // The backup is made before the pack, so the same head is tested on a packed company and on a
    // copy that was not packed.
    ASSERT_EQ(kor({"backup", dir, "--to", copy}).code, 0);
    const KorRun packed = kor({"pack", dir});
    ASSERT_EQ(packed.code, 0) << packed.err.toStdString();
    for (const QString &company : {dir, copy}) {
        SCOPED_TRACE(company.toStdString());
        const KorRun held = kor({"audit", "verify", company, "--anchor", head});
        EXPECT_EQ(held.code, 0) << held.err.toStdString();
        // The mask leaves the read bits of group and others, and both must be off, in the backup's
        // copy too.
        EXPECT_EQ(QFile(QDir(company).filePath(AuditKeeper::keyFileName())).permissions() &
                      (QFile::ReadGroup | QFile::ReadOther),
                  0);
    }
    EXPECT_EQ(kor({"audit", "anchor", copy}).out.trimmed(), head);

    // The trail and the anchor beside it cut back to entry 1 together.
    const qint64 seq = AuditHead::parse(head)->seq;
    ASSERT_GT(seq, 1);
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        raw.setDatabaseName(QDir(copy).filePath(Database::dataFileName()));
        ASSERT_TRUE(raw.open());
        QSqlQuery q(raw);
        // Entry 1's hash is read before the rest goes, as it becomes the head written to the
        // anchor file below.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT Hash FROM AuditLog WHERE Seq = 1")) && q.next());
        const QString first = q.value(0).toString();
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM AuditLog WHERE Seq > 1")));
        // q lives until the end of the block, so its statement is ended here, before the
        // connection closes.
        q.finish();
        raw.close();
        QFile anchors(QDir(copy).filePath(AuditKeeper::anchorFileName()));
        ASSERT_TRUE(anchors.open(QIODevice::WriteOnly));
        anchors.write(QStringLiteral("1:%1\n").arg(first).toLatin1());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    // Trail and anchor file agree with each other again, so nothing in the folder itself shows the
    // cut.
    EXPECT_EQ(kor({"audit", "verify", copy}).code, 0);
    const KorRun found = kor({"audit", "verify", copy, "--anchor", head});
    EXPECT_EQ(found.code, 1);
    EXPECT_TRUE(found.err.contains(QStringLiteral("the anchor you kept names entry %1").arg(seq)))
        << found.err.toStdString();
}

} // namespace
} // namespace kor::test
