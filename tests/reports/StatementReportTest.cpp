// The sample company's AutoCreated income statement and balance sheet,
// posted and printed in every column format, against reviewed reference
// text; and the figures that must agree whatever the format: the balance
// sheet balances and net income is revenue less expenses.
#include "ReportFixtures.h"

#include "companydata/SampleData.h"
#include "journal/JVPosting.h"
#include "reports/engine/Rendering.h"
#include "reports/engine/ReportPages.h"
#include "reports/engine/TextMetrics.h"
#include "reports/engine/TextRenderer.h"
#include "reports/ledger/StatementReport.h"
#include "statements/AutoCreate.h"
#include "statements/StatementStore.h"
#include "statements/StatementValidation.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

class SampleStatements : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_db = Database::createFolder(m_tmp.filePath(QStringLiteral("Sample")));
        LoadSampleData(*m_db, SampleRegion::Generic, QDate(2008, 5, 15));
        JVPosting(*m_db, m_db->locks().newOwner()).postAll(nullptr);
        const auto last = m_db->query(QStringLiteral("SELECT MAX(GLYear * 100 + GLPeriod) FROM JV"));
        // The query packs year and period into one number, so MAX finds the latest period of the
        // latest year and not the highest period of some earlier year. For 2008 and period 5 the
        // key is 200805; dividing by 100 gives 2008 and the remainder is 5. An aggregate without
        // grouping returns a row even for an empty table, so front() has something to read.
        const int key = last.front().value(0).toInt();
        m_year = key / 100;
        m_period = key % 100;
    }

    // An AutoCreated statement printed in `format` (the generated one's when empty).
    ComputedStatement compute(StatementKind kind, const QString &format)
    {
        StatementDefinition def = generateStatement(kind, {}, {}, readChart(*m_db)).definition;
        if (!format.isEmpty()) def.format = format;
        const int id = StatementStore(*m_db).create(def);
        EXPECT_TRUE(validateStatement(*m_db, id).passed() ||
                    isIncomeStatementFormat(def.format) != (kind == StatementKind::IncomeStatement));
        return computeStatement(*m_db, StatementRun{id, m_period, m_year, {0, 0, 0}, QString()});
    }

    // Takes the first line with this heading. A missing value reads as zero, but a missing heading
    // fails the test, so a renamed total cannot pass as a zero.
    static Money figure(const ComputedStatement &s, const QString &heading, StatementField field)
    {
        for (const ComputedLine &l : s.lines)
            if (l.heading == heading) return l.value(field).value_or(Money());
        ADD_FAILURE() << heading.toStdString();
        return {};
    }

    static QString text(ComputedStatement s)
    {
        ReportSettings settings;
        settings.locale = QLocale::c();
        settings.printedAt = QDateTime(QDate(2008, 5, 15), QTime(9, 0));
        ReportPages pages(statementReport(std::move(s), QStringLiteral("Sample Company"), settings));
        return renderText(pages, PageSeparator::Banner);
    }

    QTemporaryDir m_tmp;
    std::unique_ptr<Database> m_db;
    int m_year = 0;
    int m_period = 0;
};

TEST_F(SampleStatements, BalanceSheetBalancesAndNetIncomeIsRevenueLessExpenses)
{
    const ComputedStatement balance = compute(StatementKind::BalanceSheet, ColumnFormats::BalanceCompareYear);
    for (StatementField f : {StatementField::ActBalThisMon, StatementField::ActBalThisMonLastYr}) {
        const Money assets = figure(balance, "Total Assets", f);
        // Two absent values would both read as zero and seem to balance; this check rules that out
        // for the current month.
        if (f == StatementField::ActBalThisMon) {
            EXPECT_FALSE(assets.isZero());
        }
        // Credits are negative here, so assets of 500 stand against liabilities and equity of -500
        // and the sum is zero.
        EXPECT_EQ(assets + figure(balance, "Total Liabilities & Equity", f), Money());
    }

    const ComputedStatement income = compute(StatementKind::IncomeStatement, ColumnFormats::NetSimple);
    for (StatementField f : {StatementField::ActChgThisMon, StatementField::ActChgYTD}) {
        const Money net = figure(income, "Net Income", f);
        EXPECT_EQ(net, figure(income, "Total Revenue", f) - figure(income, "Total Expenses", f));
        // The balance sheet carries this year's result as retained earnings
        // (a credit when there is a profit); nothing was brought forward.
        if (f == StatementField::ActChgYTD) {
            EXPECT_EQ(-net, figure(balance, "Retained Earnings Current Year", StatementField::ActBalThisMon));
        }
    }
}

// Balances of ten digits print whole, in their columns, in every copy.
TEST_F(SampleStatements, LargeFiguresPrintWholeInTheirColumns)
{
    ComputedStatement income = compute(StatementKind::IncomeStatement, ColumnFormats::NetSimple);
    ASSERT_GE(income.columns.size(), 2u);
    // The figure is replaced after the statement is computed, so only the printing is under test.
    // A unit is a ten-thousandth: 98,765,433,211,250 units print as 9,876,543,321.125.
    for (ComputedLine &line : income.lines)
        if (line.heading == QLatin1String("Sales"))
            line.fields[size_t(income.columns[0].field)] = Money::fromUnits(98'765'433'211'250);
    const QStringList lines = text(income).split(u'\n');
    auto lineOf = [&](const QString &start) {
        for (const QString &l : lines)
            if (l.trimmed().startsWith(start)) return l;
        return QString();
    };
    // The Salary line is the ruler. Its first column prints 0.00, four characters, so the index
    // plus 4 is the position just past that column, where the large figure must end too.
    const QString sales = lineOf(QStringLiteral("Sales ")), rent = lineOf(QStringLiteral("Salary"));
    const QString big = QStringLiteral("9,876,543,321.125");
    ASSERT_TRUE(sales.contains(big + u' ')) << sales.toStdString();
    // Both columns end where they end on every other line.
    EXPECT_EQ(sales.indexOf(big) + big.size(), rent.indexOf(QLatin1String("0.00 ")) + 4)
        << rent.toStdString();
    EXPECT_EQ(sales.size(), rent.size());
}

// A long title and the company name (40 characters each, as long as they
// are kept) share the title line without running into each other; a short
// title leaves the name centred.
TEST_F(SampleStatements, ALongTitleNeverRunsIntoTheCompanyName)
{
    const QString company = QStringLiteral("Northwind Trading and Holdings (Pty) Ltd");
    for (const QString &title :
         {QStringLiteral("Income Statement"), QStringLiteral("Consolidated Statement of Income, Region")}) {
        ComputedStatement income = compute(StatementKind::IncomeStatement, ColumnFormats::NetSimple);
        income.title = title;
        ReportSettings settings;
        settings.locale = QLocale::c();
        const auto report = statementReport(std::move(income), company, settings);
        Page page;
        ASSERT_TRUE(report->nextPage(page));
        const TextRun *titleRun = nullptr, *nameRun = nullptr;
        for (const TextRun &run : page.texts) {
            if (run.text.startsWith(title.left(10))) titleRun = &run;
            if (run.text == company) nameRun = &run;
        }
        ASSERT_TRUE(titleRun && nameRun) << title.toStdString();
        EXPECT_EQ(titleRun->text, title); // whole
        const std::unique_ptr<TextMetrics> metrics = newTextMetrics();
        const double titleRight = titleRun->rect.left() + metrics->width(title, titleRun->font);
        const double nameWidth = metrics->width(company, nameRun->font);
        const double nameLeft = nameRun->align & Qt::AlignRight ? nameRun->rect.right() - nameWidth
                                                                : nameRun->rect.center().x() - nameWidth / 2;
        EXPECT_LT(titleRight, nameLeft) << title.toStdString();
        EXPECT_EQ(bool(nameRun->align & Qt::AlignHCenter), title.size() < 20);
    }
}

TEST_F(SampleStatements, EveryFormatMatchesItsReference)
{
    for (const QString &format : statementColumnFormats()) {
        SCOPED_TRACE(format.toStdString());
        // "Net Change: Compare month" is statement_income_net_change_compare_month.
        const QString name = format.toLower().remove(u':').replace(u' ', u'_');
        expectGolden(QStringLiteral("statement_income_") + name,
                     text(compute(StatementKind::IncomeStatement, format)));
        expectGolden(QStringLiteral("statement_balance_") + name,
                     text(compute(StatementKind::BalanceSheet, format)));
    }
}

} // namespace
} // namespace kor::test
