// The GL Totals and GL History reports on the small ledger: their pages'
// text against reviewed references, and their CSV lines field by field.
#include "CsvText.h"
#include "LedgerFixture.h"
#include "ReportFixtures.h"

#include "reports/engine/ReportPages.h"
#include "reports/engine/TextRenderer.h"
#include "reports/ledger/GLHistoryReport.h"
#include "reports/ledger/GLTotalsReport.h"

namespace kor::test {
namespace {

// Checks the printed and CSV forms of the two ledger reports against the figures of the fixture.
// Printed reports are turned into text and compared with stored references or searched for single
// labels, while CSV rows are rendered to lines and split here into fields. The split is made at
// each comma and ignores quotes, so the tests that use it must select rows whose texts contain
// none; the history test's year 2005 leaves out the 2004 description with a comma.
std::vector<QStringList> csvOf(CsvRows rows)
{
    std::vector<QStringList> out;
    for (const QString &line : csvText(std::move(rows)))
        out.push_back(line.split(u','));
    return out;
}

class LedgerReports : public LedgerFixture
{
};

TEST_P(LedgerReports, TotalsReportPrintsTheDataLabelAndTotalsExceptOnAuto)
{
    const auto rows = readGLTotals(*db, {}, GLTotalsOrder::AccountNo);
    expectGolden(QStringLiteral("gl_totals_balance"),
                 textOf(glTotalsReport(rows, GLTotalsData::Balance, fixedSettings())));
    // Auto mixes balances and net changes in one column, depending on the account type, and prints
    // no totals line.
    const QString autoText = textOf(glTotalsReport(rows, GLTotalsData::Auto, fixedSettings()));
    EXPECT_TRUE(autoText.contains(QLatin1String("Data: Auto (Balance or Net Change)")));
    EXPECT_FALSE(autoText.contains(QLatin1String("Report Totals:")));
}

// The windows print on the paper the program took from the default printer
// at start.
TEST_P(LedgerReports, WindowReportsTakeTheProgramsPaper)
{
    const auto rows = readGLTotals(*db, {}, GLTotalsOrder::AccountNo);
    for (const auto &[a4, paper] : {std::pair{false, Paper::Letter}, std::pair{true, Paper::A4}}) {
        // The paper choice is shared program state, set before the reports are built with default
        // settings rather than the fixed ones.
        programPaperIsA4() = a4;
        std::vector<std::unique_ptr<PageProducer>> reports;
        reports.push_back(glTotalsReport(rows, GLTotalsData::Balance, ReportSettings{}));
        reports.push_back(glHistoryReport(*db, {}, ReportSettings{}));
        for (const auto &report : reports) {
            Page page;
            ASSERT_TRUE(report->nextPage(page));
            EXPECT_EQ(page.paper, paper) << "A4 " << a4;
        }
    }
    // Put back so that later tests in the same process do not start with A4.
    programPaperIsA4() = false;
}

TEST_P(LedgerReports, HistoryReportTotalsTheListedRecords)
{
    expectGolden(QStringLiteral("gl_history_all"), textOf(glHistoryReport(*db, {}, fixedSettings())));
    GLHistoryFilter none;
    // No record is of 1999, so the report still prints its heading but leaves out the total line.
    none.year = 1999;
    const QString empty = textOf(glHistoryReport(*db, none, fixedSettings()));
    EXPECT_TRUE(empty.contains(QLatin1String("GL History")));
    EXPECT_FALSE(empty.contains(QLatin1String("Report Total:")));
}

TEST_P(LedgerReports, HistoryCsvHasCaptionsExactAmountsAndTheTotalLast)
{
    GLHistoryFilter filter;
    filter.year = 2005;
    const std::vector<QStringList> csv = csvOf(glHistoryCsv(*db, filter));
    // One line of captions, the three records of 2005 and the total. Records come latest first:
    // March 9, March 2, January 1.
    ASSERT_EQ(csv.size(), 5u);
    EXPECT_EQ(csv[0], (QStringList{"Period", "Date", "JV no.", "Source", "Description", "Amount",
                                   "Account no.", "Name"}));
    EXPECT_EQ(csv[1],
              (QStringList{"3/2005", "2005-03-09", "8", "AR Pmt", "Payment", "60.00", "1000", "Cash"}));
    // The quotes inside the name are doubled and the whole field is quoted, as CSV requires.
    EXPECT_EQ(csv[2], (QStringList{"3/2005", "2005-03-02", "7", "AP Inv", "Supplies", "-40.00", "4000",
                                   "\"Sales \"\"Retail\"\"\""}));
    EXPECT_EQ(csv[3], (QStringList{"1/2005", "2005-01-01", "1002", "GL JVR", "Accrual reversed", "-75.00",
                                   "5100", "Rent"}));
    // 60.00 - 40.00 - 75.00 = -55.00, summed over the filtered records only.
    EXPECT_EQ(csv[4], (QStringList{"", "", "", "", "Report Total:", "-55.00", "", ""}));
}

TEST_P(LedgerReports, TotalsCsvShowsTheChosenDataExactly)
{
    GLTotalsFilter filter;
    filter.accountType = 1;
    const std::vector<QStringList> csv =
        csvOf(glTotalsCsv(readGLTotals(*db, filter, GLTotalsOrder::AccountNo), GLTotalsData::Balance));
    ASSERT_EQ(csv.size(), 4u);
    // Number, name, year and opening balance, then twelve periods.
    EXPECT_EQ(csv[0].size(), 16);
    EXPECT_EQ(csv[0].mid(0, 5), (QStringList{"Account no.", "Name", "Year", "Opening Bal.", "Period 1"}));
    // Period 1 has no amount and repeats the opening 1000.00; period 2 gives 1000.00 - 1500.00 =
    // -500.00, with a minus sign.
    EXPECT_EQ(csv[1].mid(0, 6), (QStringList{"1000", "Cash", "2004", "1000.00", "1000.00", "-500.00"}));
    // An account without totals keeps its line, with empty cells instead of zeros.
    EXPECT_EQ(csv[2].mid(0, 5), (QStringList{"1500", "Equipment", "", "", ""}));
    EXPECT_EQ(csv[3].mid(0, 6), (QStringList{"Report Totals:", "", "", "1000.00", "1000.00", "-500.00"}));
    // Captions and two accounts make three lines, since Auto adds no totals line.
    EXPECT_EQ(
        csvOf(glTotalsCsv(readGLTotals(*db, filter, GLTotalsOrder::AccountNo), GLTotalsData::Auto)).size(),
        3u);
}

KOR_ON_BOTH_BACKENDS(LedgerReports);

} // namespace
} // namespace kor::test
