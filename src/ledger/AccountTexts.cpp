/*
 * Copies the chart of accounts and the three sub-account tables into hashes on the first lookup
 * and answers from memory after that. Each public lookup passes through ensureRead(), directly or
 * by way of another lookup. Later changes to the tables stay unseen until reread() is called.
 */
#include "ledger/AccountTexts.h"

#include "common/AccountKey.h"

#include <QSqlRecord>

namespace kor {

void AccountTexts::reread()
{
    m_read = false;
    ensureRead();
}

void AccountTexts::ensureRead()
{
    if (m_read) return;
    // Emptied first because insert() only adds or replaces: an account deleted since the last read
    // would otherwise stay.
    m_accounts.clear();
    m_db.forEachRow(QStringLiteral("SELECT GLAccountID, GLAccount, AccountName, AccountType FROM GLAccnt"),
                    {}, [&](const QSqlRecord &r) {
                        m_accounts.insert(r.value(0).toInt(),
                                          {r.value(1).toString(), r.value(2).toString(), r.value(3).toInt()});
                        return true;
                    });
    for (int level = 0; level < 3; ++level) {
        m_subs[size_t(level)].clear();
        m_db.forEachRow(
            QStringLiteral("SELECT SubAccountID, SubAccount, SubAccountName FROM GLAcSub%1").arg(level + 1),
            {}, [&](const QSqlRecord &r) {
                m_subs[size_t(level)].insert(r.value(0).toInt(),
                                             {r.value(1).toString(), r.value(2).toString()});
                return true;
            });
    }
    // Set only after all four tables are read, so a query that throws leaves the flag false and
    // the next lookup starts over.
    m_read = true;
}

QString AccountTexts::accountNo(int glAccountId)
{
    ensureRead();
    // For an unknown ID value() gives a default Entry, hence an empty text.
    return m_accounts.value(glAccountId).code;
}

QString AccountTexts::accountName(int glAccountId)
{
    ensureRead();
    return m_accounts.value(glAccountId).name;
}

std::optional<int> AccountTexts::accountType(int glAccountId)
{
    ensureRead();
    // Searched with constFind() so that an unknown account can be told from one whose type is 0.
    const auto it = m_accounts.constFind(glAccountId);
    if (it == m_accounts.constEnd()) return std::nullopt;
    return it->type;
}

QString AccountTexts::subAccountNo(int level, const std::optional<int> &id)
{
    ensureRead();
    return id && level >= 1 && level <= 3 ? m_subs[size_t(level - 1)].value(*id).code : QString();
}

QString AccountTexts::subAccountName(int level, const std::optional<int> &id)
{
    ensureRead();
    return id && level >= 1 && level <= 3 ? m_subs[size_t(level - 1)].value(*id).name : QString();
}

QString AccountTexts::GLAccountwSubs(const Record &r)
{
    // The kor:: prefix is needed because the member of the same name hides the free function.
    return kor::GLAccountwSubs(
        accountNo(r.integer(u"GLAccountID").value_or(0)), subAccountNo(1, r.integer(u"SubAccount1ID")),
        subAccountNo(2, r.integer(u"SubAccount2ID")), subAccountNo(3, r.integer(u"SubAccount3ID")));
}

QString AccountTexts::AccountNamewSubs(const Record &r)
{
    return kor::AccountNamewSubs(
        accountName(r.integer(u"GLAccountID").value_or(0)), subAccountName(1, r.integer(u"SubAccount1ID")),
        subAccountName(2, r.integer(u"SubAccount2ID")), subAccountName(3, r.integer(u"SubAccount3ID")));
}

} // namespace kor
