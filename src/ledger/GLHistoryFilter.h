// What the GL History list is limited to (account or account type, source,
// year, period) and how that becomes the order, key range and condition of
// its GLHist selection.
#pragma once

#include "database/Database.h"

#include <optional>

namespace kor {

enum class HistorySource
{
    None,
    APInvoices,
    APCheques,
    ARInvoices,
    ARPayments,
    GLJVs
};

// "AP Invoices" .. "GL JVs", the source drop-down's texts in its order.
QStringList historySourceTexts();

inline constexpr char PeriodDateJVDESC[] = "PeriodDateJVDESC";
inline constexpr char GLAccntIDPeriodDateJVDESC[] = "GLAccntIDPeriodDateJVDESC";

struct GLHistoryFilter
{
    std::optional<int> accountId; // excludes accountType
    QString accountNo;
    std::optional<int> accountType; // 1..5
    HistorySource source = HistorySource::None;
    std::optional<int> year;   // nothing: all years
    std::optional<int> period; // nothing: all periods

    bool active() const
    {
        return accountId || accountType || source != HistorySource::None || year || period;
    }
    // ShowAccountHistory's filter: the account, and the year when given.
    static GLHistoryFilter forAccount(int accountId, const QString &accountNo, std::optional<int> year);

    // The list's selection: newest first, over the account index when an
    // account is set; the year and period as a key range where the index
    // allows, else a condition; the type test keeps a record whose account's
    // type is the chosen one or cannot be determined.
    Selection selection() const;
};

} // namespace kor
