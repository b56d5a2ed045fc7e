/*
 * Answers text and type lookups from in-memory hashes that the first request fills with the whole
 * chart and the three sub-account tables. Each getter goes through EnsureRead(), so callers need
 * no set-up call, but later changes in the database show only after Reread(). The two combined
 * texts look up their parts here and leave the joining to free functions.
 */
#include "ledger/AccountTexts.h"

#include "common/AccountKey.h"

#include <QSqlRecord>

namespace kor {

void AccountTexts::Reread()
{
    m_read = false;
    EnsureRead();
}

// The flag is set only after all four queries, so a read that throws is started over by the next
// call; clearing first drops what it left behind.
void AccountTexts::EnsureRead()
{
    if (m_read) return;
    m_accounts.clear();
    m_db.forEachRow(QStringLiteral("SELECT GLAccountID, GLAccount, AccountName, AccountType FROM GLAccnt"),
                    {}, [&](const QSqlRecord &r) {
                        m_accounts.insert(r.value(0).toInt(),
                                          {r.value(1).toString(), r.value(2).toString(), r.value(3).toInt()});
                        return true;
                    });
    // Level 0 reads GLAcSub1 into m_subs[0], and so on up to GLAcSub3.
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
    m_read = true;
}

QString AccountTexts::AccountNo(int glAccountId)
{
    EnsureRead();
    // An unknown ID yields a default Entry, hence empty text, and adds nothing to the hash.
    return m_accounts.value(glAccountId).code;
}

QString AccountTexts::AccountName(int glAccountId)
{
    EnsureRead();
    return m_accounts.value(glAccountId).name;
}

std::optional<int> AccountTexts::AccountType(int glAccountId)
{
    EnsureRead();
    // Looked up with find, because value() would make a missing account look like type 0.
    const auto it = m_accounts.constFind(glAccountId);
    if (it == m_accounts.constEnd()) return std::nullopt;
    return it->type;
}

QString AccountTexts::SubAccountNo(int level, const std::optional<int> &id)
{
    EnsureRead();
    // The level is checked before it becomes an index: level 2 reads m_subs[1], level 4 gives
    // empty text.
    return id && level >= 1 && level <= 3 ? m_subs[size_t(level - 1)].value(*id).code : QString();
}

QString AccountTexts::SubAccountName(int level, const std::optional<int> &id)
{
    EnsureRead();
    return id && level >= 1 && level <= 3 ? m_subs[size_t(level - 1)].value(*id).name : QString();
}

QString AccountTexts::GLAccountwSubs(const Record &r)
{
    // The kor:: prefix is needed, since the member of the same name hides the free function.
    return kor::GLAccountwSubs(
        AccountNo(r.integer(u"GLAccountID").value_or(0)), SubAccountNo(1, r.integer(u"SubAccount1ID")),
        SubAccountNo(2, r.integer(u"SubAccount2ID")), SubAccountNo(3, r.integer(u"SubAccount3ID")));
}

QString AccountTexts::AccountNamewSubs(const Record &r)
{
    return kor::AccountNamewSubs(
        AccountName(r.integer(u"GLAccountID").value_or(0)), SubAccountName(1, r.integer(u"SubAccount1ID")),
        SubAccountName(2, r.integer(u"SubAccount2ID")), SubAccountName(3, r.integer(u"SubAccount3ID")));
}

} // namespace kor
