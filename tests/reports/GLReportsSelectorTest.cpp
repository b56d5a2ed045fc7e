// The report selector's rules driven with scripted answers: the default
// period, the period and year boxes, the sub-account caption, the pages and
// what each report's Preview does.
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "reports/GLReportsSelector.h"
#include "session/PrinterCheck.h"

namespace kor::test {
namespace {

using Selector = GLReportsSelector;

// The name is public so that a test can clear it. The optional then still holds a value, an empty
// string, and that too has to count as having no printer.
class FixedPrinter final : public PrintingSystem
{
public:
    QString name = QStringLiteral("Office");
    std::optional<QString> currentPrinterName() override { return name; }
};

const QString PeriodRefusal = QStringLiteral("Period must be between 1 and 12");
const QString YearRefusal = QStringLiteral("Period invalid...\rEnter year as 2 digits");

// Takes QVariants so that a case can pass {} for a null column.
Record company(QVariant period, QVariant year)
{
    return CompanyFixture::make(u"Company", {{"DefaultPeriodPP", period}, {"DefaultPeriodYYYY", year}});
}

TEST(GLReportsDefaults, PeriodIsTheCompanyDefaultOrTodaySteppedBackOne)
{
    const QDate today(2026, 3, 15);
    const struct
    {
        // Period and year fall back to today separately before the step back. With (-1, 2005) the
        // month comes from today, so 3/2005 becomes 2/2005; with (1, null) the year does, so
        // 1/2026 becomes 12/2025.
        std::optional<Record> company;
        FiscalPeriod expected;
    } cases[] = {
        {company(1, 2005), {2004, 12}}, {company(7, 2005), {2005, 6}}, {company(0, 0), {2026, 2}},
        {company(-1, 2005), {2005, 2}}, {company(1, {}), {2025, 12}},  {std::nullopt, {2026, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toString().toStdString());
        EXPECT_EQ(Selector::defaultReportPeriod(c.company, today), c.expected);
    }
}

// Empty names are dropped along with their separator, so a gap at level 2 leaves no double dash.
TEST(GLReportsDefaults, SubAccountCaptionJoinsTheChosenNamesInLevelOrder)
{
    EXPECT_EQ(Selector::subAccountCaption({"", "North", ""}), QStringLiteral("North"));
    EXPECT_EQ(Selector::subAccountCaption({"East", "", "Project 1"}), QStringLiteral("East - Project 1"));
    EXPECT_EQ(Selector::subAccountCaption({"", "", ""}), QString());
}

// The hooks replace the windows and jobs the selector would start by recording each call in a
// member, which the tests then compare. Hooks must be changed before open(), which passes them to
// the selector.
class GLReportsSelection : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (!db) return;
        hooks.preview = [this](std::unique_ptr<PageProducer> report) {
            // ASSERT_TRUE returns from the lambda on failure, so a null report is not counted as a
            // preview. This works because the lambda returns void.
            ASSERT_TRUE(report);
            ++previews;
        };
        hooks.postJVs = [this] { ++postings; };
        // A missing id is recorded as -1, which marks a request for a new statement.
        hooks.editStatement = [this](std::optional<int> id) { edited.push_back(id.value_or(-1)); };
        hooks.validateStatement = [this](int id) {
            validated.push_back(id);
            // Read through this at the time of the call, so a test can change the outcome after
            // the selector is open.
            return validationPasses;
        };
        hooks.previewStatement = [this](const StatementRun &run) { runs.push_back(run); };
    }
    Selector &open()
    {
        selector = std::make_unique<Selector>(*db, prompts, printer, hooks);
        // The default period 4 of 2004 steps back to 3 of 2004, which is what the tests expect to
        // start from. Both values are valid, so the date given as today plays no part.
        selector->show(company(4, 2004), QDate(2026, 1, 1));
        return *selector;
    }
    void statement(int id, const char *title)
    {
        db->insert(make(u"FStmt", {{"StmtID", id}, {"StmtTitle", title}, {"ColumnFormat", "Single"}}));
    }
    // One posted line is enough to stop the General Ledger report from offering to post JVs.
    void oneHistoryRecord()
    {
        db->insert(make(u"GLHist", {{"GLAccountID", 1},
                                    {"GLYear", 2004},
                                    {"GLPeriod", 3},
                                    {"Source", "GL"},
                                    {"JVNumber", 1},
                                    {"TransDate", QDate(2004, 3, 1)},
                                    {"Amount", 10000}}));
    }

    // Prompts, printer and hooks are declared before the selector built from them, so they are
    // destroyed after it.
    ScriptedPrompts prompts;
    FixedPrinter printer;
    GLReportsHooks hooks;
    std::unique_ptr<Selector> selector;
    int previews = 0, postings = 0;
    std::vector<int> edited, validated;
    std::vector<StatementRun> runs;
    bool validationPasses = true;
};

TEST_P(GLReportsSelection, PeriodAndYearBoxesKeepOnlyWhatTheyAccept)
{
    Selector &s = open();
    EXPECT_EQ(s.periodText(), QStringLiteral("3"));
    EXPECT_EQ(s.yearText(), QStringLiteral("2004"));
    EXPECT_EQ(s.enterYearBox(), QStringLiteral("04"));
    const struct
    {
        const char *text;
        bool ok;
        // Two digits below 50 mean 20xx and the rest 19xx: 49 gives 2049 and 50 gives 1950.
        // Refused entries keep the year of the row before, hence 1950 beside "2004" and "-1". The
        // rows therefore depend on their order. Text that is no number counts as 0, so "x" gives
        // 2000.
        int year;
    } years[] = {{"04", true, 2004},  {"49", true, 2049}, {"50", true, 1950}, {"2004", false, 1950},
                 {"-1", false, 1950}, {"x", true, 2000},  {"99", true, 1999}};
    for (const auto &y : years) {
        SCOPED_TRACE(y.text);
        prompts.shown.clear();
        EXPECT_EQ(s.leaveYearBox(QLatin1String(y.text)), y.ok);
        EXPECT_EQ(s.year(), y.year);
        EXPECT_EQ(prompts.texts(), y.ok ? QStringList() : QStringList{YearRefusal});
    }
    // Unlike the year box, this one refuses letters and empty text, and the period stays at 3.
    for (const char *refused : {"13", "0", "a", ""}) {
        SCOPED_TRACE(refused);
        prompts.shown.clear();
        EXPECT_FALSE(s.leavePeriodBox(QLatin1String(refused)));
        EXPECT_EQ(prompts.texts(), QStringList{PeriodRefusal});
        EXPECT_EQ(s.period(), 3);
    }
    EXPECT_TRUE(s.leavePeriodBox(QStringLiteral("12")));
    EXPECT_EQ(s.period(), 12);
}

TEST_P(GLReportsSelection, TrialBalanceRunsFromTheOptionsPageAndStepsBack)
{
    Selector &s = open();
    EXPECT_FALSE(s.backEnabled());
    s.setReport(Selector::Report::TrialBalance);
    // next() returns the box that must keep the focus; None means that no box was refused.
    EXPECT_EQ(s.next(), Selector::Box::None);
    EXPECT_EQ(s.page(), Selector::Page::Options);
    EXPECT_EQ(s.nextCaption(), QStringLiteral("&Preview"));
    EXPECT_EQ(s.optionsTitle(), QStringLiteral("Trial Balance"));
    EXPECT_FALSE(s.statementOptionsShown());

    // The focus still in the year box: the box is checked before the report starts.
    EXPECT_EQ(s.next(Selector::Box::Year, QStringLiteral("2004")), Selector::Box::Year);
    EXPECT_EQ(prompts.texts(), QStringList{YearRefusal});
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(s.page(), Selector::Page::Options);

    // The new year is stored before the preview starts, and the selector then returns to the list
    // of reports.
    EXPECT_EQ(s.next(Selector::Box::Year, QStringLiteral("05")), Selector::Box::None);
    EXPECT_EQ(s.year(), 2005);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(s.page(), Selector::Page::Reports);
    EXPECT_EQ(s.nextCaption(), QStringLiteral("&Next >"));
}

TEST_P(GLReportsSelection, WithoutAPrinterNoReportIsMade)
{
    Selector &s = open();
    // Cleared after the selector was shown, so the printer has to be asked for when the report is
    // requested.
    printer.name.clear();
    s.setReport(Selector::Report::TrialBalance);
    s.next();
    // Period 13 would be refused by itself, yet the printer message is the one expected: the
    // printer check comes before the box check.
    s.next(Selector::Box::Period, QStringLiteral("13"));
    EXPECT_EQ(prompts.texts(),
              QStringList{
                  QStringLiteral("You do not have a default printer defined.\r\rTo preview or print reports "
                                 "a printer must be defined, though not necessarily attached.")});
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(s.page(), Selector::Page::Options);
}

TEST_P(GLReportsSelection, GeneralLedgerWithoutHistoryOffersToPostFirst)
{
    const QString question = QStringLiteral("This report shows data from posted JVs (Journal Vouchers).\r"
                                            "Would you like to post some JVs before running this report?");
    Selector &s = open();
    // No report is set here, which shows that General Ledger is the one selected on opening.
    s.next();
    EXPECT_EQ(s.optionsTitle(), QStringLiteral("General Ledger"));

    prompts.answers = {Answer::Yes};
    s.next();
    EXPECT_EQ(prompts.texts(), QStringList{question});
    EXPECT_EQ(prompts.shown.back().icon, Icon::Confirmation);
    // Yes starts the posting and leaves the user on the options page without a preview. The hook
    // adds no history, so the question comes up again on the next try.
    EXPECT_EQ(postings, 1);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(s.page(), Selector::Page::Options);

    prompts.answers = {Answer::No};
    s.next();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(postings, 1);
    EXPECT_EQ(s.page(), Selector::Page::Reports);

    // With history there is no question.
    oneHistoryRecord();
    prompts.shown.clear();
    // The first call moves to the options page and the second makes the report.
    s.next();
    s.next();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(previews, 2);
}

TEST_P(GLReportsSelection, StatementPageListsByTitleAndHandsTheRunOver)
{
    // Inserted as 3, 1, 2 so that the expected title order differs from the order of insertion.
    statement(3, "income statement");
    statement(1, "Balance Sheet");
    statement(2, "Cash Flow");
    db->insert(make(u"GLAcSub1", {{"SubAccountID", 7}, {"SubAccount", "E"}, {"SubAccountName", "East"}}));
    db->insert(
        make(u"GLAcSub3", {{"SubAccountID", 9}, {"SubAccount", "P1"}, {"SubAccountName", "Project 1"}}));
    Selector &s = open();
    ASSERT_EQ(s.reports().size(), 3u);
    std::vector<QString> titles;
    for (const Selector::Statement &st : s.statements())
        titles.push_back(st.title);
    EXPECT_EQ(titles, (std::vector<QString>{"Balance Sheet", "Cash Flow", "income statement"}));

    s.setReport(Selector::Report::FinancialStatements);
    s.next();
    EXPECT_EQ(s.page(), Selector::Page::Statements);
    // This is a position in the sorted list, not an id: position 2 is "income statement", whose
    // StmtID is 3.
    s.setCurrentStatement(2);
    s.editStatement();
    EXPECT_EQ(edited, std::vector<int>{3});
    s.next();
    EXPECT_EQ(s.optionsTitle(), QStringLiteral("income statement"));
    EXPECT_TRUE(s.statementOptionsShown());
    // The first argument is the level, counted from 1, and the second a position in that level's
    // list, counted from 0. Level 2 is left alone and arrives as id 0.
    s.setSubAccount(1, 0);
    s.setSubAccount(3, 0);

    validationPasses = false;
    // Validation comes before the run, so a failure hands nothing over and stays on the options
    // page.
    s.next();
    EXPECT_EQ(validated, std::vector<int>{3});
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(s.page(), Selector::Page::Options);

    validationPasses = true;
    s.next();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].stmtId, 3);
    EXPECT_EQ(runs[0].period, 3);
    EXPECT_EQ(runs[0].year, 2004);
    EXPECT_EQ(runs[0].subAccountIds[0], 7);
    EXPECT_EQ(runs[0].subAccountIds[1], 0);
    EXPECT_EQ(runs[0].subAccountIds[2], 9);
    EXPECT_EQ(runs[0].subAccountCaption, QStringLiteral("East - Project 1"));
    // After a statement the selector goes back to the statement list, not to the list of reports
    // as the ledger reports do.
    EXPECT_EQ(s.page(), Selector::Page::Statements);
    s.back();
    EXPECT_EQ(s.page(), Selector::Page::Reports);

    // Without validation the statement runs at once.
    s.next();
    s.next();
    s.setValidate(false);
    s.next();
    // Still 2, from the failed and the passed validation above, while the run count has risen.
    EXPECT_EQ(validated.size(), 2u);
    EXPECT_EQ(runs.size(), 2u);
}

TEST_P(GLReportsSelection, EmptyStatementListEditsANewOneAndGoesNoFurther)
{
    Selector &s = open();
    s.setReport(Selector::Report::FinancialStatements);
    s.next();
    // The -1 here means no current entry in the list. The -1 compared below comes from the
    // fixture's own hook, which records it for a missing id.
    EXPECT_EQ(s.currentStatement(), -1);
    s.editStatement();
    EXPECT_EQ(edited, std::vector<int>{-1});
    s.next();
    EXPECT_EQ(s.page(), Selector::Page::Statements);
}

TEST_P(GLReportsSelection, WithoutTheStatementsAreaOnlyTheLedgerReportsAreOffered)
{
    // An empty hook is how the selector learns that there is no statements area. It is cleared
    // before open() for that reason.
    hooks.previewStatement = nullptr;
    EXPECT_EQ(open().reports(), (std::vector<Selector::Report>{Selector::Report::GeneralLedger,
                                                               Selector::Report::TrialBalance}));
}

// Instantiated for SQLite alone, so these tests do not run on another backend.
INSTANTIATE_TEST_SUITE_P(Backends, GLReportsSelection, ::testing::Values(Backend::SQLite), backendName);

} // namespace
} // namespace kor::test
