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

qint64 Units(double amount)
{
    return qRound64(amount * 10000);
}

class LedgerReports : public CompanyFixture
{
protected:
    void AddAccount(int id, const QString &number, const QString &name, int type,
                    const QVariant &suspended = {}, const QString &notes = {})
    {
        db->insert(make(u"GLAccnt", {{"GLAccountID", id},
                                     {"GLAccount", number},
                                     {"AccountName", name},
                                     {"AccountType", type},
                                     {"Suspended", suspended},
                                     {"Notes", notes}}));
    }

    void AddJV(int id, int year, int period, int number, const QString &source, const QString &type,
               const QString &description, double amount, bool posted, bool autoReverse = false)
    {
        test::addJV(*db, {.id = id,
                          .year = year,
                          .period = period,
                          .number = number,
                          .source = source,
                          .transType = type,
                          .date = QDate(year, period, 5),
                          .description = description,
                          .amount = Units(amount),
                          .posted = posted,
                          .autoReverse = autoReverse});
    }

    void AddLine(int jv, int seq, int account, double amount, const QVariant &sub1 = {},
                 const QVariant &sub3 = {})
    {
        db->insert(make(u"JVDet", {{"JVID", jv},
                                   {"Seq", seq},
                                   {"GLAccountID", account},
                                   {"SubAccount1ID", sub1},
                                   {"SubAccount3ID", sub3},
                                   {"GLAmount", Units(amount)}}));
    }

    void SmallLedger()
    {
        AddAccount(1, "1000", "Cash", 1);
        AddAccount(2, "4000", "Sales", 3);
        AddAccount(3, "5100", "Rent", 4);
        db->insert(make(u"GLAcSub1", {{"SubAccountID", 7}, {"SubAccount", "E"}, {"SubAccountName", "East"}}));
        db->insert(
            make(u"GLAcSub3", {{"SubAccountID", 9}, {"SubAccount", "P1"}, {"SubAccountName", "Project 1"}}));
        AddJV(10, 2004, 3, 1005, "GL", "JV", "Month-end accruals", 150, false, true);
        AddLine(10, 1, 3, 100);
        AddLine(10, 2, 3, 50, 7, 9);
        AddLine(10, 3, 1, -150);
        AddLine(10, 4, 2, 0);
        AddJV(11, 2004, 3, 1002, "AP", "Inv", "Office supplies", 1234.5, true);
        AddJV(12, 2004, 4, 1003, "GL", "JV", "Depreciation", 99.995, true);
        AddJV(13, 2003, 12, 1001, "AR", "Pmt", "Customer payment", 20, false);
        AddJV(14, 2004, 4, 1004, "GL", "JV", "No lines yet", 0, false);
    }
};

TEST_P(LedgerReports, SingleJVSplitsDebitsAndCreditsAndTotalsThem)
{
    SmallLedger();
    // 100 and 50 are debits, -150 a credit of 150.00, and 0 counts as a credit.
    ExpectGolden(QStringLiteral("jv_single"), TextOf(JVReport(*db, 10, FixedSettings())));
}

TEST_P(LedgerReports, SingleJVWithoutLinesPrintsItsHeaderButNoTotals)
{
    SmallLedger();
    const QString text = TextOf(JVReport(*db, 14, FixedSettings()));
    EXPECT_TRUE(text.contains(QLatin1String("JV:  1004"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("No lines yet")));
    EXPECT_FALSE(text.contains(QLatin1String("Auto-Reverse")));
    EXPECT_FALSE(text.contains(QLatin1String("Totals:")));
    EXPECT_TRUE(text.contains(QLatin1String("Page 1")));
    EXPECT_EQ(JVReport(*db, 99, FixedSettings()), nullptr);
}

struct JVListCase
{
    const char *golden;
    ListOrderFilter view;
};

TEST_P(LedgerReports, JVListFollowsTheWindowsOrderAndFilter)
{
    SmallLedger();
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
        ExpectGolden(QString::fromLatin1(c.golden), TextOf(JVListReport(*db, c.view, FixedSettings())));
    }
}

TEST_P(LedgerReports, LongJVListRepeatsTheHeaderOnEveryPage)
{
    for (int i = 0; i < 130; ++i)
        AddJV(i, 2004, 1 + i % 12, 2000 + i, "GL", "JV", QStringLiteral("Entry %1").arg(i), i, i % 2 == 0);
    ReportPages pages(JVListReport(*db, {}, FixedSettings()));
    pages.LayOutAll();
    ASSERT_GE(pages.PageCount(), 2);
    int rows = 0;
    for (int n = 1; n <= pages.PageCount(); ++n) {
        const QString text = RenderPageText(pages.PageNumber(n));
        EXPECT_EQ(text.count(QLatin1String("Journal Vouchers")), n == 1 ? 1 : 0);
        EXPECT_TRUE(text.contains(QLatin1String("Description"))) << n;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(n))) << n;
        rows += text.count(QLatin1String("Entry "));
    }
    EXPECT_EQ(rows, 130);
    // Newest period first: the first row is period 12.
    EXPECT_TRUE(RenderPageText(pages.PageNumber(1))
                    .contains(QRegularExpression(QStringLiteral("\n *12/2004 +2119 "))));
}

TEST_P(LedgerReports, RecordStreamMatchOneSelectAcrossPageBoundaries)
{
    for (int i = 0; i < 23; ++i)
        AddJV(i, 2004, 1 + i % 4, 3000 + i % 7, i % 3 ? "GL" : "AP", "JV", QString(), i, i % 2 == 0);
    for (const char *index : {"PeriodJVNumberDESC", "PeriodJVNumber", "JVNumber"}) {
        SCOPED_TRACE(index);
        const Selection selection{.table = QStringLiteral("JV"),
                                  .index = QString::fromLatin1(index),
                                  .filter = QStringLiteral("Source = :s"),
                                  .filterParams = {{QStringLiteral("s"), "GL"}}};
        std::vector<int> expected, read;
        for (const Record &r : db->select(selection))
            expected.push_back(*r.integer(u"JVID"));
        RecordStream records(*db, selection, 4);
        Record r;
        while (records.Next(r))
            read.push_back(*r.integer(u"JVID"));
        EXPECT_EQ(read, expected);
        EXPECT_EQ(read.size(), 15u);
    }
}

TEST_P(LedgerReports, AccountListFollowsTheWindowsOrderAndFilterAndWrapsNotes)
{
    AddAccount(1, "1000", "Cash", 1);
    AddAccount(2, "5100", "Rent", 4, false,
               "Office and warehouse rent, paid on the first of each month to the landlord's agent.\r\n"
               "Reviewed each January.");
    AddAccount(3, "5200", "Advertising", 4, true, "Suspended while the campaign is paused.");
    AddAccount(4, "5300", "Bank charges", 4); // Suspended empty: not suspended
    AddAccount(5, "4000", "Sales", 3, false, "One line.");
    AddAccount(6, "9000", "Odd", 9);
    ExpectGolden(QStringLiteral("account_list_all"), TextOf(AccountListReport(*db, {}, FixedSettings())));
    const ListOrderFilter expenseNotSuspended{QStringLiteral("AccountName1"),
                                              QStringLiteral("AccountType = :type AND "
                                                             "(Suspended IS NULL OR Suspended = false)"),
                                              {{QStringLiteral("type"), 4}}};
    ExpectGolden(QStringLiteral("account_list_expense_active_by_name"),
                 TextOf(AccountListReport(*db, expenseNotSuspended, FixedSettings())));
}

TEST_P(LedgerReports, EmptyChartStillPrintsTitleHeaderAndFooter)
{
    ExpectGolden(QStringLiteral("account_list_no_accounts"),
                 TextOf(AccountListReport(*db, {}, FixedSettings())));
}

KOR_ON_BOTH_BACKENDS(LedgerReports);

} // namespace
} // namespace kor::test
