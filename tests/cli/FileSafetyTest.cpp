// What kor does with files it must not trust: another program's database,
// a damaged company, a previous version's company, a folder it may only read.
#include "PageDamage.h"
#include "TestSupport.h"

#include "database/Database.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kor::test {
namespace {

struct KorRun
{
    int code;
    QString out;
    QString err;
};

// Runs kor, as the unprivileged user "nobody" when `asNobody`.
KorRun kor(const QStringList &args, bool asNobody = false)
{
    QProcess p;
    // The modifier runs in the child between fork and exec, so it makes plain system calls and
    // uses no Qt.
    if (asNobody)
        p.setChildProcessModifier([] {
            // The group is changed first, because after setuid the process no longer has the right
            // to change it. If either call fails the child ends with 99 rather than running kor as
            // root.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        });
    p.start(korExecutable(), args);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QByteArray digest(const QString &file)
{
    QFile f(file);
    // A file that cannot be opened gives an empty array, which differs from the hash of an empty
    // file.
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// Another program's SQLite database in write-ahead mode, or a file that is no database at all.
void writeForeignFile(const QString &file, bool sqlite)
{
    if (!sqlite) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("These are not the books you are looking for.\n");
        return;
    }
    // A random connection name cannot clash with one that is already registered in this process.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", name);
        other.setDatabaseName(file);
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        // The mode is recorded in the database file itself, so it outlasts this connection, and a
        // later program that opens the file as a database could leave -wal and -shm files beside
        // it.
        ASSERT_TRUE(q.exec("PRAGMA journal_mode=WAL"));
        ASSERT_TRUE(q.exec("CREATE TABLE Recipes (Name TEXT)"));
        ASSERT_TRUE(q.exec("INSERT INTO Recipes VALUES ('Bread')"));
        // The query is finished before the close, so that SQLite can fold the write-ahead log into
        // the file and delete the side files. The folder then starts with one file, which the
        // caller's listing relies on.
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
}

TEST(KorFileSafety, AnotherProgramsFileIsNamedAndLeftExactlyAsItWas)
{
    for (const bool sqlite : {true, false}) {
        SCOPED_TRACE(sqlite);
        QTemporaryDir tmp;
        // The foreign file takes the very name under which kor looks for a company's data.
        const QString file = tmp.filePath(Database::dataFileName());
        writeForeignFile(file, sqlite);
        const QByteArray before = digest(file);
        // All three commands run on the same file, so the digest afterwards covers their combined
        // effect.
        for (const QStringList &command : {QStringList{"check", tmp.path()}, QStringList{"pack", tmp.path()},
                                           QStringList{"post", tmp.path()}}) {
            const KorRun r = kor(command);
            EXPECT_EQ(r.code, 1) << r.out.toStdString();
            EXPECT_TRUE(r.err.contains("is not a company database")) << r.err.toStdString();
        }
        EXPECT_EQ(digest(file), before);
        // No lock file, journal or write-ahead files appeared beside it.
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{Database::dataFileName()});
    }
}

TEST(KorFileSafety, CheckReportsDamageAndPackMendsIt)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("Acme");
    fillWideAccounts(*Database::createFolder(dir), 2000);
    // The damage is done directly in the file, after the statement that filled the accounts has
    // ended.
    damageAccountsPage(QDir(dir).filePath(Database::dataFileName()), DamagedPage::Data);
    // The empty string stands for the plain check; only a non-empty form is added as an argument.
    for (const char *form : {"", "--full"}) {
        QStringList args{"check", dir};
        if (*form) args << form;
        const KorRun damaged = kor(args);
        EXPECT_EQ(damaged.code, 1);
        EXPECT_TRUE(damaged.out.startsWith("damaged: ")) << damaged.out.toStdString();
        EXPECT_TRUE(damaged.out.endsWith(
            "The company's data file is damaged; run Pack/Repair (kor pack) to mend it.\n"));
        EXPECT_FALSE(damaged.out.contains("\nok\n"));
    }
    const KorRun packed = kor({"pack", dir});
    // Fatal, because the checks after it mean nothing if the repair did not succeed.
    ASSERT_EQ(packed.code, 0) << packed.err.toStdString();
    EXPECT_TRUE(packed.out.startsWith("Repaired GLAccnt.DAT: rebuilt with ")) << packed.out.toStdString();
    // The whole output is compared, so any remaining damage line would fail this, even one
    // followed by ok.
    EXPECT_EQ(kor({"check", dir, "--full"}).out, "ok\n");
}

TEST(KorFileSafety, APreviousVersionsCompanyIsRefusedByEveryCommand)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("Old");
    {
        // db goes out of scope at the end of this block, before kor is started on the same folder.
        auto db = Database::createFolder(dir);
        Record company(Database::layout(u"Company"));
        company.setValue(u"CompanyNo", 1);
        // This old version text is what the refusal below depends on; the layout is the current
        // one.
        company.setValue(u"ApplicationVersion", QStringLiteral("2007.9"));
        db->insert(company);
    }
    // Reading commands are tried as well as post, since the refusal must not depend on whether a
    // command writes.
    for (const QStringList &command : {QStringList{"post", dir}, QStringList{"check", dir},
                                       QStringList{"jv", "list", dir}, QStringList{"tables", dir}}) {
        const KorRun r = kor(command);
        EXPECT_EQ(r.code, 1) << command.join(' ').toStdString();
        EXPECT_TRUE(
            r.err.contains("was created by a previous version... Data entered to a previous version must be "
                           "imported"))
            << r.err.toStdString();
    }
}

TEST(KorFileSafety, AUserWhoMayOnlyReadTheFolderReadsAndIsRefusedWrites)
{
    // Only root may switch to another user, and root itself is not held back by permission bits,
    // so the read-only runs need a second user.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // QTemporaryDir makes its folder accessible to the owner alone; it is opened to 0755 so that
    // the other user can reach the company inside.
    QTemporaryDir tmp;
    ::chmod(QFile::encodeName(tmp.path()).constData(), 0755);
    const QString dir = tmp.filePath("Acme");
    ASSERT_EQ(kor({"new", dir, "--name", "Acme", "--fiscal-year", "2008"}).code, 0);
    const QString data = QDir(dir).filePath(Database::dataFileName());
    const QString lock = QDir(dir).filePath("company.LCK");
    // The lock file takes the data file's permissions, whatever the umask.
    ::chmod(QFile::encodeName(data).constData(), 0640);
    // The lock is removed so that the next command has to create it, under a umask of 077 that the
    // child inherits. Created plainly with 0640 it would end up as 0600, so 0640 below shows that
    // the mode was set explicitly.
    QFile::remove(lock);
    ::umask(077);
    ASSERT_EQ(kor({"tables", dir}).code, 0);
    ::umask(022);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &st), 0);
    // The mask strips the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Others may now enter the folder and read both files but write none of them, nor create a
    // file beside them.
    for (const QString &path : {dir, data, lock})
        ::chmod(QFile::encodeName(path).constData(), path == dir ? 0755 : 0644);
    const KorRun check = kor({"check", dir}, true);
    EXPECT_EQ(check.code, 0) << check.err.toStdString();
    EXPECT_EQ(check.out, "ok\n");
    const KorRun list = kor({"jv", "list", dir}, true);
    EXPECT_EQ(list.code, 0) << list.err.toStdString();
    const KorRun write = kor({"company", "set", dir, "--name", "Changed"}, true);
    EXPECT_EQ(write.code, 1);
    EXPECT_TRUE(
        write.err.contains(QStringLiteral("The company folder %1 can be read but not written by this user; "
                                          "nothing was changed.")
                               .arg(QDir(dir).absolutePath())))
        << write.err.toStdString();
    // Run as root again, to see that the refused command left the old name in place.
    EXPECT_TRUE(kor({"company", "show", dir}).out.contains("Company Name: Acme\n"));
}

} // namespace
} // namespace kor::test
