// The GL Totals Filter dialog (frmGLBalancesFilter) without widgets: the
// account type, the year box with its "All" check box, Cancel putting back
// what was shown, Reset, and OK giving the filter.
#pragma once

#include "ledger/AllBox.h"
#include "ledger/GLTotals.h"

namespace kor {

class GLTotalsFilterModel
{
public:
    // `fiscalYear` is the company's FiscalYear (0 when not set).
    explicit GLTotalsFilterModel(int fiscalYear = 0) : m_fiscalYear(fiscalYear) {}

    std::optional<int> type() const { return m_type; }
    void setType(std::optional<int> type) { m_type = type; }
    AllBox &year() { return m_year; }
    const AllBox &year() const { return m_year; }
    void setFiscalYear(int fiscalYear) { m_fiscalYear = fiscalYear; }

    // Unchecking "All" writes the fiscal year, or 1997 when none is set;
    // an arrow on "<All>" starts from the fiscal year when there is one.
    void setAllYears(bool all) { m_year.setAll(all, m_fiscalYear >= 1 ? m_fiscalYear : 1997); }
    void yearArrow(int step)
    {
        m_year.arrow(step, m_fiscalYear > 0 ? std::optional<int>(m_fiscalYear) : std::nullopt);
    }

    // The dialog is shown: what Cancel goes back to.
    void shown() { m_saved = {m_type, m_year}; }
    void cancel() { std::tie(m_type, m_year) = m_saved; }
    // Clears the type and checks "All", without applying.
    void reset()
    {
        m_type.reset();
        m_year.clear();
    }

    // OK: the filter, or the error to show when the year is not a whole
    // number in the box's range.
    struct Result
    {
        std::optional<GLTotalsFilter> filter;
        QString error;
    };
    Result ok();

private:
    int m_fiscalYear;
    std::optional<int> m_type;
    AllBox m_year{0, 2050};
    std::pair<std::optional<int>, AllBox> m_saved{std::nullopt, AllBox(0, 2050)};
};

} // namespace kor
