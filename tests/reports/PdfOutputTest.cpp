// A report written to PDF and read back with pdftotext: the text, the page
// count and the right-aligned column survive the trip through real fonts.
#include "ReportFixtures.h"

#include "reports/engine/Rendering.h"
#include "reports/engine/TextRenderer.h"

#include <QBuffer>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kor::test {
namespace {

// Runs pdftotext with "-" as the output file, so the text arrives on standard output. A failure is
// returned as text instead of stopping the test, and the caller's comparison then shows the
// reason.
QString pdfToText(const QString &pdf, const QString &mode = QStringLiteral("-layout"))
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {mode, pdf, QStringLiteral("-")});
    // waitForFinished is also false when the program could not be started, so a machine without
    // pdftotext ends up here too. The limit is 30 seconds.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(PdfOutput, TextAndPagesSurviveAndAmountsStayRightAligned)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Setting KOR_KEEP_PDF to any non-empty value leaves the folder in place, so the PDF can be
    // opened after a failure.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("KOR_KEEP_PDF"));
    const QString path = dir.filePath(QStringLiteral("jv.pdf"));
    std::vector<JvLine> lines;
    // i / 4 gives the first value 1, 2 and 3 for four lines each. The amounts cycle through
    // -123456, 0 and 123456, which print as (1234.56), 0.00 and 1234.56, the three forms searched
    // for below.
    for (int i = 0; i < 12; ++i)
        lines.push_back({1 + i / 4, QString::number(1000 + i), (i % 3 - 1) * 123456});
    // Non-ASCII letters and an ampersand check the fonts' encoding on the way out and back.
    lines.push_back({9, QStringLiteral("M\u00fcller & S\u00f8n"), 5});
    ReportPages pages(
        std::make_unique<BandLayout<JvLine>>(jvLinesReport(shortPage()), vectorSource(std::move(lines))));
    // writePdf returns the error text, so an empty string means success.
    ASSERT_EQ(writePdf(path, pages), QString());
    ASSERT_GT(pages.pageCount(), 1);

    const QString text = pdfToText(path);
    // pdftotext ends each page with a form feed, so counting them counts the pages.
    EXPECT_EQ(text.count(QLatin1Char('\f')), pages.pageCount()) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("M\u00fcller & S\u00f8n"))) << text.toStdString();
    // The amount of white space between date and page number depends on the layout, hence \s+. The
    // line end after the number keeps page 1 from matching page 10.
    for (int page = 1; page <= pages.pageCount(); ++page)
        EXPECT_TRUE(text.contains(
            QRegularExpression(QStringLiteral("Printed at 1 May 2008 14:30:00\\s+Page %1\\n").arg(page))))
            << "footer of page " << page;
    EXPECT_EQ(text.count(QStringLiteral("Account no.")), pages.pageCount());

    // Right-aligned amounts end at the same x on the sheet (pdftotext -layout
    // re-grids each page by its own heuristics, so the word boxes are read).
    const QString boxes = pdfToText(path, QStringLiteral("-bbox"));
    // Group 1 is the right edge of the word's box; the rest of the tag is skipped up to the word
    // itself. The last line's amount of 5 is not in the pattern, so the twelve generated lines
    // supply the matches counted below.
    const QRegularExpression amountWord(
        QStringLiteral("xMax=\"([\\d.]+)\"[^>]*>(\\(1234\\.56\\)|1234\\.56|0\\.00)</word>"));
    QList<double> rightEdges;
    for (auto match = amountWord.globalMatch(boxes); match.hasNext();)
        rightEdges << match.next().captured(1).toDouble();
    // Without this an empty list would reach front() or let the loop pass unnoticed.
    ASSERT_GE(rightEdges.size(), 12) << boxes.toStdString();
    // Comparing with the first edge needs no knowledge of the column's position; the small
    // tolerance absorbs rounding in the file.
    for (double edge : rightEdges)
        EXPECT_NEAR(edge, rightEdges.front(), 0.05);
}

// The command line writes straight from the layout, keeping no pages; the
// output is the same as through the preview's page store.
TEST(PdfOutput, StreamingWritersMatchThePageStore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto rows = sampleAccounts(150);
    // One row taller than the rest makes both writers deal with uneven row heights.
    rows[3].notes =
        QStringLiteral("A note long enough to wrap onto a second line of the notes column, at least.");
    // Written straight from the layout, which is used up by that. The text comparison further down
    // therefore builds a new layout, while the page store can be read again.
    BandLayout<AccountRow> streamed(accountListReport(letterPage()), vectorSource(rows));
    ASSERT_EQ(writePdf(dir.filePath(QStringLiteral("streamed.pdf")), streamed), QString());
    ReportPages kept(
        std::make_unique<BandLayout<AccountRow>>(accountListReport(letterPage()), vectorSource(rows)));
    ASSERT_EQ(writePdf(dir.filePath(QStringLiteral("kept.pdf")), kept), QString());
    const QString text = pdfToText(dir.filePath(QStringLiteral("streamed.pdf")));
    EXPECT_EQ(text, pdfToText(dir.filePath(QStringLiteral("kept.pdf"))));
    // Also catches the case where pdftotext failed both times: the two error texts would be equal
    // but hold no form feeds.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 3);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BandLayout<AccountRow> again(accountListReport(letterPage()), vectorSource(rows));
    // The same comparison for plain text: streamed output against the text of the stored pages.
    ASSERT_TRUE(writeText(buffer, again));
    EXPECT_EQ(QString::fromUtf8(buffer.data()), renderText(kept));
}

TEST(PdfOutput, UnwritablePathIsReportedNotIgnored)
{
    ReportPages pages(std::make_unique<BandLayout<AccountRow>>(accountListReport(letterPage()),
                                                               vectorSource(sampleAccounts(3))));
    // The folder does not exist, so the file cannot be created, and the failure has to come back
    // as a message.
    const QString error = writePdf(QStringLiteral("/nonexistent-folder/x/report.pdf"), pages);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write"))) << error.toStdString();
}

} // namespace
} // namespace kor::test
