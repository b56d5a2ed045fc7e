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

QString Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void Write(const QString &path, const QString &text)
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
    const QString period = runKor({"jv", "list", dir}).out.section(u'\t', 0, 0);

    KorRun r = runKor({"statement", "autocreate", dir, "--kind", "balance", "--title", "Balance 2004"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(runKor({"statement", "validate", dir, "--title", "balance 2004"}).code, 0);

    // A copy without the first bank account: validation lists it and fails.
    const QString file = tmp.filePath(QStringLiteral("balance.txt"));
    ASSERT_EQ(runKor({"statement", "export", dir, "--title", "Balance 2004", file}).code, 0);
    QString text = Read(file);
    ASSERT_TRUE(text.contains(QLatin1String("\n  Accounts: 1005\n")));
    text.replace(QLatin1String("\n  Accounts: 1005\n"), QLatin1String("\n"));
    text.replace(QLatin1String("Title: Balance 2004"), QLatin1String("Title: Balance copy"));
    Write(file, text);
    ASSERT_EQ(runKor({"statement", "import", dir, file}).code, 0);
    r = runKor({"statement", "validate", dir, "--title", "Balance copy"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(QLatin1String("Accounts missing:\n  1005\t"))) << r.out.toStdString();

    // A broken file changes nothing.
    Write(file, text + QStringLiteral("Detail: Extra\n  Adds into: No such total\n"));
    r = runKor({"statement", "import", dir, file});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("no total line is headed 'No such total'")))
        << r.err.toStdString();
    EXPECT_EQ(runKor({"statement", "list", dir}).out.count(u'\n'), 4);

    // The report stops at a failed validation unless told not to.
    const QString csv = tmp.filePath(QStringLiteral("b.csv"));
    EXPECT_EQ(
        runKor({"report", "statement", dir, "--title", "Balance copy", "--period", period, "--out", csv})
            .code,
        1);
    r = runKor({"report", "statement", dir, "--title", "Balance copy", "--period", period, "--no-validate",
                "--out", csv});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(Read(csv).startsWith(QLatin1String("Line Heading,Line Type,Balance\r\nASSETS,Heading,\r\n")));

    const QString txt = tmp.filePath(QStringLiteral("b.txt"));
    ASSERT_EQ(
        runKor({"report", "statement", dir, "--title", "Balance 2004", "--period", period, "--out", txt})
            .code,
        0);
    EXPECT_TRUE(Read(txt).contains(QLatin1String("Period: ") + period.rightJustified(7, u'0')));
    EXPECT_EQ(
        runKor({"report", "statement", dir, "--title", "Balance 2004", "--period", "13/2004", "--out", txt})
            .code,
        2);
}

} // namespace
} // namespace kor::test
