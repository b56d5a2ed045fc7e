// What kor writes and reads at names the user gives: never a company's own
// file, never through a link someone planted beside the target, never a
// backup over the live company; only regular files and UTF-8 text read.
#include "KorProcess.h"
#include "TestSupport.h"

#include "database/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kor::test {
namespace {

// Runs kor through the shell, so that arguments may hold any bytes
// (`script` gets kor as $0); a run that does not end in 20 s is killed.
KorRun korShell(const QString &script)
{
    QProcess p;
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, korExecutable()});
    p.closeWriteChannel();
    // A command that blocks, for instance on a pipe, is turned into a failure here instead of
    // hanging the whole test program.
    const bool ended = p.waitForFinished(20000);
    if (!ended) {
        p.kill();
        // The second wait collects the killed process before its output is read.
        p.waitForFinished();
    }
    EXPECT_TRUE(ended) << script.toStdString() << " did not end";
    // A killed run reports -1, which matches none of the exit codes the tests expect.
    return {ended ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

KorRun kor(const QStringList &args)
{
    // With exec the shell is replaced by kor, so the exit code, and the kill after a timeout,
    // belong to kor itself.
    QString script = QStringLiteral("exec \"$0\"");
    // Each argument goes in single quotes, where the shell changes nothing. A quote inside closes
    // the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (const QString &a : args)
        script += QStringLiteral(" '") + QString(a).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
    return korShell(script);
}

QByteArray digest(const QString &file)
{
    QFile f(file);
    // An empty result means the file could not be opened, so it also serves as a test for a
    // missing file.
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString &file, const QByteArray &bytes)
{
    // WriteOnly empties an existing file, so one name can be reused for several texts. The file is
    // flushed and closed when f goes out of scope, before kor reads it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives each test its own sample company in a temporary folder, with the paths of the two files
// that must stay unchanged.
class KorFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resolved path keeps links in the system's temporary path out of the way, so the
        // links that matter are the ones a test makes itself.
        root = QDir(tmp.path()).canonicalPath();
        co = root + "/co";
        // A fatal failure in SetUp makes the test body be skipped, so no test runs on a half-made
        // company.
        ASSERT_EQ(kor({"sample", co}).code, 0);
        ASSERT_EQ(kor({"statement", "autocreate", co, "--kind", "income"}).code, 0);
        data = co + '/' + Database::dataFileName();
        lock = co + "/company.LCK";
    }
    // The company is whole and its files are as they were.
    void expectUntouched(const QByteArray &dataBefore, const QByteArray &lockBefore)
    {
        // The digests are compared before check runs, so they describe what the tested commands
        // left and not what check might do.
        EXPECT_EQ(digest(data), dataBefore);
        EXPECT_EQ(digest(lock), lockBefore);
        EXPECT_EQ(kor({"check", co}).out, "ok\n");
    }

    QTemporaryDir tmp;
    QString root, co, data, lock;
};

TEST_F(KorFiles, NoOutputLandsOnACompanysOwnFile)
{
    // The links cover a company reached through its folder, through either of its files, and
    // through a name that does not exist yet.
    ASSERT_TRUE(QFile::link(co, root + "/alias"));
    ASSERT_TRUE(QFile::link(data, root + "/tb.pdf"));
    ASSERT_TRUE(QFile::link(lock, root + "/audit.csv"));
    ASSERT_TRUE(QFile::link(co + "/company.DAT-journal", root + "/later.txt")); // dangling
    const QStringList commands[] = {
        {"totals", co, "--export", co + "/company.DAT"},
        {"totals", co, "--export", root + "/alias/company.LCK"},
        {"history", co, "--export", co + "/company.DAT-journal"},
        {"statement", "export", co, "--title", "Balance Sheet", root + "/alias/company.DAT"},
        {"report", "accounts", co, "--out", root + "/tb.pdf"},
        {"report", "accounts", co, "--out", root + "/later.txt"},
        {"audit", "list", co, "--out", root + "/audit.csv"},
    };
    // One pair of digests is taken before the loop, so a change made by any of the commands shows
    // up at the end.
    const QByteArray dataBefore = digest(data), lockBefore = digest(lock);
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const KorRun r = kor(command);
        EXPECT_EQ(r.code, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains("it is a company's own file")) << r.err.toStdString();
        // The journal is a company file even while it is absent; writing through the dangling link
        // would have created it.
        EXPECT_FALSE(QFileInfo::exists(co + "/company.DAT-journal"));
    }
    expectUntouched(dataBefore, lockBefore);
}

TEST_F(KorFiles, APlantedPartLinkIsNeverWrittenThrough)
{
    const QString victim = root + "/victim";
    write(victim, "keep me\n");
    for (const char *name : {"out.pdf", "out.txt", "out.csv"}) {
        SCOPED_TRACE(name);
        const QString out = root + '/' + name;
        // The link sits at the output name plus .part, where a program that writes a temporary
        // file and renames it would open it and overwrite the victim.
        ASSERT_TRUE(QFile::link(victim, out + ".part"));
        const KorRun r = kor({"report", "accounts", co, "--out", out});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_GT(QFileInfo(out).size(), 0);
        // The size check follows links: if the planted link had become the output, it would report
        // the victim's 8 bytes and pass. This check tells the two apart.
        EXPECT_FALSE(QFileInfo(out).isSymLink());
    }
    EXPECT_EQ(contents(victim), "keep me\n");
}

TEST_F(KorFiles, ABackupNeverLandsInTheCompanysOwnFolder)
{
    ASSERT_TRUE(QFile::link(co, root + "/alias"));
    ASSERT_TRUE(QDir(root).mkdir("elsewhere"));
    // Used for a target that goes through a link and then "..". Cleaned as text,
    // elsewhere/inner/../inner is elsewhere/inner, the company. Followed step by step, ".." leaves
    // the real folder co for root and gives a different name, root/inner.
    ASSERT_TRUE(QFile::link(co, root + "/elsewhere/inner"));
    const QByteArray dataBefore = digest(data), lockBefore = digest(lock);
    for (const QString &to :
         QStringList{root + "/alias", root + "/alias/", root + "/elsewhere/inner/../inner"}) {
        SCOPED_TRACE(to.toStdString());
        const KorRun r = kor({"backup", co, "--to", to});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains("Backup to folder must not be same as database folder"))
            << r.err.toStdString();
    }
    // Checked before the permitted backup below, so it covers the refused ones alone.
    expectUntouched(dataBefore, lockBefore);
    // A folder inside the company's is where the day's backups go.
    const KorRun inside = kor({"backup", co, "--to", co + "/backup/Extra"});
    EXPECT_EQ(inside.code, 0) << inside.err.toStdString();
    // A non-empty digest shows that the data file was really written there and can be opened.
    EXPECT_EQ(digest(co + "/backup/Extra/" + Database::dataFileName()).isEmpty(), false);
}

TEST_F(KorFiles, ImportsReadOnlyRegularFilesOfUtf8Text)
{
    const QString fifo = root + "/pipe.csv";
    // Opening a pipe for reading normally waits for a writer, and none ever comes. An import that
    // opened it before looking at its type would run into the 20 second limit.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString latin1 = root + "/latin1.csv";
    const struct
    {
        QStringList command; // the file goes last
        QByteArray text;     // its second line is Latin-1
        // The line the refusal must name, counted from 1 with the heading included: 2 for the
        // three CSV texts, 1 for the statement, whose first line holds the bad byte.
        int line;
    } imports[] = {
        {{"accounts", "import", co}, "GLAccount,AccountName,AccountType\n9100,Caf\xE9,5\n", 2},
        {{"jv", "import", co}, "JV,Period,Year,GLAccount,Amount,Description\na,1,2000,1000,1,\xE9t\xE9\n", 2},
        {{"budget", "import", co}, "GLAccount,Year,OpeningBal\n1000,2000,1 \xA3\n", 2},
        {{"statement", "import", co}, "Title: Caf\xE9\n", 1},
    };
    const QByteArray dataBefore = digest(data), lockBefore = digest(lock);
    for (const auto &i : imports) {
        SCOPED_TRACE(i.command.join(' ').toStdString());
        // The pipe and the badly encoded text go through the same command, so each import must
        // make both refusals.
        const KorRun piped = kor(i.command + QStringList{fifo});
        EXPECT_EQ(piped.code, 1);
        EXPECT_TRUE(piped.err.contains(QStringLiteral("'%1' is not a regular file").arg(fifo)))
            << piped.err.toStdString();
        write(latin1, i.text);
        const KorRun bytes = kor(i.command + QStringList{latin1});
        EXPECT_EQ(bytes.code, 1);
        EXPECT_TRUE(bytes.err.contains(QStringLiteral("line %1: the text is not valid UTF-8").arg(i.line)))
            << bytes.err.toStdString();
    }
    expectUntouched(dataBefore, lockBefore);
}

// Arguments are bytes: a folder named in Latin-1 is that folder, never
// another one spelled with replacement characters; a text value that is
// not UTF-8 is refused.
TEST_F(KorFiles, ArgumentsThatAreNotUtf8)
{
    // The same folder in two spellings: raw bytes for stat, and below a shell expression in which
    // printf turns octal 351 into the byte E9. A lone E9 is not valid UTF-8, so it cannot travel
    // through a QString argument.
    const QByteArray folder = QFile::encodeName(root) + "/caf\xE9";
    const QString latin1 = QStringLiteral("\"$(printf '%1/caf\\351')\"").arg(root);
    const KorRun made =
        korShell(QStringLiteral("exec \"$0\" new %1 --name Cafe --fiscal-year 2026").arg(latin1));
    EXPECT_EQ(made.code, 0) << made.err.toStdString();
    struct stat st
    {
    };
    EXPECT_EQ(::stat(QByteArray(folder + "/company.DAT").constData(), &st), 0);
    // U+FFFD is what decoding puts in place of the bad byte; a folder of that name would mean kor
    // had decoded and re-encoded its argument.
    EXPECT_NE(::stat(QFile::encodeName(root + QStringLiteral("/caf\uFFFD")).constData(), &st),
              0); // never another
    EXPECT_EQ(korShell(QStringLiteral("exec \"$0\" check %1").arg(latin1)).out, "ok\n");

    // One case is an option's value and the other a file name, and each has its own message.
    const struct
    {
        QString arguments; // after "kor", for the shell
        QString refusal;
    } texts[] = {
        {QStringLiteral("company set '%1' --name \"$(printf 'Caf\\351')\"").arg(co),
         "the value of --name is not valid UTF-8"},
        {QStringLiteral("statement export '%1' --title 'Income Statement' \"$(printf '%2/caf\\351.txt')\"")
             .arg(co, root),
         "the file name is not valid UTF-8"},
    };
    for (const auto &t : texts) {
        SCOPED_TRACE(t.arguments.toStdString());
        const KorRun refused = korShell(QStringLiteral("exec \"$0\" ") + t.arguments);
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.err.contains(t.refusal)) << refused.err.toStdString();
    }
    // The refused name must not have been stored with a replacement character either.
    EXPECT_FALSE(kor({"company", "show", co}).out.contains(QChar(0xFFFD)));
    korShell(QStringLiteral("rm -rf %1").arg(latin1)); // a name Qt cannot spell is not removed by it
}

} // namespace
} // namespace kor::test
