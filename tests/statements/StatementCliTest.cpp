// kor statement and kor report statement end to end on the sample company:
// AutoCreate, validation's exit code, a definition copied through its text
// file, an import refused whole, and the statement as CSV and text.
#include "KorProcess.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

// A file that can't be opened reads as a null string, so a missing output shows up as a failed
// text comparison in the caller.
QString read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Opening with WriteOnly truncates, so a test can reuse one path for several inputs. The file is
// closed on return, before the caller starts the next process. A failed assertion here leaves this
// helper but not the calling test.
void write(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

TEST(StatementCli, AutoCreateValidateCopyAndReport)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("Sample"));
    ASSERT_EQ(runKor({"sample", dir}).code, 0);
    ASSERT_EQ(runKor({"post", dir}).code, 0);
    // Cuts the whole output at its first tab, which gives the first column of the first voucher
    // listed. The test uses it as a period known to the sample company.
    const QString period = runKor({"jv", "list", dir}).out.section(u'\t', 0, 0);

    KorRun r = runKor({"statement", "autocreate", dir, "--kind", "balance", "--title", "Balance 2004"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The title is typed in lower case on purpose: the lookup ignores case.
    EXPECT_EQ(runKor({"statement", "validate", dir, "--title", "balance 2004"}).code, 0);

    // A copy without the first bank account: validation lists it and fails.
    const QString file = tmp.filePath(QStringLiteral("balance.txt"));
    ASSERT_EQ(runKor({"statement", "export", dir, "--title", "Balance 2004", file}).code, 0);
    QString text = read(file);
    // A replace that finds nothing would change nothing and say nothing, so the line is checked
    // first. The newlines on both sides pin the match to a line naming that one account.
    ASSERT_TRUE(text.contains(QLatin1String("\n  Accounts: 1005\n")));
    // One newline is put back so that the lines before and after the removed one don't run
    // together.
    text.replace(QLatin1String("\n  Accounts: 1005\n"), QLatin1String("\n"));
    // The new title lets --title tell the copy from the original, which stays in the same company.
    text.replace(QLatin1String("Title: Balance 2004"), QLatin1String("Title: Balance copy"));
    write(file, text);
    ASSERT_EQ(runKor({"statement", "import", dir, file}).code, 0);
    r = runKor({"statement", "validate", dir, "--title", "Balance copy"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(QLatin1String("Accounts missing:\n  1005\t"))) << r.out.toStdString();

    // A broken file changes nothing.
    write(file, text + QStringLiteral("Detail: Extra\n  Adds into: No such total\n"));
    r = runKor({"statement", "import", dir, file});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("no total line is headed 'No such total'")))
        << r.err.toStdString();
    // The list prints one line per statement. A fifth line would mean that part of the refused
    // file had been stored.
    EXPECT_EQ(runKor({"statement", "list", dir}).out.count(u'\n'), 4);

    // The report stops at a failed validation, saying what failed, unless told not to.
    const QString csv = tmp.filePath(QStringLiteral("b.csv"));
    r = runKor({"report", "statement", dir, "--title", "Balance copy", "--period", period, "--out", csv});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(QLatin1String("Accounts missing:\n  1005\t"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.startsWith(QLatin1String("kor report: the statement did not pass validation")))
        << r.err.toStdString();
    // Validation comes before any output, so a failed one leaves no file behind.
    EXPECT_FALSE(QFile::exists(csv));
    // Same statement and period as before; the added --no-validate is what lets the report
    // through.
    r = runKor({"report", "statement", dir, "--title", "Balance copy", "--period", period, "--no-validate",
                "--out", csv});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Rows end in CR LF, and a heading row keeps an empty field where its figure would be.
    EXPECT_TRUE(read(csv).startsWith(QLatin1String("Line Heading,Line Type,Balance\r\nASSETS,Heading,\r\n")));

    const QString txt = tmp.filePath(QStringLiteral("b.txt"));
    ASSERT_EQ(
        runKor({"report", "statement", dir, "--title", "Balance 2004", "--period", period, "--out", txt})
            .code,
        0);
    // The printed period is padded with zeros to seven characters, so 1/2004 would appear as
    // 01/2004.
    EXPECT_TRUE(read(txt).contains(QLatin1String("Period: ") + period.rightJustified(7, u'0')));
    // Period 13 is refused as a bad argument with exit code 2, while a statement that fails
    // validation gives 1.
    EXPECT_EQ(
        runKor({"report", "statement", dir, "--title", "Balance 2004", "--period", "13/2004", "--out", txt})
            .code,
        2);
}

// A title names a statement only while it names one: autocreate keeps the
// title it is given, and two statements of one title are told apart by the
// ID that statement list shows.
TEST(StatementCli, TwoStatementsOfOneTitleAreChosenByTheirId)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("Sample"));
    ASSERT_EQ(runKor({"sample", dir}).code, 0);
    const QString period = runKor({"jv", "list", dir}).out.section(u'\t', 0, 0);

    // The title holds a space and an ampersand, and both must survive into the output and the
    // later lookup.
    KorRun r = runKor({"statement", "autocreate", dir, "--kind", "income", "--title", "My P&L"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("'My P&L'"))) << r.out.toStdString();
    EXPECT_EQ(runKor({"statement", "validate", dir, "--title", "My P&L"}).code, 0);

    r = runKor({"statement", "autocreate", dir, "--kind", "income"}); // a second "Income Statement"
    ASSERT_EQ(r.code, 0);
    // Splitting at blanks makes the word "Created" section 0 and the ID section 1.
    const QString created = r.out.section(u' ', 1, 1); // "Created ID 'TITLE' ..."
    QStringList ids;
    // In the list, column 0 is the ID and column 1 the title. Matching the whole title column
    // leaves out 'My P&L'.
    for (const QString &line : runKor({"statement", "list", dir}).out.split(u'\n', Qt::SkipEmptyParts))
        if (line.section(u'\t', 1, 1) == QLatin1String("Income Statement")) ids << line.section(u'\t', 0, 0);
    ASSERT_EQ(ids.size(), 2);

    const QString txt = tmp.filePath(QStringLiteral("is.txt"));
    // Validate, export and report must all refuse the shared title. The first types it in lower
    // case, yet the message quotes it as stored.
    const QList<QStringList> byTitle = {
        {"statement", "validate", dir, "--title", "income statement"},
        {"statement", "export", dir, "--title", "Income Statement", txt},
        {"report", "statement", dir, "--title", "Income Statement", "--period", period, "--out", txt}};
    for (const QStringList &args : byTitle) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        r = runKor(args);
        EXPECT_EQ(r.code, 1);
        // The message names the statements in the order of the list: the first ID follows the
        // colon directly, the second comes after a comma.
        EXPECT_TRUE(r.err.contains(QStringLiteral("2 statements are titled 'Income Statement': %1 ('Income "
                                                  "Statement', ")
                                       .arg(ids[0])))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral(", %1 ('Income Statement', ").arg(ids[1])));
        EXPECT_TRUE(r.err.contains(QLatin1String("choose one with --id")));
        // Export and report would both write to this path, so its absence shows that they stopped
        // before any output.
        EXPECT_FALSE(QFile::exists(txt));
    }
    // Ties the ID announced by autocreate to one of the two listed, so the calls below really pick
    // one of the statements sharing a title.
    ASSERT_TRUE(ids.contains(created)) << created.toStdString();
    r = runKor({"report", "statement", dir, "--id", created, "--period", period, "--out", txt});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(runKor({"statement", "validate", dir, "--id", created}).code, 0);
    EXPECT_EQ(runKor({"statement", "validate", dir, "--id", "999"}).err.trimmed(),
              QLatin1String("kor statement: no statement has the ID '999'"));
    // Giving --id and --title together is a usage error with exit code 2, even though each of them
    // alone names a statement.
    EXPECT_EQ(runKor({"statement", "validate", dir, "--id", created, "--title", "My P&L"}).code, 2);
}

// What the statement file may hold: ranges with or without blanks around
// the dots, never a control character, a text past its field or a file
// past its size; a refusal quotes at most a short piece of the line.
TEST(StatementCli, ImportReadsRangesAndRefusesWhatNoWindowTakes)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("Co"));
    ASSERT_EQ(runKor({"new", dir, "--name", "Co", "--fiscal-year", "2026"}).code, 0);
    const QString file = tmp.filePath(QStringLiteral("s.txt"));
    const QString head = QStringLiteral("Title: T\nFormat: Net Change: Simple\nDetail Revenue: Sales\n");

    write(file, head + QStringLiteral("  Accounts: 4000..4999\n"));
    ASSERT_EQ(runKor({"statement", "import", dir, file}).code, 0);
    // The export overwrites the imported file, so the text read next is the program's own spelling
    // of the range, with blanks around the dots.
    ASSERT_EQ(runKor({"statement", "export", dir, "--title", "T", file}).code, 0);
    EXPECT_TRUE(read(file).contains(QLatin1String("\n  Accounts: 4000 .. 4999\n")))
        << read(file).toStdString();

    const QString longHeading = QString(5000, u'x');
    // Each error is the full text expected after the file's path. The NUL is added as a QChar
    // because a C string would end at it. The title of 41 letters is one past the limit, and the
    // heading of 5000 is quoted as 57 characters plus three dots, 60 in all.
    const struct
    {
        const char *name;
        QString text;
        QString error;
    } cases[] = {
        {"a range without its end", head + "  Accounts: 4000..\n",
         "line 4: the range '4000..' has no last account"},
        {"two ranges in one", head + "  Accounts: 4000..4500..4999\n",
         "line 4: '4000..4500..4999' is not an account number or a range FROM .. TO"},
        {"an escape in a heading", head + "Detail: Rent\x1b[2J\n", "line 4: holds a control character"},
        {"a bell in the title", QStringLiteral("Title: T\a\nFormat: Net Change: Simple\n"),
         "line 1: holds a control character"},
        {"a NUL in a heading", head + "Detail: R" + QChar(0) + "ent\n", "line 4: holds a control character"},
        {"a title past 40 characters", "Title: " + QString(41, u'T') + "\nFormat: Net Change: Simple\n",
         "a title has at most 40 characters"},
        {"a long line quoted short", head + longHeading + "\n",
         "line 4: expected a line type, found '" + longHeading.left(57) + "...'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write(file, c.text);
        const KorRun r = runKor({"statement", "import", dir, file});
        EXPECT_EQ(r.code, 1);
        // Comparing the whole message, and not a part of it, also proves that nothing more of the
        // refused line is quoted.
        EXPECT_EQ(r.err.trimmed(), "kor statement: " + file + ": " + c.error);
    }
    // Past the stated size the file is refused before it is read whole.
    write(file, head + QString(1024 * 1024, u'#'));
    const KorRun big = runKor({"statement", "import", dir, file});
    EXPECT_EQ(big.err.trimmed(), "kor statement: " + file + ": a statement file holds at most 1 MB");
    // The one line is the statement imported at the start into a new company; none of the refused
    // files added another.
    EXPECT_EQ(runKor({"statement", "list", dir}).out.count(u'\n'), 1);
}

} // namespace
} // namespace kor::test
