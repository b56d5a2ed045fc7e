// `kor chart` end to end on the sample company: PNG and SVG at the asked
// size, a PDF page, the figures as CSV, and refused arguments.
#include "KorProcess.h"

#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

// Runs the kor program as a child process and checks the files and exit codes it leaves. One
// sample company is created and posted before the first test and shared by the tests, which only
// read it and write their output beside it in the same temporary directory. That directory goes
// when the suite ends.
class ChartFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_company = s_dir->filePath("sample");
        ASSERT_EQ(runKor({"sample", s_company}).code, 0);
        ASSERT_EQ(runKor({"post", s_company}).code, 0);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString outFile(const QString &name) { return s_dir->filePath(name); }
    static KorRun chart(QStringList args) { return runKor(QStringList{"chart", s_company} + args); }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_company;
};

TEST_F(ChartFiles, PicturesHaveTheAskedSize)
{
    for (const char *kind : {"income", "cash", "expenses", "compare"}) {
        SCOPED_TRACE(kind);
        const QString png = outFile(QStringLiteral("%1.png").arg(kind));
        const KorRun run = chart({"--kind", kind, "--out", png, "--width", "640", "--height", "480"});
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        const QImage image(png);
        EXPECT_EQ(image.size(), QSize(640, 480));
        // The pixel value includes alpha, so the OR is zero only if both points are fully
        // transparent black, as in a picture nothing was painted on.
        EXPECT_NE(image.pixel(320, 240) | image.pixel(100, 100), 0u);
    }
    const QString svg = outFile("income.svg");
    ASSERT_EQ(chart({"--kind", "income", "--out", svg, "--width", "900", "--height", "500"}).code, 0);
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 900, 500));
    // A valid SVG with the right view box could still be empty; the least size asks for some
    // drawing in it.
    EXPECT_GT(QFile(svg).size(), 2000);

    const QString pdf = outFile("cash.pdf");
    ASSERT_EQ(chart({"--kind", "cash", "--out", pdf, "--a4"}).code, 0);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
}

TEST_F(ChartFiles, CsvAndRefusals)
{
    const QString csv = outFile("expenses.csv");
    const KorRun run = chart({"--kind", "expenses", "--out", csv});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Rows end in CRLF. The empty part after the last one is skipped, so the count below means the
    // header and at least one account.
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "Account no.,Name,Year to Date");

    struct Case
    {
        QStringList args;
        int code;
        const char *message;
    };
    const Case cases[] = {
        {{"--kind", "pie", "--out", outFile("x.png")}, 2, "--kind takes income, cash, expenses or compare"},
        {{"--kind", "cash", "--out", outFile("x.txt")}, 2, "--out must name a .png, .svg, .pdf or .csv file"},
        {{"--kind", "cash", "--out", outFile("x.png"), "--width", "20"},
         2,
         "--width takes a number of pixels"},
        {{"--kind", "cash", "--out", outFile("x.pdf"), "--a4", "--letter"},
         2,
         "--a4 and --letter exclude each other"},
        {{"--kind", "cash", "--year", "26", "--out", outFile("x.png")}, 2, "--year needs a four-digit year"},
    };
    // Exit code 2 stands for arguments refused, and the message must be found in the error output.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const KorRun r = chart(c.args);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << r.err.toStdString();
    }
    // Three of the refused cases name x.png, so a refusal must come before the output file is
    // created.
    EXPECT_FALSE(QFile::exists(outFile("x.png")));
    // A company's own file is never written over, by any name.
    const QString data = s_company + "/company.DAT";
    const qint64 size = QFile(data).size();
    // The link has an accepted suffix, so the refusal has to come from the file it leads to.
    ASSERT_TRUE(QFile::link(data, outFile("link.png")));
    const KorRun own = chart({"--kind", "cash", "--out", outFile("link.png")});
    // The arguments are well formed here, hence 1 and not 2.
    EXPECT_EQ(own.code, 1);
    EXPECT_TRUE(own.err.contains("company")) << own.err.toStdString();
    EXPECT_EQ(QFile(data).size(), size);
}

} // namespace
} // namespace kor::test
