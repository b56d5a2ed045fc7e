// The GL History Filter dialog (frmGLHistoryFilter) without widgets: the
// account number box and name list, type, source, the year and period boxes
// with their "All" check boxes, Reset, Cancel back to what was shown, and OK
// turning it all into the list's filter.
#pragma once

#include "ledger/AllBox.h"
#include "ledger/GLHistoryFilter.h"
#include "session/Prompts.h"

namespace kor {

struct HistoryAccountChoice
{
    int id = 0;
    QString number, name;
};

class GLHistoryFilterModel
{
public:
    // `fiscalYear` is Company.FiscalYear (0 when none is set).
    GLHistoryFilterModel(Database &db, Prompts &prompts, int fiscalYear = 0);

    // The name drop-down: every account by name.
    std::vector<HistoryAccountChoice> accounts();

    std::optional<int> accountId() const { return m_accountId; }
    const QString &accountNo() const { return m_accountNo; }
    std::optional<int> type() const { return m_type; }
    HistorySource source() const { return m_source; }
    AllBox &year() { return m_year; }
    AllBox &period() { return m_period; }
    void setFiscalYear(int fiscalYear) { m_fiscalYear = fiscalYear; }

    // A key typed in the number box: the account whose number is exactly
    // the text becomes the account shown in the name list (none: cleared).
    std::optional<HistoryAccountChoice> accountNoTyped(const QString &text);
    // Leaving the number box: false after the "not found" error (the box
    // keeps the focus with its text selected and the account cleared).
    bool leaveAccountNo();
    // A name chosen (or Delete: nothing) in the drop-down.
    void chooseAccount(std::optional<HistoryAccountChoice> account);
    void chooseType(std::optional<int> type);
    void chooseSource(HistorySource source) { m_source = source; }

    void setAllYears(bool all) { m_year.setAll(all, m_fiscalYear >= 1 ? m_fiscalYear : 1997); }
    void yearArrow(int step)
    {
        m_year.arrow(step, m_fiscalYear > 0 ? std::optional<int>(m_fiscalYear) : std::nullopt);
    }
    void setAllPeriods(bool all) { m_period.setAll(all, 1); }
    void periodArrow(int step) { m_period.arrow(step, 1); }

    // The dialog is shown: what Cancel restores.
    void shown();
    void cancel();
    // Clears account, type and source and checks both "All" boxes.
    void reset();
    // Sets everything from a filter (an opener's account and year).
    void load(const GLHistoryFilter &filter);

    // OK: the filter, or nothing after an error was shown (an unknown
    // account number, a year or period that is not a whole number).
    std::optional<GLHistoryFilter> ok();

private:
    struct State
    {
        std::optional<int> accountId;
        QString accountNo;
        std::optional<int> type;
        HistorySource source = HistorySource::None;
        AllBox year{0, 2050}, period{1, 12};
    };
    State current() const;
    void restore(const State &s);
    std::optional<HistoryAccountChoice> accountByNumber(const QString &number);

    Database &m_db;
    Prompts &m_prompts;
    int m_fiscalYear;
    std::optional<int> m_accountId;
    QString m_accountNo;
    std::optional<int> m_type;
    HistorySource m_source = HistorySource::None;
    AllBox m_year{0, 2050};
    AllBox m_period{1, 12};
    State m_saved;
};

} // namespace kor
