// Numbers, names and types of accounts and sub-accounts by ID, read once per
// use of a history list or report (the chart is small; history is not), so
// each history line's display texts cost no query.
#pragma once

#include "database/Database.h"

#include <QHash>

#include <array>
#include <optional>

namespace kor {

class AccountTexts
{
public:
    explicit AccountTexts(Database &db) : m_db(db) {}

    // Reads the account and sub-account tables again.
    void reread();

    QString accountNo(int glAccountId);
    QString accountName(int glAccountId);
    // Nothing when the account is not in the chart.
    std::optional<int> accountType(int glAccountId);
    QString subAccountNo(int level, const std::optional<int> &id);
    QString subAccountName(int level, const std::optional<int> &id);

    // GLAccountwSubs and AccountNamewSubs of a record holding an AccountKey.
    QString GLAccountwSubs(const Record &r);
    QString AccountNamewSubs(const Record &r);

private:
    struct Entry
    {
        QString code, name;
        int type = 0;
    };
    void ensureRead();

    Database &m_db;
    bool m_read = false;
    QHash<int, Entry> m_accounts;
    std::array<QHash<int, Entry>, 3> m_subs;
};

} // namespace kor
