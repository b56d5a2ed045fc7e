// The band engine laid out into plain text and compared with reviewed
// reference files, plus the properties the references cannot show.
#include "ReportFixtures.h"

#include "reports/engine/BandInstance.h"
#include "reports/engine/PageCodec.h"
#include "reports/engine/Rendering.h"
#include "reports/engine/TextRenderer.h"
#include "reports/engine/render/FontTextMetrics.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace kor::test {
namespace {

// Every reference layout assumes Arial's metrics; without fonts-liberation
// Arial falls back to another family and every layout silently shifts.
TEST(ReportFonts, ArialRendersAsLiberationSans)
{
    // QFontInfo tells which family the system really picked, while a QFont only repeats the name
    // it was asked for, so a substituted font shows up here. Regular and bold are looked up
    // separately, so both are checked.
    EXPECT_EQ(QFontInfo(toQFont(ReportFont::regular(8))).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(toQFont(ReportFont::boldFont(16))).family(), QStringLiteral("Liberation Sans"));
}

TEST(ReportLayout, HeaderAndFooterOnEveryPageWithPageNumbers)
{
    const auto pages = layOutAll(accountListReport(shortPage()), sampleAccounts(23));
    // At least three pages are needed so that the reference holds a page that is neither the first
    // nor the last.
    ASSERT_GT(pages.size(), 2u);
    expectGolden(QStringLiteral("account_list_pages"), renderText(pages, PageSeparator::Banner));
}

TEST(ReportLayout, WrappedNotesGrowTheRowAndAreNeverSplitAcrossPages)
{
    auto rows = sampleAccounts(9);
    rows[1].notes = QStringLiteral("Short note.");
    rows[3].notes =
        QStringLiteral("A long note that cannot fit on one line of the notes column, so it wraps onto "
                       "several lines and the row grows downwards to hold all of it.\nA second "
                       "paragraph starts on its own line.");
    // Eighty characters without a space offer no word boundary to wrap at, so this row covers text
    // that must be handled in some other way than between words.
    rows[6].notes = QStringLiteral("Unbreakable: ") + QString(80, QLatin1Char('X'));
    const auto pages = layOutAll(accountListReport(shortPage()), rows);
    expectGolden(QStringLiteral("account_list_wrapped_notes"), renderText(pages, PageSeparator::Banner));

    // All lines of the long note land on one page, below each other.
    int pageWithNote = 0, noteLines = 0;
    // The fragments come from the start, the middle and the second paragraph of the long note, and
    // only runs starting right of 376 are looked at, which keeps the other columns out. A run
    // holding two of the fragments still counts once.
    for (const Page &page : pages)
        for (const TextRun &run : page.texts)
            if (run.rect.left() > 376 && (run.text.startsWith(QStringLiteral("A long")) ||
                                          run.text.contains(QStringLiteral("paragraph")) ||
                                          run.text.contains(QStringLiteral("downwards")))) {
                // Zero means no line of the note has been seen yet, which works because page
                // numbers start at 1. The first match fixes the page and every later match must
                // name the same one.
                if (pageWithNote == 0) pageWithNote = page.number;
                EXPECT_EQ(page.number, pageWithNote);
                ++noteLines;
            }
    // Fewer than three matches would mean that the fragments shared a line or were lost, and the
    // page comparison above would then prove little.
    EXPECT_GE(noteLines, 3);
}

TEST(ReportLayout, EmptyReportStillPrintsTitleHeaderAndFooter)
{
    expectGolden(QStringLiteral("account_list_empty"),
                 renderText(layOutAll(accountListReport(letterPage()), std::vector<AccountRow>{}),
                            PageSeparator::Banner));
    // The summary of the grouped report asks to be left out without rows.
    const QString jv =
        renderText(layOutAll(jvLinesReport(letterPage()), std::vector<JvLine>{}), PageSeparator::Banner);
    EXPECT_FALSE(jv.contains(QStringLiteral("Report Totals:"))) << jv.toStdString();
    // The page number shows that a page was really printed, so the missing totals above cannot
    // come from empty output.
    EXPECT_TRUE(jv.contains(QStringLiteral("Page 1"))) << jv.toStdString();
}

TEST(ReportLayout, GroupsPrintHeaderDetailFooterThenSummaryInOrder)
{
    // The lines of each group add up to zero: 10000 + 5000 - 15000 for 7, a single 0 for 8 and
    // 2550 - 2550 for 9. Equal keys stand next to each other, so each number forms one group.
    const std::vector<JvLine> lines = {
        {7, QStringLiteral("1000"), 10000},  {7, QStringLiteral("1200"), 5000},
        {7, QStringLiteral("4000"), -15000}, {8, QStringLiteral("2000"), 0},
        {9, QStringLiteral("5100"), 2550},   {9, QStringLiteral("1000"), -2550}};
    const auto pages = layOutAll(jvLinesReport(shortPage()), lines);
    expectGolden(QStringLiteral("jv_lines_groups"), renderText(pages, PageSeparator::Banner));
}

TEST(ReportLayout, NestedGroupsCloseInnermostFirstAndFootersSeeTheirRows)
{
    struct Row
    {
        QString outer, inner;
    };
    ReportDefinition<Row> def;
    def.printedAt = QDateTime(QDate(2008, 5, 1), QTime(9, 0));
    const ReportFont font = ReportFont::regular(8);
    // Each band built here holds one text, so it prints as one line and the expected string below
    // reads as the exact order in which bands were laid out.
    auto band = [&](std::function<QString(const BandContext<Row> &)> text) {
        return Band<Row>(14).computed({0, 0, 400, 14}, font, std::move(text));
    };
    // The members are filled by position: the key that decides when the group changes, the header
    // band, the footer band, and a last one left at its default.
    Group<Row> outer{
        [](const Row &r) { return r.outer; },
        band([](const BandContext<Row> &c) -> QString { return QStringLiteral("A+ ") + c.row->outer; }),
        band([](const BandContext<Row> &c) -> QString {
            // The row seen here must be the last one of the closing group, not the row whose new
            // key closed it. The count is not reset per group.
            return QStringLiteral("A- %1 after %2 rows").arg(c.row->outer).arg(c.rowCount);
        }),
        {}};
    Group<Row> inner{
        [](const Row &r) { return r.inner; },
        band([](const BandContext<Row> &c) -> QString { return QStringLiteral("B+ ") + c.row->inner; }),
        band([](const BandContext<Row> &c) -> QString { return QStringLiteral("B- ") + c.row->inner; }),
        {}};
    // The order sets the nesting, outermost first. Swapping the two would make a change of the
    // inner key close the outer group.
    def.groups = {outer, inner};
    def.details.push_back(
        band([](const BandContext<Row> &c) -> QString { return QStringLiteral("row ") + c.row->inner; }));
    def.summary = band([](const BandContext<Row> &c) { return QStringLiteral("end %1").arg(c.rowCount); });
    // The inner key repeats across an outer change: the inner group still restarts.
    const std::vector<Row> rows = {{"1", "x"}, {"1", "x"}, {"1", "y"}, {"2", "y"}};
    const QString text = renderText(layOutAll(def, rows));
    // Going from the third row to the fourth, the outer key turns from 1 to 2 while the inner one
    // stays y, yet B- y and A- 1 are printed before A+ 2 and B+ y. The counts run on through the
    // report: 3 after the first outer group, 4 after the second, and 4 again in the summary.
    EXPECT_EQ(text, QStringLiteral("A+ 1\nB+ x\nrow x\nrow x\nB- x\nB+ y\nrow y\nB- y\nA- 1 after 3 rows\n"
                                   "A+ 2\nB+ y\nrow y\nB- y\nA- 2 after 4 rows\nend 4\n"));
}

TEST(ReportLayout, GroupHeaderNeverEndsAPage)
{
    // Counts from 8 to 29 give two to eight groups, the last of them with one to four lines, so
    // the end of the report falls at many different heights on the page.
    for (int lineCount = 8; lineCount < 30; ++lineCount) {
        std::vector<JvLine> lines;
        // Integer division puts four lines in each group: indexes 0 to 3 belong to 1, indexes 4 to
        // 7 to 2, and so on.
        for (int i = 0; i < lineCount; ++i)
            lines.push_back({1 + i / 4, QString::number(1000 + i), 100});
        for (const Page &page : layOutAll(jvLinesReport(shortPage()), lines)) {
            // Finds the text furthest down the page, leaving out the print time and page number,
            // which belong to the page and not to the rows. Of several texts at the same height
            // the first one found is kept.
            const TextRun *lowest = nullptr;
            for (const TextRun &run : page.texts)
                if (!run.text.startsWith(QStringLiteral("Printed at")) &&
                    !run.text.startsWith(QStringLiteral("Page ")) &&
                    (!lowest || run.rect.top() > lowest->rect.top()))
                    lowest = &run;
            // A page with nothing but its print time and number has no lowest text. Stopping here
            // keeps the next check from reading through a null pointer.
            ASSERT_TRUE(lowest);
            EXPECT_FALSE(lowest->text.startsWith(QStringLiteral("JV: ")))
                << lineCount << " lines, page " << page.number;
        }
    }
}

TEST(ReportLayout, PaperSizeDecidesHowManyRowsFitAPage)
{
    struct Case
    {
        PageSetup page;
        int rows;
        size_t pages;
        int rowsOnFirstPage;
    };
    PageSetup letterLandscape;
    letterLandscape.orientation = Orientation::Landscape;
    // With 67 rows to a page, 140 rows fill two letter pages (134) and leave 6 for a third. A4
    // takes 71, so two pages (142) are enough, and landscape takes 49, so three (147) are needed.
    // The row count was picked so that letter and A4 differ in pages as well as in rows.
    for (const Case &c :
         {Case{letterPage(), 140, 3, 67}, Case{a4Page(), 140, 2, 71}, Case{letterLandscape, 140, 3, 49}}) {
        const auto pages = layOutAll(accountListReport(c.page), sampleAccounts(c.rows));
        EXPECT_EQ(pages.size(), c.pages) << c.page.paperSize().width();
        int firstPageRows = 0;
        // Each comparison adds 1 or 0 to the count. The column caption also starts with "Account "
        // and would make the total one too high, so it is ruled out by its full text.
        for (const TextRun &run : pages.front().texts)
            firstPageRows +=
                run.text.startsWith(QStringLiteral("Account ")) && run.text != QStringLiteral("Account no.");
        EXPECT_EQ(firstPageRows, c.rowsOnFirstPage) << c.page.paperSize().width();
        // The last number equals the page count only if numbering starts at 1 and skips nothing.
        EXPECT_EQ(pages.back().number, static_cast<int>(pages.size()));
    }
}

TEST(ReportLayout, RowsArePulledOnlyAsPagesAreLaidOut)
{
    int pulled = 0;
    // The source counts each row it hands out through the pointer to pulled, so that variable has
    // to outlive the pages. ReportPages takes over the layout, and building the two must not read
    // a row yet.
    ReportPages pages(std::make_unique<BandLayout<AccountRow>>(accountListReport(letterPage()),
                                                               vectorSource(sampleAccounts(1000), &pulled)));
    EXPECT_EQ(pulled, 0);
    // The result is the number of pages added by this call: 1 here, and 0 further down once the
    // rows are used up, even though five are asked for.
    EXPECT_EQ(pages.layOutMore(1), 1);
    // Page one holds 67 rows; the 68th was read to find it does not fit.
    EXPECT_EQ(pulled, 68);
    EXPECT_FALSE(pages.isComplete());
    pages.layOutAll();
    EXPECT_EQ(pulled, 1000);
    EXPECT_TRUE(pages.isComplete());
    EXPECT_EQ(pages.layOutMore(5), 0);
}

TEST(ReportLayout, BandTallerThanAPageStillEnds)
{
    std::vector<AccountRow> rows = sampleAccounts(2);
    QStringList many;
    // Two hundred forced line breaks make one row higher than the page. Moving a row that does not
    // fit to the next page would never end for this one, as it fits on no page.
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("line %1").arg(i);
    rows[0].notes = many.join(QLatin1Char('\n'));
    const auto pages = layOutAll(accountListReport(shortPage()), rows);
    // The giant row takes page 1 on its own (cut at the footer), the next row follows.
    ASSERT_EQ(pages.size(), 2u);
    const QString second = renderPageText(pages[1]);
    EXPECT_TRUE(second.contains(QStringLiteral("Account 2"))) << second.toStdString();
}

TEST(ReportLayout, ScaleFactorMultipliesPositions)
{
    PageSetup scaled = letterPage();
    scaled.ScaleFactor = 1.25;
    const auto plain = layOutAll(accountListReport(letterPage()), sampleAccounts(1));
    const auto wide = layOutAll(accountListReport(scaled), sampleAccounts(1));
    // Text rectangles include the page margin while the report's own positions start inside it, so
    // the margin is taken off before comparing. A text that is not found gives -1, which matches
    // neither expected position.
    auto leftOf = [](const Page &page, const QString &text) {
        for (const TextRun &run : page.texts)
            if (run.text == text) return run.rect.left() - page.margins.left();
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(leftOf(plain[0], QStringLiteral("Type")), 300);
    // 300 times 1.25 is 375. Only the distance from the margin is compared, so the margin itself
    // plays no part in this figure.
    EXPECT_DOUBLE_EQ(leftOf(wide[0], QStringLiteral("Type")), 375);
}

TEST(PageCodec, KeptPagesComeBackWithEveryFontAndAlignment)
{
    Page page;
    page.number = 7;
    page.paper = Paper::A4;
    page.orientation = Orientation::Landscape;
    // The sizes and positions in this test are whole numbers or binary fractions such as .5 and
    // .25, which floating point holds exactly, so the comparisons do not depend on rounding.
    page.paperSize = QSizeF(1122.5, 793.5);
    page.margins = QMarginsF(22, 20, 33, 57);
    page.textPitch = 5;
    page.rules.push_back({QRectF(10, 20, 300, 2)});
    ReportFont italic{QStringLiteral("Times New Roman"), 10.5, false, true, true};
    page.texts.push_back(
        {QRectF(1.5, 2.25, 100, 13), QStringLiteral("Left"), ReportFont::boldFont(8), Qt::AlignLeft});
    // The euro sign lies outside Latin-1, so the text survives only in an encoding that covers
    // more of Unicode. This run also differs in font from the equal ones before and after it, and
    // it combines two alignment flags that must both return.
    page.texts.push_back({QRectF(3, 4, 50, 13), QStringLiteral("M\u00fcller \u20ac"), italic,
                          Qt::AlignHCenter | Qt::AlignVCenter});
    page.texts.push_back(
        {QRectF(5, 6, 70, 13), QStringLiteral("(1.00)"), ReportFont::boldFont(8), Qt::AlignRight});

    const Page back = unpackPage(packPage(page));
    EXPECT_EQ(back.number, 7);
    EXPECT_EQ(back.paper, Paper::A4);
    EXPECT_EQ(back.orientation, Orientation::Landscape);
    EXPECT_EQ(back.paperSize, page.paperSize);
    EXPECT_EQ(back.margins, page.margins);
    EXPECT_EQ(back.textPitch, 5);
    ASSERT_EQ(back.rules.size(), 1u);
    EXPECT_EQ(back.rules[0].rect, page.rules[0].rect);
    // The loop below indexes both lists by the same number, so a shorter list has to stop the test
    // here.
    ASSERT_EQ(back.texts.size(), page.texts.size());
    for (size_t i = 0; i < page.texts.size(); ++i) {
        EXPECT_EQ(back.texts[i].rect, page.texts[i].rect);
        EXPECT_EQ(back.texts[i].text, page.texts[i].text);
        EXPECT_EQ(back.texts[i].font, page.texts[i].font);
        EXPECT_EQ(back.texts[i].align, page.texts[i].align);
    }
}

TEST(TextRenderer, FormFeedSeparatesPagesAndRightAlignedColumnsLineUp)
{
    const std::vector<JvLine> lines = {{1, QStringLiteral("1000"), 123456}, {1, QStringLiteral("2000"), -5}};
    auto def = jvLinesReport(letterPage());
    // Without its condition the detail band prints for every row, so both amounts are sure to
    // appear in the text.
    def.details.front().printIf = {};
    const auto pages = layOutAll(def, lines);
    const QString text = renderText(pages);
    EXPECT_EQ(text.count(QLatin1Char('\f')), static_cast<qsizetype>(pages.size() - 1));
    const QStringList rows = text.split(QLatin1Char('\n'));
    // The amount is the last thing on its row, so the length of the row is the column where the
    // amount ends. A missing amount gives -1.
    auto endColumn = [&](const QString &amount) {
        for (const QString &row : rows)
            if (row.endsWith(amount)) return row.size();
        return qsizetype(-1);
    };
    // Two missing amounts would both give -1 and compare equal on the next line, so one of them
    // must be found first. The amounts are held in hundredths: 123456 prints as 1234.56 and -5 as
    // (0.05).
    EXPECT_GT(endColumn(QStringLiteral("1234.56")), 0);
    EXPECT_EQ(endColumn(QStringLiteral("1234.56")), endColumn(QStringLiteral("(0.05)")));
}

// A name, a type and two figures per row, the figures' boxes 4 units apart:
// the shape of the trial balance and the statements.
struct FigureRow
{
    QString name, type, change, balance;
};

// Header and detail use the same four boxes, so a caption and its figures share their edges. The
// boxes run from 0 to 120, 124 to 180, 184 to 268 and 272 to 356.
ReportDefinition<FigureRow> figureReport()
{
    ReportDefinition<FigureRow> def;
    def.page = letterPage();
    const ReportFont font = ReportFont::regular(8);
    def.columnHeader = Band<FigureRow>(14)
                           .label({0, 0, 120, 13}, font, QStringLiteral("Name"))
                           .label({124, 0, 56, 13}, font, QStringLiteral("Type"))
                           .label({184, 0, 84, 13}, font, QStringLiteral("Change"), Qt::AlignRight)
                           .label({272, 0, 84, 13}, font, QStringLiteral("Balance"), Qt::AlignRight);
    Band<FigureRow> line(14);
    line.field({0, 0, 120, 13}, font, &FigureRow::name)
        .field({124, 0, 56, 13}, font, &FigureRow::type)
        .field({184, 0, 84, 13}, font, &FigureRow::change, Qt::AlignRight)
        .field({272, 0, 84, 13}, font, &FigureRow::balance, Qt::AlignRight);
    def.details.push_back(line);
    return def;
}

// The middle row is the hard one: its name is too long for 120 units and both its figures are too
// wide for 84 units at 8 points. The rows around it show that the columns do not move because of
// it.
const std::vector<FigureRow> FigureRows = {
    {QStringLiteral("Cash"), QStringLiteral("Asset"), QStringLiteral("1.00"), QStringLiteral("2.00CR")},
    {QStringLiteral("Sales with a rather long account name here"), QStringLiteral("Revenue"),
     QStringLiteral("1,234,567,902.465CR"), QStringLiteral("9,876,543,321.125")},
    {QStringLiteral("Rent"), QStringLiteral("Expense"), QStringLiteral("71,350.50"),
     QStringLiteral("76,473.957")},
};

TEST(TextRenderer, FiguresPrintWholeInTheirColumnsAndNamesAreCut)
{
    const QStringList lines = renderText(layOutAll(figureReport(), FigureRows)).split(u'\n');
    // One header line and three rows. No title or footer is defined, so row i is found on line i +
    // 1.
    ASSERT_GE(lines.size(), 4);
    const QString &header = lines[0];
    auto endOf = [](const QString &line, const QString &text) {
        const qsizetype at = line.indexOf(text);
        return at < 0 ? -1 : at + text.size();
    };
    for (size_t i = 0; i < FigureRows.size(); ++i) {
        const FigureRow &row = FigureRows[i];
        const QString &line = lines[qsizetype(i) + 1];
        SCOPED_TRACE(line.toStdString());
        // Every text is its own word: nothing is joined to its neighbour.
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        // Words are counted from the end of the line because a name can hold several of them,
        // while type, change and balance are one word each.
        ASSERT_GE(words.size(), 3);
        EXPECT_EQ(words[words.size() - 1], row.balance);
        EXPECT_EQ(words[words.size() - 2], row.change);
        EXPECT_EQ(words[words.size() - 3], row.type);
        // Whatever stands before the type must be the beginning of the name, so a long name may
        // lose its end but nothing else.
        EXPECT_TRUE(row.name.startsWith(line.left(line.indexOf(row.type)).trimmed()));
        // Each column keeps its place: types start under "Type", figures end under their captions.
        EXPECT_EQ(line.indexOf(row.type), header.indexOf(QStringLiteral("Type")));
        EXPECT_EQ(endOf(line, row.change), endOf(header, QStringLiteral("Change")));
        EXPECT_EQ(endOf(line, row.balance), endOf(header, QStringLiteral("Balance")));
    }
}

TEST(ReportLayout, FigureWiderThanItsBoxShrinksInsteadOfBeingCut)
{
    const auto pages = layOutAll(figureReport(), FigureRows);
    ASSERT_EQ(pages.size(), 1u);
    const std::unique_ptr<TextMetrics> metrics = newTextMetrics();
    // Only a run with exactly this text is found, so a figure that was cut gives a null pointer.
    // The result points into pages and is valid as long as that list is.
    auto runOf = [&](const QString &text) -> const TextRun * {
        for (const TextRun &run : pages[0].texts)
            if (run.text == text) return &run;
        return nullptr;
    };
    for (const QString &figure :
         {QStringLiteral("1,234,567,902.465CR"), QStringLiteral("9,876,543,321.125")}) {
        const TextRun *run = runOf(figure);
        ASSERT_NE(run, nullptr) << figure.toStdString();
        // The size must fall below the 8 points asked for but stay above 5, and the width is then
        // measured at the reduced size.
        EXPECT_LT(run->font.pointSize, 8.0);
        EXPECT_GT(run->font.pointSize, 5.0);
        EXPECT_LE(metrics->width(run->text, run->font), run->rect.width());
    }
    const TextRun *small = runOf(QStringLiteral("71,350.50"));
    ASSERT_NE(small, nullptr);
    // A figure that fits keeps its size, so shrinking is decided for each text and not for the
    // whole column.
    EXPECT_EQ(small->font.pointSize, 8.0);
    // A name is still cut at its box.
    EXPECT_EQ(runOf(FigureRows[1].name), nullptr);
}

} // namespace
} // namespace kor::test
