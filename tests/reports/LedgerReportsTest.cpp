// The JV list, single JV and account list reports read from a real company
// on both backends, checked through their pages' text.
#include "BookBuilder.h"
#include "CompanyFixture.h"
#include "ReportFixtures.h"

#include "reports/engine/RecordStream.h"
#include "reports/engine/ReportPages.h"
#include "reports/engine/TextRenderer.h"
#include "reports/lists/AccountListReport.h"
#include "reports/lists/JVListReport.h"
#include "reports/lists/JVReport.h"

#include <QRegularExpression>

namespace kor::test {
namespace {

// Turns a decimal amount into a whole number of ten-thousandths, so 1234.5 becomes 12345000.
// qRound64 is needed because a value such as 99.995 has no exact binary form, and plain truncation
// could land one unit short of 999950.
qint64 units(double amount)
{
    return qRound64(amount * 10000);
}

class LedgerReports : public CompanyFixture
{
protected:
    // An omitted suspended argument stores an empty QVariant, which is a third state beside true
    // and false. The account list filter below depends on that difference.
    void addAccount(int id, const QString &number, const QString &name, int type,
                    const QVariant &suspended = {}, const QString &notes = {})
    {
        db->insert(make(u"GLAccnt", {{"GLAccountID", id},
                                     {"GLAccount", number},
                                     {"AccountName", name},
                                     {"AccountType", type},
                                     {"Suspended", suspended},
                                     {"Notes", notes}}));
    }

    // The period doubles as the month of the JV's date, so it must lie between 1 and 12 for QDate
    // to be valid.
    void addJV(int id, int year, int period, int number, const QString &source, const QString &type,
               const QString &description, double amount, bool posted, bool autoReverse = false)
    {
        // The test:: qualifier is required: inside the class the plain name finds this member,
        // which hides the namespace's function of the same name.
        test::addJV(*db, {.id = id,
                          .year = year,
                          .period = period,
                          .number = number,
                          .source = source,
                          .transType = type,
                          .date = QDate(year, period, 5),
                          .description = description,
                          .amount = units(amount),
                          .posted = posted,
                          .autoReverse = autoReverse});
    }

    // Debits are passed as positive amounts and credits as negative ones. Nothing here checks that
    // a JV's lines balance, so the caller has to choose amounts that do.
    void addLine(int jv, int seq, int account, double amount, const QVariant &sub1 = {},
                 const QVariant &sub3 = {})
    {
        db->insert(make(u"JVDet", {{"JVID", jv},
                                   {"Seq", seq},
                                   {"GLAccountID", account},
                                   {"SubAccount1ID", sub1},
                                   {"SubAccount3ID", sub3},
                                   {"GLAmount", units(amount)}}));
    }

    // The JV numbers run in a different order from the ids, and the years and periods are mixed,
    // so a list that merely returned insertion order would not match a sorted reference. Changing
    // a row here changes the reference files of the single JV and JV list tests.
    void smallLedger()
    {
        addAccount(1, "1000", "Cash", 1);
        addAccount(2, "4000", "Sales", 3);
        addAccount(3, "5100", "Rent", 4);
        db->insert(make(u"GLAcSub1", {{"SubAccountID", 7}, {"SubAccount", "E"}, {"SubAccountName", "East"}}));
        db->insert(
            make(u"GLAcSub3", {{"SubAccountID", 9}, {"SubAccount", "P1"}, {"SubAccountName", "Project 1"}}));
        // The amount of 150 equals the debit side of the four lines below: 100 + 50 - 150 + 0
        // comes to zero.
        addJV(10, 2004, 3, 1005, "GL", "JV", "Month-end accruals", 150, false, true);
        addLine(10, 1, 3, 100);
        // Sub-accounts 7 and 9 are the rows inserted above, so this line has both an East and a
        // Project 1 to name, while its neighbours have neither.
        addLine(10, 2, 3, 50, 7, 9);
        addLine(10, 3, 1, -150);
        addLine(10, 4, 2, 0);
        addJV(11, 2004, 3, 1002, "AP", "Inv", "Office supplies", 1234.5, true);
        // Three decimals on purpose: it is stored as 999950 units and shows how the list prints an
        // amount finer than a cent.
        addJV(12, 2004, 4, 1003, "GL", "JV", "Depreciation", 99.995, true);
        addJV(13, 2003, 12, 1001, "AR", "Pmt", "Customer payment", 20, false);
        addJV(14, 2004, 4, 1004, "GL", "JV", "No lines yet", 0, false);
    }
};

TEST_P(LedgerReports, SingleJVSplitsDebitsAndCreditsAndTotalsThem)
{
    smallLedger();
    // 100 and 50 are debits, -150 a credit of 150.00, and 0 counts as a credit.
    expectGolden(QStringLiteral("jv_single"), textOf(jvReport(*db, 10, fixedSettings())));
}

TEST_P(LedgerReports, SingleJVWithoutLinesPrintsItsHeaderButNoTotals)
{
    smallLedger();
    // JV 14 is the one with neither lines nor the auto-reverse flag, so the text for both has to
    // be absent while the header and page footer remain.
    const QString text = textOf(jvReport(*db, 14, fixedSettings()));
    EXPECT_TRUE(text.contains(QLatin1String("JV:  1004"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("No lines yet")));
    EXPECT_FALSE(text.contains(QLatin1String("Auto-Reverse")));
    EXPECT_FALSE(text.contains(QLatin1String("Totals:")));
    EXPECT_TRUE(text.contains(QLatin1String("Page 1")));
    // An id that no JV has gives a null report instead of an empty one, so callers must test the
    // pointer before laying it out.
    EXPECT_EQ(jvReport(*db, 99, fixedSettings()), nullptr);
}

// One run of the list: the name of its reference text, and the order and filter handed to the
// report as a window would.
struct JVListCase
{
    const char *golden;
    ListOrderFilter view;
};

TEST_P(LedgerReports, JVListFollowsTheWindowsOrderAndFilter)
{
    smallLedger();
    // Of the five JVs, Source GL keeps 1003, 1004 and 1005, and Posted = false keeps 1001, 1004
    // and 1005. XX matches nothing, which covers the list with no rows. Values are bound through
    // named parameters, so each name in a filter needs an entry in the map beside it.
    const JVListCase cases[] = {
        {"jv_list_default", {}},
        {"jv_list_gl_by_number",
         {QStringLiteral("JVNumber"),
          QStringLiteral("Source = :source"),
          {{QStringLiteral("source"), "GL"}}}},
        {"jv_list_unposted_by_period",
         {QStringLiteral("PeriodJVNumber"), QStringLiteral("Posted = false"), {}}},
        {"jv_list_none", {{}, QStringLiteral("Source = :source"), {{QStringLiteral("source"), "XX"}}}},
    };
    for (const JVListCase &c : cases) {
        SCOPED_TRACE(c.golden);
        expectGolden(QString::fromLatin1(c.golden), textOf(jvListReport(*db, c.view, fixedSettings())));
    }
}

TEST_P(LedgerReports, LongJVListRepeatsTheHeaderOnEveryPage)
{
    // Periods cycle through 1 to 12 while the numbers keep rising. Period 12 falls on i = 11, 23
    // and so on up to 119, which makes 2119 the highest number in the newest period, the row
    // expected first at the end of the test.
    for (int i = 0; i < 130; ++i)
        addJV(i, 2004, 1 + i % 12, 2000 + i, "GL", "JV", QStringLiteral("Entry %1").arg(i), i, i % 2 == 0);
    ReportPages pages(jvListReport(*db, {}, fixedSettings()));
    // All pages have to be laid out before the count is read, because pageCount covers the pages
    // produced so far.
    pages.layOutAll();
    // With a single page the loop below would pass without testing any repetition, so the test
    // stops here.
    ASSERT_GE(pages.pageCount(), 2);
    int rows = 0;
    for (int n = 1; n <= pages.pageCount(); ++n) {
        const QString text = renderPageText(pages.pageNumber(n));
        // The title belongs to page 1 alone, unlike the column header and the footer checked next.
        EXPECT_EQ(text.count(QLatin1String("Journal Vouchers")), n == 1 ? 1 : 0);
        EXPECT_TRUE(text.contains(QLatin1String("Description"))) << n;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(n))) << n;
        // Rows are summed over the pages, so a row dropped or printed twice at a page break shifts
        // the total away from 130.
        rows += text.count(QLatin1String("Entry "));
    }
    EXPECT_EQ(rows, 130);
    // Newest period first: the first row is period 12.
    EXPECT_TRUE(renderPageText(pages.pageNumber(1))
                    .contains(QRegularExpression(QStringLiteral("\n *12/2004 +2119 "))));
}

TEST_P(LedgerReports, RecordStreamMatchOneSelectAcrossPageBoundaries)
{
    // Source is GL unless i is a multiple of 3, which leaves 15 of the 23. Numbers repeat every
    // seven JVs, so 1, 8 and 22 are all GL with number 3001. Ordering by JVNumber therefore has
    // ties, and a stream that resumed on the number alone could skip or repeat rows.
    for (int i = 0; i < 23; ++i)
        addJV(i, 2004, 1 + i % 4, 3000 + i % 7, i % 3 ? "GL" : "AP", "JV", QString(), i, i % 2 == 0);
    for (const char *index : {"PeriodJVNumberDESC", "PeriodJVNumber", "JVNumber"}) {
        SCOPED_TRACE(index);
        const Selection selection{.table = QStringLiteral("JV"),
                                  .index = QString::fromLatin1(index),
                                  .filter = QStringLiteral("Source = :s"),
                                  .filterParams = {{QStringLiteral("s"), "GL"}}};
        // One plain select gives the reference order, ties included, that the stream has to
        // reproduce.
        std::vector<int> expected, read;
        for (const Record &r : db->select(selection))
            expected.push_back(*r.integer(u"JVID"));
        // Reading in fours splits the 15 rows into 4, 4, 4 and 3, so there are several boundaries
        // to cross and a short last piece.
        RecordStream records(*db, selection, 4);
        Record r;
        while (records.next(r))
            read.push_back(*r.integer(u"JVID"));
        EXPECT_EQ(read, expected);
        // Guards against both sides being equal but wrong, for example both empty.
        EXPECT_EQ(read.size(), 15u);
    }
}

TEST_P(LedgerReports, AccountListFollowsTheWindowsOrderAndFilterAndWrapsNotes)
{
    addAccount(1, "1000", "Cash", 1);
    // This note needs both kinds of break: the first sentence is long enough to wrap, and the CR
    // LF inside it forces a new line.
    addAccount(2, "5100", "Rent", 4, false,
               "Office and warehouse rent, paid on the first of each month to the landlord's agent.\r\n"
               "Reviewed each January.");
    addAccount(3, "5200", "Advertising", 4, true, "Suspended while the campaign is paused.");
    addAccount(4, "5300", "Bank charges", 4); // Suspended empty: not suspended
    addAccount(5, "4000", "Sales", 3, false, "One line.");
    // Type 9 lies outside the types 1 to 4 given to the other accounts, so the reference text also
    // pins how such a type is printed.
    addAccount(6, "9000", "Odd", 9);
    expectGolden(QStringLiteral("account_list_all"), textOf(accountListReport(*db, {}, fixedSettings())));
    // In SQL a null compared with false is not true, so without the IS NULL part Bank charges
    // would drop out. As written the filter keeps Rent and Bank charges and leaves out the
    // suspended Advertising.
    const ListOrderFilter expenseNotSuspended{QStringLiteral("AccountName1"),
                                              QStringLiteral("AccountType = :type AND "
                                                             "(Suspended IS NULL OR Suspended = false)"),
                                              {{QStringLiteral("type"), 4}}};
    expectGolden(QStringLiteral("account_list_expense_active_by_name"),
                 textOf(accountListReport(*db, expenseNotSuspended, fixedSettings())));
}

TEST_P(LedgerReports, EmptyChartStillPrintsTitleHeaderAndFooter)
{
    // No account has been added, so the report runs over an empty chart.
    expectGolden(QStringLiteral("account_list_no_accounts"),
                 textOf(accountListReport(*db, {}, fixedSettings())));
}

// TEST_P bodies run only once their suite is instantiated, which this does for both backends.
KOR_ON_BOTH_BACKENDS(LedgerReports);

} // namespace
} // namespace kor::test
