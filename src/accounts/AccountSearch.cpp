/*
 * Keeps a paged, ordered list and a current row for picking an account or sub-account. Changes of
 * filter, order or level go through reselect, which loads a new selection and then sets the row
 * again. A typed search first puts the list in the matching order, asks the database for the first
 * record with that prefix, and then finds that record in the list by its ID. The row is -1 when
 * the list is empty, and the Chosen methods read the choice from it.
 */
#include "accounts/AccountSearch.h"

namespace kor {

namespace {

const QString kAccounts = QStringLiteral("GLAccnt");

// An empty side is left out, so no stray AND reaches the SQL.
QString bothConditions(const QString &a, const QString &b)
{
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a + QStringLiteral(" AND ") + b;
}

// A leading-characters test written by the program; the typed text only
// ever travels as the :prefix parameter.
// Ignoring case follows the indexes' folding rule on both engines, for
// every letter (the typed text comes lowered).
QString prefixCondition(Backend backend, const QString &field, qsizetype length, bool ignoreCase)
{
    // For "50" in GLAccount this gives "substr(GLAccount, 1, 2) = :prefix". A plain comparison,
    // unlike LIKE, gives % and _ in the typed text no special meaning.
    const QString part = QStringLiteral("substr(%1, 1, %2)").arg(field).arg(length);
    if (!ignoreCase) return part + QStringLiteral(" = :prefix");
    return backend == Backend::SQLite ? part + QStringLiteral(" = :prefix COLLATE KOR_NOCASE")
                                      : QStringLiteral("lower(%1 COLLATE \"und-x-icu\") = :prefix").arg(part);
}

} // namespace

QString accountTypeCondition(int accountType)
{
    return QStringLiteral("(AccountType = %1)").arg(accountType);
}

// --- account search ------------------------------------------------------------

AccountSearch::AccountSearch(Database &db) : m_db(db), m_rows(db)
{
    reselect();
}

void AccountSearch::setCurrentRow(int row)
{
    // The empty list is handled first because std::clamp needs a lower bound that is not above the
    // upper one. With 50 rows loaded, 80 becomes 49 and -5 becomes 0.
    m_current = m_rows.isEmpty() ? -1 : std::clamp(row, 0, m_rows.loadedCount() - 1);
}

const Record *AccountSearch::currentRecord() const
{
    return m_current >= 0 && m_current < m_rows.loadedCount() ? &m_rows.at(m_current) : nullptr;
}

void AccountSearch::setBaseFilter(const QString &filter)
{
    m_baseFilter = filter;
    // A new base filter also drops the type choice, so the caller sets the type afterwards.
    m_type = 0;
    reselect();
}

void AccountSearch::setTypeFilter(int accountType)
{
    m_type = accountType;
    reselect();
}

QString AccountSearch::filter() const
{
    if (m_type == 0) return m_baseFilter;
    if (m_baseFilter.isEmpty()) return QStringLiteral("AccountType = %1").arg(m_type);
    // The base filter is joined as it stands, so one with an OR at its top level must bring its
    // own parentheses. "(Suspended = true)" with type 4 gives "(Suspended = true) AND (AccountType
    // = 4)".
    return m_baseFilter + QStringLiteral(" AND ") + accountTypeCondition(m_type);
}

void AccountSearch::setOrder(AccountSearchOrder order)
{
    if (order == m_order) return;
    const Record *current = currentRecord();
    // The ID is copied out before reselect, since the record belongs to the rows about to be
    // replaced. It brings the same account back under the new order, or the first row if it is not
    // found.
    const QVariant id = current ? current->value(u"GLAccountID") : QVariant();
    m_order = order;
    reselect();
    if (id.isValid()) setCurrentRow(std::max(0, m_rows.findValue(u"GLAccountID", id)));
}

void AccountSearch::reselect()
{
    m_rows.setSelection(Selection{.table = kAccounts,
                                  .index = m_order == AccountSearchOrder::Number
                                               ? QStringLiteral("GLAccount")
                                               : QStringLiteral("AccountName1"),
                                  .filter = filter()});
    setCurrentRow(0);
}

void AccountSearch::SetCurrentAccountID(int accountId)
{
    // 0 stands for no account and selects the first row, as does an ID that is not in the list.
    setCurrentRow(accountId == 0 ? 0 : std::max(0, m_rows.findValue(u"GLAccountID", accountId)));
}

void AccountSearch::SetCurrentAccountNo(const QString &accountNo)
{
    setCurrentRow(std::max(0, m_rows.findValue(u"GLAccount", accountNo)));
}

bool AccountSearch::moveToFirstMatch(const QString &condition, const QString &prefix)
{
    // Works on a copy, so the search condition never narrows the list itself. Table and index are
    // kept, so the match is looked up in the list's own order. Filter "AccountType = 4" becomes
    // "(AccountType = 4) AND substr(...) = :prefix".
    Selection s = m_rows.selection();
    s.filter = bothConditions(s.filter.isEmpty() ? QString() : u'(' + s.filter + u')', condition);
    s.filterParams = {{QStringLiteral("prefix"), prefix}};
    const std::optional<Record> match = m_db.first(s);
    // The current row stays where it is, though the caller may already have changed the order.
    if (!match) return false;
    setCurrentRow(m_rows.findValue(u"GLAccountID", match->value(u"GLAccountID")));
    return true;
}

bool AccountSearch::searchNumber(const QString &text)
{
    // The order comes first because moveToFirstMatch starts from the list's present selection.
    setOrder(AccountSearchOrder::Number);
    return moveToFirstMatch(prefixCondition(m_db.backend(), QStringLiteral("GLAccount"), text.size(), false),
                            text);
}

bool AccountSearch::searchName(const QString &text)
{
    setOrder(AccountSearchOrder::Name);
    return moveToFirstMatch(prefixCondition(m_db.backend(), QStringLiteral("AccountName"), text.size(), true),
                            text.toLower());
}

int AccountSearch::ChosenAccountID() const
{
    const Record *r = currentRecord();
    return r ? r->integer(u"GLAccountID").value_or(0) : 0;
}

QString AccountSearch::ChosenAccountNo() const
{
    const Record *r = currentRecord();
    return r ? r->text(u"GLAccount") : QString();
}

// --- sub-account search --------------------------------------------------------

SubAccountSearch::SubAccountSearch(Database &db) : m_db(db), m_rows(db)
{
    reselect(false);
}

void SubAccountSearch::setCurrentRow(int row)
{
    m_current = m_rows.isEmpty() ? -1 : std::clamp(row, 0, m_rows.loadedCount() - 1);
}

const Record *SubAccountSearch::currentRecord() const
{
    return m_current >= 0 && m_current < m_rows.loadedCount() ? &m_rows.at(m_current) : nullptr;
}

void SubAccountSearch::setLevel(int level)
{
    // m_level changes before reselect, which compares it with the table of the rows still loaded.
    // Levels outside 1 to 3 are clamped, so 5 becomes 3.
    m_level = std::clamp(level, 1, 3);
    reselect(m_byName);
}

QString SubAccountSearch::caption() const
{
    return QStringLiteral("GL Subaccount %1").arg(m_level);
}

void SubAccountSearch::reselect(bool byName)
{
    const Record *current = currentRecord();
    // An ID means something only within its own level's table. Going from level 1 to 2, the
    // current record is still from GLAcSub1, so its ID is not carried over and the first row is
    // chosen; a mere change of order keeps the record.
    const QVariant id = current && current->table().name == QStringLiteral("GLAcSub%1").arg(m_level)
                            ? current->value(u"SubAccountID")
                            : QVariant();
    m_byName = byName;
    m_rows.setSelection(
        Selection{.table = QStringLiteral("GLAcSub%1").arg(m_level),
                  .index = byName ? QStringLiteral("SubAccountName1") : QStringLiteral("SubAccount")});
    setCurrentRow(id.isValid() ? std::max(0, m_rows.findValue(u"SubAccountID", id)) : 0);
}

void SubAccountSearch::SetCurrentSubAccount(std::optional<int> subAccountId)
{
    m_used = subAccountId.has_value();
    setCurrentRow(subAccountId ? std::max(0, m_rows.findValue(u"SubAccountID", *subAccountId)) : 0);
}

bool SubAccountSearch::moveToFirstMatch(const QString &condition, const QString &prefix)
{
    Selection s = m_rows.selection();
    // The condition can replace the filter outright, because reselect sets none for sub-accounts.
    s.filter = condition;
    s.filterParams = {{QStringLiteral("prefix"), prefix}};
    const std::optional<Record> match = m_db.first(s);
    if (!match) return false;
    setCurrentRow(m_rows.findValue(u"SubAccountID", match->value(u"SubAccountID")));
    m_used = true;
    return true;
}

bool SubAccountSearch::searchCode(const QString &text)
{
    if (m_byName) reselect(false);
    return moveToFirstMatch(prefixCondition(m_db.backend(), QStringLiteral("SubAccount"), text.size(), false),
                            text);
}

bool SubAccountSearch::searchName(const QString &text)
{
    if (!m_byName) reselect(true);
    return moveToFirstMatch(
        prefixCondition(m_db.backend(), QStringLiteral("SubAccountName"), text.size(), true), text.toLower());
}

std::optional<int> SubAccountSearch::ChosenSubAccount() const
{
    const Record *r = currentRecord();
    // A current row alone is no choice: after SetCurrentSubAccount with no ID the first row is
    // current, but m_used is false.
    if (!m_used || !r) return std::nullopt;
    return r->integer(u"SubAccountID");
}

} // namespace kor
