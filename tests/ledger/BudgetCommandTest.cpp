// kor budget import / list and kor report budget end to end: real processes
// on a company with the starter chart.
#include "KorProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

// The assertion returns from this helper alone, so a file that cannot be opened is recorded as a
// failure while the calling test runs on. The file is closed when f goes out of scope, which puts
// the text on disk before a kor process reads it.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QString readFile(const QString &path)
{
    // A report that was not written reads as an empty string and so fails the caller's comparison.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(BudgetCommands, ImportListAndReport)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("Acme"));
    ASSERT_EQ(runKor({"new", dir, "--name", "Acme", "--fiscal-year", "2008"}).code, 0);
    const QByteArray header =
        "GLAccount,Year,OpeningBal,Amount1,Amount2,Amount3,Amount4,Amount5,Amount6,Amount7,"
        "Amount8,Amount9,Amount10,Amount11,Amount12\n";
    // Revenue comes before the bank account here, so the number order expected of the CSV report
    // below cannot come from the file's order.
    const QByteArray rows =
        "4000,2008,,-1000,-1000,-1000,-1000,-1000,-1000,-1000,-1000,-1000,-1000,-1000,-1000\n"
        "1006,2008,2500,,,,,,,,,,,,\n";
    const QString bad = tmp.filePath(QStringLiteral("bad.csv"));
    writeFile(bad, header + rows + "4000,2008,,,,,,,,,,,,,\n5115,2008,,-5,,,,,,,,,,,\n");
    const KorRun refused = runKor({"budget", "import", dir, bad});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err,
              bad + QStringLiteral(":4: Budget for this account and year already exists\n") + bad +
                  QStringLiteral(":5: Assets and expenses are normally debits... You have entered a "
                                 "credit.\nkor: nothing was imported (2 refusals)\n"));
    EXPECT_EQ(runKor({"budget", "list", dir, "--year", "2008"}).out.count(u'\n'), 1); // the header alone

    const QString good = tmp.filePath(QStringLiteral("good.csv"));
    writeFile(good, header + rows);
    const KorRun imported = runKor({"budget", "import", dir, good});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out, QStringLiteral("Imported 2 budget record(s)\n"));

    const KorRun list = runKor({"budget", "list", dir, "--type", "revenue"});
    const QStringList lines = list.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("Account no.\tName\tYear\tOpening Balance\tPeriod 1")));
    // The two tabs after 2008 enclose the empty opening balance. The list shows a stored -1000 as
    // 1,000.00CR, while the CSV report below keeps the minus sign and has no thousands separator.
    EXPECT_TRUE(lines.contains(QStringLiteral("4000\tSales\t2008\t\t") +
                               QStringList(12, QStringLiteral("1,000.00CR")).join(u'\t')))
        << list.out.toStdString();

    const QString csv = tmp.filePath(QStringLiteral("budget.csv"));
    ASSERT_EQ(runKor({"report", "budget", dir, "--year", "2008", "--out", csv}).code, 0);
    EXPECT_EQ(readFile(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1),
              (QStringList{"1006,Bank,2008,2500.00,,,,,,,,,,,,",
                           "4000,Sales,2008,," + QStringList(12, QStringLiteral("-1000.00")).join(u',')}));
    const QString text = tmp.filePath(QStringLiteral("budget.txt"));
    const KorRun report = runKor({"report", "budget", dir, "--out", text});
    ASSERT_EQ(report.code, 0) << report.err.toStdString();
    EXPECT_TRUE(readFile(text).contains(QLatin1String("GL Budget")));
    // An extension the report does not take exits with 2, unlike the 1 of a refused import.
    EXPECT_EQ(runKor({"report", "budget", dir, "--out", tmp.filePath(QStringLiteral("x.doc"))}).code, 2);
}

} // namespace
} // namespace kor::test
