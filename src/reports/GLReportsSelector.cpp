/*
 * Holds the state of a report wizard and runs the chosen report, without touching any widget.
 * show() resets the state, next() and back() move between the pages, and next() on the options
 * page checks the printer and the focused box before it runs the report. The ledger and trial
 * balance are built here and handed to the preview hook, while a financial statement is only
 * described in a StatementRun and left to its own hook. Choices of statement and sub-account are
 * kept as rows of the loaded lists, so they have to be set anew or looked up again when a list is
 * re-read.
 */
#include "reports/GLReportsSelector.h"

#include "database/Database.h"
#include "reports/ledger/GeneralLedgerReport.h"
#include "reports/ledger/TrialBalanceReport.h"
#include "session/PrinterCheck.h"
#include "session/ProgramTexts.h"
#include "session/Prompts.h"

namespace kor {

namespace {

const QString PostFirstText = QStringLiteral("This report shows data from posted JVs (Journal Vouchers).\r"
                                             "Would you like to post some JVs before running this report?");

// The box rule: text that is not a whole number counts as 0.
int wholeNumber(const QString &text)
{
    // Surrounding blanks are dropped, so " 7 " gives 7, while "7.5" and an empty box give 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

GLReportsSelector::GLReportsSelector(Database &db, Prompts &prompts, PrintingSystem &printing,
                                     GLReportsHooks hooks)
    : m_db(db), m_prompts(prompts), m_printing(printing), m_hooks(std::move(hooks))
{
    // Levels count from 1 and the array from 0: GLAcSub1 fills m_subAccounts[0], GLAcSub3 fills
    // m_subAccounts[2].
    for (int level = 1; level <= 3; ++level)
        for (const Record &r : m_db.select(Selection{.table = QStringLiteral("GLAcSub%1").arg(level),
                               .index = QStringLiteral("SubAccountName1")}))
            m_subAccounts[size_t(level - 1)].push_back(
                {r.integer(u"SubAccountID").value_or(0), r.text(u"SubAccountName")});
}

// Period and year fall back separately. With a stored period of 5, a stored year of 0 and today in
// 2024, the start is period 5 of 2024 and the result period 4 of 2024.
FiscalPeriod GLReportsSelector::defaultReportPeriod(const std::optional<Record> &company, QDate today)
{
    int period = company ? company->integer(u"DefaultPeriodPP").value_or(0) : 0;
    int year = company ? company->integer(u"DefaultPeriodYYYY").value_or(0) : 0;
    // A period beyond 12 cannot be stepped from; today's month stands in for it as for 0.
    if (period <= 0 || period > LastGLPeriod) period = today.month();
    if (year <= 0) year = today.year();
    return FiscalPeriod{year, period}.previous();
}

QString GLReportsSelector::subAccountCaption(const std::array<QString, 3> &names)
{
    // Empty names are skipped so that no stray separator appears: "East", "" and "Retail" give
    // "East - Retail", and three empty names give an empty caption.
    QStringList chosen;
    for (const QString &name : names)
        if (!name.isEmpty()) chosen << name;
    return chosen.join(QStringLiteral(" - "));
}

void GLReportsSelector::show(const std::optional<Record> &company, QDate today)
{
    m_page = Page::Reports;
    m_report = Report::GeneralLedger;
    // The choices are row numbers, which may point at other sub-accounts once the lists below are
    // re-read.
    m_chosenSub = {-1, -1, -1};
    // Sub-accounts added since the last showing are offered too.
    for (int level = 1; level <= 3; ++level) {
        std::vector<SubAccount> &list = m_subAccounts[size_t(level - 1)];
        list.clear();
        for (const Record &r : m_db.select(Selection{.table = QStringLiteral("GLAcSub%1").arg(level),
                               .index = QStringLiteral("SubAccountName1")}))
            list.push_back({r.integer(u"SubAccountID").value_or(0), r.text(u"SubAccountName")});
    }
    m_validate = true;
    refreshStatements();
    // refreshStatements() keeps the earlier choice where it can; a fresh showing starts at the
    // first statement instead.
    m_current = m_statements.empty() ? -1 : 0;
    m_period = defaultReportPeriod(company, today);
}

std::vector<GLReportsSelector::Report> GLReportsSelector::reports() const
{
    std::vector<Report> list{Report::GeneralLedger, Report::TrialBalance};
    if (statementsBuiltIn()) list.push_back(Report::FinancialStatements);
    return list;
}

QString GLReportsSelector::reportName(Report report)
{
    switch (report) {
    case Report::GeneralLedger:
        return QStringLiteral("General Ledger");
    case Report::TrialBalance:
        return QStringLiteral("Trial Balance");
    case Report::FinancialStatements:
        return QStringLiteral("Financial Statements");
    }
    return {};
}

bool GLReportsSelector::statementsBuiltIn() const
{
    // Only the preview hook decides this. runStatement() calls it without a test and relies on
    // reports() offering the statements only when it is set.
    return bool(m_hooks.previewStatement);
}

void GLReportsSelector::setCurrentStatement(int row)
{
    // A row outside the list selects the first statement, or -1 when there are none, so m_current
    // can be used as an index whenever it is not negative.
    m_current = row >= 0 && row < int(m_statements.size()) ? row : (m_statements.empty() ? -1 : 0);
}

void GLReportsSelector::refreshStatements()
{
    // The choice is remembered by id, before the list is cleared, because rows shift when titles
    // are added or removed. If statement 7 was in row 2 and a new title sorts before it, row 3 is
    // chosen afterwards.
    const std::optional<int> currentId = m_current >= 0 && m_current < int(m_statements.size())
                                             ? std::optional(m_statements[size_t(m_current)].stmtId)
                                             : std::nullopt;
    m_statements.clear();
    for (const Record &r :
         m_db.select(Selection{.table = QStringLiteral("FStmt"), .index = QStringLiteral("StmtTitle1")}))
        m_statements.push_back({r.integer(u"StmtID").value_or(0), r.text(u"StmtTitle")});
    // Stands when the remembered statement is gone, as after a deletion.
    m_current = m_statements.empty() ? -1 : 0;
    for (size_t i = 0; currentId && i < m_statements.size(); ++i)
        if (m_statements[i].stmtId == *currentId) m_current = int(i);
}

void GLReportsSelector::newStatement()
{
    if (m_hooks.editStatement) m_hooks.editStatement(std::nullopt);
}

void GLReportsSelector::editStatement()
{
    // With nothing selected, editing turns into creating: the hook then gets no id.
    if (m_current < 0) return newStatement();
    if (m_hooks.editStatement) m_hooks.editStatement(m_statements[size_t(m_current)].stmtId);
}

void GLReportsSelector::deleteStatement()
{
    if (m_current < 0 || !m_hooks.removeStatement) return;
    // The list is re-read only when the hook reports that the statement was removed.
    if (m_hooks.removeStatement(m_statements[size_t(m_current)].stmtId)) refreshStatements();
}

bool GLReportsSelector::leavePeriodBox(const QString &text)
{
    const int value = wholeNumber(text);
    // Text that is not a number arrives here as 0 and is refused. A refusal leaves m_period as it
    // was.
    if (!isValidGLPeriod(value)) {
        m_prompts.error(programTitle(), QStringLiteral("Period must be between 1 and 12"));
        return false;
    }
    m_period.period = value;
    return true;
}

bool GLReportsSelector::leaveYearBox(const QString &text)
{
    const int value = wholeNumber(text);
    if (value < 0 || value > 99) {
        m_prompts.error(programTitle(), QStringLiteral("Period invalid...\rEnter year as 2 digits"));
        return false;
    }
    m_period.year = yearFromTwoDigits(value);
    return true;
}

QString GLReportsSelector::nextCaption() const
{
    return m_page == Page::Options ? QStringLiteral("&Preview") : QStringLiteral("&Next >");
}

QString GLReportsSelector::optionsTitle() const
{
    if (m_report == Report::FinancialStatements)
        return m_current >= 0 ? m_statements[size_t(m_current)].title : QString();
    return reportName(m_report);
}

GLReportsSelector::Box GLReportsSelector::next(Box focused, const QString &text)
{
    switch (m_page) {
    case Page::Reports:
        m_page = m_report == Report::FinancialStatements ? Page::Statements : Page::Options;
        return Box::None;
    case Page::Statements:
        // Without a selected statement the wizard stays on this page, since the options page and
        // the run both need one.
        if (m_current >= 0) m_page = Page::Options;
        return Box::None;
    case Page::Options:
        break;
    }
    if (!printerOrSay()) return Box::None;
    // The focused box may hold text not yet taken over into m_period; checking it here makes the
    // report use what the user sees.
    if (focused == Box::Period && !leavePeriodBox(text)) return Box::Period;
    if (focused == Box::Year && !leaveYearBox(text)) return Box::Year;
    try {
        runReport();
    } catch (const std::exception &e) {
        // The selector stays on its page; the user is told why.
        m_prompts.error(programTitle(), QString::fromUtf8(e.what()));
    }
    return Box::None;
}

void GLReportsSelector::back()
{
    // The runs call this too, so a financial statement returns to the list of statements and the
    // other reports to the first page.
    if (m_page == Page::Options && m_report == Report::FinancialStatements)
        m_page = Page::Statements;
    else
        m_page = Page::Reports;
}

bool GLReportsSelector::printerOrSay()
{
    if (PrinterInstalled(m_printing)) return true;
    m_prompts.error(programTitle(), noPrinterMessage());
    return false;
}

void GLReportsSelector::runReport()
{
    switch (m_report) {
    case Report::GeneralLedger:
        return runGeneralLedger();
    case Report::TrialBalance: {
        // The report is built before back() is called, so an exception while building it leaves
        // the wizard on the options page.
        auto report = trialBalanceReport(computeTrialBalance(m_db, m_period), settings);
        back();
        m_hooks.preview(std::move(report));
        return;
    }
    case Report::FinancialStatements:
        return runStatement();
    }
}

void GLReportsSelector::runGeneralLedger()
{
    auto report = generalLedgerReport(m_db, m_period, settings);
    // The question comes up only when GLHist has no rows; answering No still previews the report.
    if (!m_db.first(Selection{.table = QStringLiteral("GLHist")}) &&
        m_prompts.question(Icon::Confirmation, programTitle(), PostFirstText, Buttons::YesNo) ==
            Answer::Yes) {
        // The report is destroyed before posting starts, so it does not stay alive while the hook
        // runs. The wizard remains on the options page.
        report.reset();
        if (m_hooks.postJVs) m_hooks.postJVs();
        return;
    }
    back();
    m_hooks.preview(std::move(report));
}

void GLReportsSelector::runStatement()
{
    if (m_current < 0) return;
    const int stmtId = m_statements[size_t(m_current)].stmtId;
    // Validation is skipped when it is unticked or has no hook; a false answer ends the run with
    // the page unchanged.
    if (m_validate && m_hooks.validateStatement && !m_hooks.validateStatement(stmtId)) return;
    StatementRun run{.stmtId = stmtId, .period = m_period.period, .year = m_period.year};
    std::array<QString, 3> names;
    for (int level = 1; level <= 3; ++level) {
        const int row = subAccount(level);
        // A level with no choice, or a row past the end of its list, keeps the run's default id
        // and an empty name, which the caption leaves out.
        if (row < 0 || row >= int(subAccounts(level).size())) continue;
        run.subAccountIds[level - 1] = subAccounts(level)[size_t(row)].id;
        names[size_t(level - 1)] = subAccounts(level)[size_t(row)].name;
    }
    run.subAccountCaption = subAccountCaption(names);
    // The page changes before the preview opens, so the hook already finds the wizard back on the
    // statements page.
    back();
    m_hooks.previewStatement(run);
}

} // namespace kor
