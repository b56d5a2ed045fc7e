// kor totals, kor history and their reports end to end on the posted sample
// company: the list on stdout, the export files, the CSV of every report
// kind, and the refusals of bad arguments.
#include "KorProcess.h"
#include "TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

// Runs the kor program through runKor and judges it by its exit code, its output and the files it
// writes. The suite creates one sample company, posts it once, and all tests share it, so a test
// must not change it or the figures of the others would move. Exports go to the same temporary
// folder and are read back as bytes; a file that cannot be opened reads as empty, which makes the
// checks on its content fail.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LedgerCli : public ::testing::Test
{
protected:
    // The company must exist before it can be posted, and posting must come before the tests,
    // since they look for posted amounts.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        company = dir->filePath(QStringLiteral("Sample"));
        // A fixed date: the figures below are those of the sample loaded then.
        ASSERT_EQ(runKor({"sample", company, "--date", "2026-12-15"}).code, 0);
        ASSERT_EQ(runKor({"post", company}).code, 0);
    }
    // Deleting the QTemporaryDir also removes the folder on disk, with the company and every
    // export in it.
    static void TearDownTestSuite() { delete dir; }
    static QString outFile(const char *name) { return dir->filePath(QString::fromLatin1(name)); }

    static inline QTemporaryDir *dir = nullptr;
    static inline QString company;
};

TEST_F(LedgerCli, TotalsListAndExportAgree)
{
    const KorRun list = runKor({"totals", company, "--type", "asset", "--data", "balance"});
    ASSERT_EQ(list.code, 0) << list.err.toStdString();
    const QStringList lines = list.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("Account no.\tName\tYear\tOpening Balance\tPeriod 1")));
    // The tab in the pattern keeps longer numbers that begin with 1005 out. Without a match
    // value(0) gives an empty string, and the next check fails without reading past the list.
    const QString bank = lines.filter(QRegularExpression(QStringLiteral("^1005\\t"))).value(0);
    // The last columns are running balances: 60,000 less 1,535 is 58,465, and the final period
    // repeats it because nothing was posted there. The export below shows the same periods as
    // movements: 60000, -1535 and an empty field.
    EXPECT_TRUE(bank.endsWith(QLatin1String("60,000.00\t58,465.00\t58,465.00"))) << bank.toStdString();

    const KorRun exported =
        runKor({"totals", company, "--type", "asset", "--export", outFile("GLTotals.xls")});
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
    const QList<QByteArray> rows = read(outFile("GLTotals.xls")).split('\n');
    // Splitting at the line feed leaves one empty element after the last row, hence the extra one.
    // The carriage return stays at the end of each row.
    EXPECT_EQ(rows.size(), lines.size() + 1); // the same rows, CR LF ended
    EXPECT_TRUE(rows[0].startsWith("GLAccount\tSub1\t"));
    // Both outputs start with a header and keep the same order, so the index of the bank line fits
    // the exported rows too.
    const QByteArray bankRow = rows.value(lines.indexOf(bank));
    EXPECT_TRUE(bankRow.startsWith("\"1005\"\t\t\t\t\"Bank - Domestic\"\t\t\t\tAsset\t2026\t"))
        << bankRow.constData();
    EXPECT_TRUE(bankRow.endsWith("\t60000\t-1535\t\r")) << bankRow.constData();
}

TEST_F(LedgerCli, HistoryForOneAccountAndYearNewestFirst)
{
    const KorRun r = runKor({"history", company, "--account", "1005", "--year", "2026", "--source", "gl"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    // The header is skipped. Counted from zero, field 3 is the source and field 6 the account
    // number.
    for (const QString &line : lines.mid(1)) {
        const QStringList f = line.split(u'\t');
        EXPECT_EQ(f.value(3), QStringLiteral("GL JV")) << line.toStdString();
        EXPECT_EQ(f.value(6), QStringLiteral("1005")) << line.toStdString();
    }
    // With the newest first, the last line is the oldest, which is of period 10.
    EXPECT_TRUE(lines.last().startsWith(QLatin1String("10/2026\t"))) << lines.last().toStdString();

    ASSERT_EQ(runKor({"history", company, "--account", "1005", "--export", outFile("h.txt")}).code, 0);
    const QList<QByteArray> rows = read(outFile("h.txt")).split('\n');
    EXPECT_TRUE(rows[0].startsWith("GLAccount,Sub1,Sub2,Sub3,AccountName,")) << rows[0].constData();
    // This export has no year or source filter, so it holds at least the lines listed above, plus
    // the empty element after the last line end.
    EXPECT_GE(rows.size(), lines.size() + 1); // every source, not only GL
}

TEST_F(LedgerCli, EveryReportWritesCsvWithItsCaptions)
{
    struct Case
    {
        QStringList args;
        const char *header;
    };
    const Case cases[] = {
        {{"totals", "--data", "net"}, "Account no.,Name,Year,Opening Bal.,Period 1,"},
        {{"history", "--period", "11"}, "Period,Date,JV no.,Source,Description,Amount,Account no.,Name"},
        {{"jvs"}, "Period,JV no.,Source,Type,Date,Description,Amount,Posted"},
        {{"jv", "--jv", "1001", "--period", "10/2026"}, "Debit,Credit,Account no.,Name"},
        {{"accounts"}, "Account no.,Name,Type,Notes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        QStringList args{"report", c.args[0], company};
        // The first argument is the kind of report and goes before the company; the rest are its
        // options. Each case writes r.csv anew, and the different headers show that the file is
        // not the one from the case before.
        args << c.args.mid(1) << "--out" << outFile("r.csv");
        const KorRun r = runKor(args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QLatin1String("Wrote "))) << r.out.toStdString();
        const QList<QByteArray> rows = read(outFile("r.csv")).split('\n');
        // More than two elements means a header, at least one row of data and the empty piece
        // after the last line end.
        ASSERT_GT(rows.size(), 2);
        EXPECT_TRUE(rows[0].startsWith(c.header)) << rows[0].constData();
    }
}

TEST_F(LedgerCli, BadArgumentsAreRefused)
{
    // Exit code 2 marks arguments that are refused as such: an unknown word, a period outside the
    // year, an account together with a type, or an output file of an unsupported kind. Code 1,
    // further down, is for a well-formed request that the company's data cannot answer.
    EXPECT_EQ(runKor({"totals", company, "--data", "sums"}).code, 2);
    EXPECT_EQ(runKor({"history", company, "--period", "13"}).code, 2);
    EXPECT_EQ(runKor({"history", company, "--account", "1005", "--type", "asset"}).code, 2);
    EXPECT_EQ(runKor({"report", "totals", company, "--out", outFile("t.doc")}).code, 2);
    const KorRun missing = runKor({"history", company, "--account", "nope"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains(QLatin1String("Account no. 'nope' not found")))
        << missing.err.toStdString();
}

} // namespace
} // namespace kor::test
