// kor report end to end: a sample company, the reports written as PDF (read
// back with pdftotext) and as text, and the refusals of bad arguments.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace kor::test {
namespace {

// What one finished process left behind: its exit code and both output streams, decoded as UTF-8.
struct KorRun
{
    int code;
    QString out;
    QString err;
};

// Runs a program to its end and collects its output. A timeout after 60 seconds is recorded as a
// failure but doesn't stop the test, because the fatal checks can't be used in a function that
// returns a value; callers therefore check the exit code themselves.
KorRun exec(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // Closes the program's standard input, so one that tries to read from it sees the end of input
    // and doesn't hang until the timeout.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

KorRun runKor(const QStringList &args)
{
    return exec(korExecutable(), args);
}

// A file that can't be opened reads as an empty string, so a report that wasn't written shows up
// as a failed content check in the caller.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Each test creates its own sample company in its own temporary folder. Posting or importing in
// one test therefore can't change the figures another one reads.
class ReportCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        company = tmp.filePath(QStringLiteral("Sample"));
        const KorRun made = runKor({"sample", company});
        ASSERT_EQ(made.code, 0) << made.err.toStdString();
    }
    QString outFile(const char *name) const { return tmp.filePath(QString::fromLatin1(name)); }

    QTemporaryDir tmp;
    QString company;
};

TEST_F(ReportCli, JVListAsPdfReadsBackWithOnlyTheFilteredJVs)
{
    const KorRun r = runKor(
        {"report", "jvs", company, "--source", "ap-inv", "--order", "number", "--out", outFile("jvs.pdf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QLatin1String("Wrote 1 page(s) to "))) << r.out.toStdString();

    // The final dash sends the text to standard output. With -layout the columns of a row stay on
    // one line, which the row pattern below depends on.
    const KorRun text = exec(QStringLiteral("pdftotext"), {"-layout", outFile("jvs.pdf"), "-"});
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains(QLatin1String("Journal Vouchers")));
    EXPECT_TRUE(text.out.contains(QLatin1String("Printed at ")));
    EXPECT_TRUE(text.out.contains(QLatin1String("Page 1")));
    // Every JV line is an AP invoice, in ascending JV numbers.
    int rows = 0, lastNumber = 0;
    // Matches a period, a JV number and the two words of the source. A line such as "5/2008  1012
    // AP  Inv  ..." gives 1012, AP and Inv, while titles and column headings don't start with a
    // period and are passed over.
    static const QRegularExpression row(QStringLiteral("^\\s*\\d+/\\d{4}\\s+(\\d+)\\s+(\\S+)\\s+(\\S+)\\s"));
    for (const QString &line : text.out.split(u'\n')) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch()) continue;
        ++rows;
        EXPECT_EQ(m.captured(2), QStringLiteral("AP")) << line.toStdString();
        EXPECT_EQ(m.captured(3), QStringLiteral("Inv")) << line.toStdString();
        // Strictly greater, so a number printed twice fails as well as one out of order. Starting
        // from 0 lets the first row pass.
        EXPECT_GT(m.captured(1).toInt(), lastNumber);
        lastNumber = m.captured(1).toInt();
    }
    // Without this, a pattern that matched no line would let the loop above pass without having
    // checked anything.
    EXPECT_GT(rows, 0) << text.out.toStdString();
}

TEST_F(ReportCli, OneJVAndTheAccountsAsText)
{
    // The newest JV of the sample, as the JV list command shows it.
    const KorRun list = runKor({"jv", "list", company});
    ASSERT_EQ(list.code, 0);
    // The list is tab-separated with the period first and the JV number second. Both are handed on
    // to the report, since a number without its period is refused, as the bad-argument test
    // checks.
    const QStringList first = list.out.section(u'\n', 0, 0).split(u'\t');
    ASSERT_GE(first.size(), 2) << list.out.toStdString();
    const KorRun jv =
        runKor({"report", "jv", company, "--jv", first[1], "--period", first[0], "--out", outFile("jv.txt")});
    ASSERT_EQ(jv.code, 0) << jv.err.toStdString();
    const QString jvText = readFile(outFile("jv.txt"));
    EXPECT_TRUE(jvText.startsWith(QLatin1String("JV:  ") + first[1])) << jvText.toStdString();
    EXPECT_TRUE(jvText.contains(QLatin1String("Totals:")));

    const KorRun accounts = runKor({"report", "accounts", company, "--type", "4", "--suspended", "no",
                                    "--order", "name", "--out", outFile("accounts.txt")});
    ASSERT_EQ(accounts.code, 0) << accounts.err.toStdString();
    const QStringList lines = readFile(outFile("accounts.txt")).split(u'\n');
    int expenses = 0;
    for (const QString &line : lines) {
        if (line.contains(QLatin1String("Asset")) || line.contains(QLatin1String("Revenue")))
            ADD_FAILURE() << line.toStdString();
        // Adds one for each line that has the word as a column value, with blanks on both sides.
        // The total must end above zero, or an empty report would pass the check for wrong types.
        expenses += line.contains(QLatin1String(" Expense "));
    }
    EXPECT_GT(expenses, 0);
}

// After posting, the sample's actual balances net to zero in every period;
// the CSV carries the same figures as the text.
TEST_F(ReportCli, LedgerReportsOfThePostedSample)
{
    ASSERT_EQ(runKor({"post", company}).code, 0);
    const QDate today = QDate::currentDate();
    // The argument takes the month without a leading zero, as in 5/2008, while the printed heading
    // pads it to 05/2008; the check on the text report builds the padded form separately.
    const QString period = QStringLiteral("%1/%2").arg(today.month()).arg(today.year());
    KorRun r = runKor({"report", "trial-balance", company, "--period", period, "--out", outFile("tb.csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // CSV lines end in CR LF. Dropping empty parts removes the piece after the final line end, so
    // that last() is the totals row. At least three lines means the header, one account and the
    // totals.
    const QStringList csv = readFile(outFile("tb.csv")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(csv.size(), 3);
    EXPECT_EQ(csv.first(), QStringLiteral("Account no.,Name,Type,Actual Change,Actual Balance,Budget Change,"
                                          "Budget Balance"));
    const QStringList totals = csv.last().split(u',');
    // Fatal because the fields are indexed next. The plain split at commas works for this row as
    // long as its amounts are written without digit grouping.
    ASSERT_EQ(totals.size(), 7) << csv.last().toStdString();
    EXPECT_EQ(totals[1], QStringLiteral("Report Totals:"));
    EXPECT_EQ(totals[3], QStringLiteral("0.00"));
    EXPECT_EQ(totals[4], QStringLiteral("0.00"));

    r = runKor({"report", "trial-balance", company, "--period", period, "--out", outFile("tb.txt")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString text = readFile(outFile("tb.txt"));
    EXPECT_TRUE(text.contains(QLatin1String("Trial Balance")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("Period: %1/%2").arg(today.month(), 2, 10, QLatin1Char('0')).arg(today.year())));
    // The first account's line holds its CSV figures, formatted.
    const QString firstNumber = csv[1].section(u',', 0, 0);
    EXPECT_TRUE(text.contains(firstNumber)) << firstNumber.toStdString();

    // Keeps the part before the first dash; a number without a dash is used whole.
    const QString account = firstNumber.section(u'-', 0, 0);
    r = runKor({"report", "general-ledger", company, "--period", period, "--account", account, "--out",
                outFile("gl.csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList gl = readFile(outFile("gl.csv")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(gl.size(), 2);
    EXPECT_EQ(gl.first(),
              QStringLiteral("Kind,Account no.,Name,Source,JV no.,Date,Description,Debit,Credit,Balance"));
    // Skips the header, then compares the second field. A prefix is enough, because account
    // numbers that continue after a dash belong to the same account argument.
    for (const QString &row : gl.mid(1))
        EXPECT_TRUE(row.section(u',', 1, 1).startsWith(account)) << row.toStdString();
}

// Balances of ten digits and more are ordinary in yen or rupiah: every
// printed copy shows them whole, with the credit mark, in their columns.
TEST_F(ReportCli, LargeAmountsPrintWholeInTextAndPdf)
{
    // The sample's fiscal year starts two months back.
    const QString year = QString::number(QDate::currentDate().addMonths(-2).year());
    const QString period = QStringLiteral("1/") + year;
    QFile csv(outFile("big.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // Two lines of one JV that cancel out, so the voucher balances: the positive amount goes to
    // 1006 and the negative one to 4000. The single arg() fills in the year at each %1.
    csv.write(QStringLiteral("JV,Period,Year,Date,Description,GLAccount,Amount\n"
                             "1,1,%1,%1-01-15,Large,1006,1234567902.465\n"
                             "1,1,%1,%1-01-15,Large,4000,-1234567902.465\n")
                  .arg(year)
                  .toUtf8());
    // Closing writes out buffered data, which must be on disk before the other process opens the
    // file.
    csv.close();
    KorRun r = runKor({"jv", "import", company, csv.fileName()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_EQ(runKor({"post", company}).code, 0);

    // The negative amount as the reports show it: digits grouped, the third decimal kept, and CR
    // in place of a minus sign.
    const QString credit = QStringLiteral("1,234,567,902.465CR");
    r = runKor({"report", "trial-balance", company, "--period", period, "--out", outFile("tb.txt")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = readFile(outFile("tb.txt")).split(u'\n');
    const auto header = std::find_if(lines.begin(), lines.end(), [](const QString &l) {
        return l.startsWith(QLatin1String("Account no."));
    });
    ASSERT_NE(header, lines.end());
    const qsizetype typeAt = header->indexOf(QLatin1String("Type"));
    // The six is the length of "Change", so this is the position just past the first heading of
    // that name. Amounts are right-aligned under it: if the heading ends at 80, the 19 characters
    // of the credit must start at 61.
    const qsizetype changeEnd = header->indexOf(QLatin1String("Change")) + 6;
    // The blank after 4000 keeps out longer account numbers that begin with the same digits.
    const auto sales = std::find_if(lines.begin(), lines.end(),
                                    [](const QString &l) { return l.startsWith(QLatin1String("4000 ")); });
    ASSERT_NE(sales, lines.end());
    EXPECT_EQ(sales->indexOf(credit) + credit.size(), changeEnd) << sales->toStdString();
    EXPECT_EQ(sales->indexOf(QLatin1String("Revenue")), typeAt) << sales->toStdString();

    r = runKor({"report", "trial-balance", company, "--period", period, "--out", outFile("tb.pdf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const KorRun pdf = exec(QStringLiteral("pdftotext"), {"-layout", outFile("tb.pdf"), "-"});
    EXPECT_TRUE(pdf.out.contains(credit)) << pdf.out.toStdString();

    // The general ledger's period totals and closing balance.
    r = runKor({"report", "general-ledger", company, "--period", period, "--account", "4000", "--out",
                outFile("gl.txt")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString gl = readFile(outFile("gl.txt"));
    // The blank after the digits asks for the amount without a CR mark, as a plain figure; the
    // marked form is counted separately on the next line.
    EXPECT_TRUE(gl.contains(QLatin1String("1,234,567,902.465 "))) << gl.toStdString();
    EXPECT_GE(gl.count(credit), 2) << gl.toStdString();
}

TEST_F(ReportCli, BadArgumentsAreRefusedAndWriteNothing)
{
    // A command line and its expected exit code. Code 2 goes with arguments that are missing or
    // malformed, such as month 13, and code 1 with well-formed ones that name something that
    // doesn't exist: JV 999999, account NOPE or the folder Nowhere.
    struct Case
    {
        QStringList args;
        int code;
    };
    const QString out = outFile("bad.txt");
    const Case cases[] = {
        {{"report", "jvs", company, "--out", outFile("bad.doc")}, 2},
        {{"report", "jvs", company}, 2},
        {{"report", "jvs", company, "--source", "xx", "--out", out}, 2},
        {{"report", "jvs", company, "--posted", "maybe", "--out", out}, 2},
        {{"report", "accounts", company, "--type", "7", "--out", out}, 2},
        {{"report", "accounts", company, "--order", "type", "--out", out}, 2},
        {{"report", "jv", company, "--jv", "1001", "--out", out}, 2},
        {{"report", "jv", company, "--jv", "999999", "--period", "1/2001", "--out", out}, 1},
        {{"report", "ledger", company, "--out", out}, 2},
        {{"report", "jvs", company, "--out", outFile("bad.doc")}, 2},
        {{"report", "trial-balance", company, "--out", out}, 2},
        {{"report", "trial-balance", company, "--period", "13/2004", "--out", out}, 2},
        {{"report", "general-ledger", company, "--period", "3/04", "--out", out}, 2},
        {{"report", "general-ledger", company, "--period", "3/2004", "--account", "NOPE", "--out", out}, 1},
        {{"report", "jvs", tmp.filePath("Nowhere"), "--out", out}, 1},
    };
    for (const Case &c : cases) {
        const KorRun r = runKor(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << '\n' << r.err.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        // The cases share this path and none may create it, so a file found here belongs to the
        // case just run.
        EXPECT_FALSE(QFile::exists(out)) << c.args.join(' ').toStdString();
    }
}

} // namespace
} // namespace kor::test
