// The report selector's behaviour (TfrmGLReports): a three-page wizard that
// runs the general ledger, the trial balance or a financial statement for a
// chosen period. The window binds its widgets to this; the user is reached
// through Prompts, the preview, the posting and the statements area through
// the hooks.
#pragma once

#include "common/Period.h"
#include "reports/engine/PageProducer.h"
#include "reports/engine/ReportSettings.h"
#include "session/StatementRun.h"

#include <QDate>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kor {

class Database;
class Prompts;
class PrintingSystem;
class Record;

// What the selector asks of the rest of the program. An empty statement
// function means the statements area is not built in: what needs it is
// left out of the window.
struct GLReportsHooks
{
    // Shows a report in the preview.
    std::function<void(std::unique_ptr<PageProducer>)> preview;
    // Opens the JV list and starts its posting.
    std::function<void()> postJVs;
    std::function<void(std::optional<int> stmtId)> editStatement;
    std::function<bool(int stmtId)> removeStatement;
    // False when the user stopped the run in the validation window.
    std::function<bool(int stmtId)> validateStatement;
    std::function<void(const StatementRun &)> previewStatement;
};

class GLReportsSelector
{
public:
    enum class Page
    {
        Reports,
        Statements,
        Options
    };
    enum class Report
    {
        GeneralLedger,
        TrialBalance,
        FinancialStatements
    };
    enum class Box
    {
        None,
        Period,
        Year
    };
    struct Statement
    {
        int stmtId = 0;
        QString title;
    };
    struct SubAccount
    {
        int id = 0;
        QString name;
    };

    GLReportsSelector(Database &db, Prompts &prompts, PrintingSystem &printing, GLReportsHooks hooks);

    // The company's default period (DefaultPeriodPP/YYYY, each replaced by
    // today's month or year when 0 or less), stepped back one period.
    static FiscalPeriod defaultReportPeriod(const std::optional<Record> &company, QDate today);
    // The chosen sub-accounts' names in level order joined by " - ".
    static QString subAccountCaption(const std::array<QString, 3> &names);

    // Each time the window is shown: the reports page with "General Ledger",
    // no sub-accounts, Validate ticked, the statements re-read, the default period.
    void show(const std::optional<Record> &company, QDate today);

    // Reports page.
    std::vector<Report> reports() const;
    static QString reportName(Report report);
    Report report() const { return m_report; }
    void setReport(Report report) { m_report = report; }

    // Statements page: FStmt by title, ignoring case.
    const std::vector<Statement> &statements() const { return m_statements; }
    int currentStatement() const { return m_current; } // -1 when the list is empty
    void setCurrentStatement(int row);
    void refreshStatements();
    bool statementsBuiltIn() const;
    void newStatement();
    void editStatement();
    void deleteStatement();

    // Options page.
    GLPeriod period() const { return m_period.period; }
    GLYear year() const { return m_period.year; }
    QString periodText() const { return QString::number(m_period.period); }
    QString yearText() const { return QString::number(m_period.year); }
    QString enterPeriodBox() const { return periodText(); }
    QString enterYearBox() const { return twoDigitYearText(m_period.year); }
    // False (the user told) when the text is refused; the box keeps the focus.
    bool leavePeriodBox(const QString &text);
    bool leaveYearBox(const QString &text);
    const std::vector<SubAccount> &subAccounts(int level) const
    {
        return m_subAccounts.at(size_t(level - 1));
    }
    // The row of subAccounts(level) chosen, or -1 for none.
    void setSubAccount(int level, int row) { m_chosenSub.at(size_t(level - 1)) = row; }
    int subAccount(int level) const { return m_chosenSub.at(size_t(level - 1)); }
    bool validate() const { return m_validate; }
    void setValidate(bool on) { m_validate = on; }

    // Navigation.
    Page page() const { return m_page; }
    bool backEnabled() const { return m_page != Page::Reports; }
    QString nextCaption() const;
    QString optionsTitle() const;
    bool statementOptionsShown() const { return m_report == Report::FinancialStatements; }
    // With the focus in a period or year box (`focused`, holding `text`) that
    // box is checked first. Returns the box to put the focus back in when it
    // was refused, else Box::None.
    Box next(Box focused = Box::None, const QString &text = {});
    void back();

    ReportSettings settings;

private:
    void runReport();
    void runGeneralLedger();
    void runStatement();
    bool printerOrSay();

    Database &m_db;
    Prompts &m_prompts;
    PrintingSystem &m_printing;
    GLReportsHooks m_hooks;
    Page m_page = Page::Reports;
    Report m_report = Report::GeneralLedger;
    FiscalPeriod m_period;
    std::vector<Statement> m_statements;
    int m_current = -1;
    std::array<std::vector<SubAccount>, 3> m_subAccounts;
    std::array<int, 3> m_chosenSub = {-1, -1, -1};
    bool m_validate = true;
};

} // namespace kor
