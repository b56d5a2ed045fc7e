/*
 * Serves a table view from budget rows read a page at a time. readPage() continues after the sort
 * keys of the last row in m_rows, so that vector has to keep the query's order: it is only
 * appended to or emptied. A new order or filter, and a finished delete, go through reload(), which
 * drops the rows and starts again at the first page. The searches pull in further pages themselves
 * until they hit or the rows run out.
 */
#include "ledger/BudgetListModel.h"

#include "common/AmountFormatter.h"
#include "session/EditError.h"
#include "session/ProgramTexts.h"

namespace kor {

using namespace Qt::StringLiterals;

namespace {

QVariant optionalInt(const std::optional<int> &v)
{
    // An absent sub-account becomes a null QVariant, so the lookup in deleteBudget() does not ask
    // for an id of 0.
    return v ? QVariant(*v) : QVariant();
}

} // namespace

BudgetListModel::BudgetListModel(Database &db, Prompts &prompts, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_prompts(prompts)
{
    reload();
}

void BudgetListModel::setOrder(BudgetOrder order)
{
    m_order = order;
    reload();
}

void BudgetListModel::setFilter(const BudgetListFilter &filter)
{
    m_filter = filter;
    reload();
}

QString BudgetListModel::caption() const
{
    return m_filter.active() ? QStringLiteral("GL Budget (Filtered)") : QStringLiteral("GL Budget");
}

int BudgetListModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent yields 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BudgetListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BudgetListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size()) return {};
    const BudgetRow &r = m_rows[size_t(index.row())];
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return column >= YearColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole) return {};
    switch (column) {
    case AccountColumn:
        return r.accountWithSubs();
    case NameColumn:
        return r.nameWithSubs();
    case YearColumn:
        return r.year ? QString::number(*r.year) : QString();
    default: {
        // OpeningColumn is 3, so column 3 shows amounts[0], the opening balance, and column 15
        // shows amounts[12], period 12.
        const std::optional<Money> &amount = r.amounts[size_t(column - OpeningColumn)];
        static const AmountFormatter format;
        return amount ? format.cr(*amount) : QString();
    }
    }
}

QVariant BudgetListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case AccountColumn:
        return QStringLiteral("Account no.");
    case NameColumn:
        return QStringLiteral("Name");
    case YearColumn:
        return QStringLiteral("Year");
    case OpeningColumn:
        return QStringLiteral("Opening Balance");
    default:
        return QStringLiteral("Period %1").arg(section - OpeningColumn);
    }
}

bool BudgetListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void BudgetListModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid()) readPage();
}

bool BudgetListModel::readPage()
{
    if (m_atEnd) return false;
    // Without rows there is no starting point, which asks readBudgetRows() for the first page.
    const std::vector<QVariant> after = m_rows.empty() ? std::vector<QVariant>() : m_rows.back().sortKeys;
    std::vector<BudgetRow> page = readBudgetRows(m_db, m_filter, m_order, after, PageSize);
    // A short page proves the end. With exactly 400 rows the second page is still full, and a
    // third, empty read sets the flag.
    m_atEnd = page.size() < size_t(PageSize);
    // Leaves before beginInsertRows(), whose inclusive range would otherwise end before it starts.
    // With 200 rows held and 200 read, the range is 200 to 399.
    if (page.empty()) return false;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(page.size()) - 1);
    for (BudgetRow &r : page)
        m_rows.push_back(std::move(r));
    endInsertRows();
    return true;
}

int BudgetListModel::reload(const std::optional<std::pair<AccountKey, std::optional<int>>> &keep)
{
    beginResetModel();
    m_rows.clear();
    // Must be cleared before readPage(), which returns at once while it is set.
    m_atEnd = false;
    endResetModel();
    // Runs after the reset has ended because readPage() announces its own insertion.
    readPage();
    return keep ? rowOf(keep->first, keep->second) : -1;
}

int BudgetListModel::rowOf(const AccountKey &key, std::optional<int> year)
{
    // The loop ends through a match or a failed readPage(). A successful one has added at least
    // one row, so m_rows[i] exists afterwards.
    for (size_t i = 0;; ++i) {
        if (i == m_rows.size() && !readPage()) return -1;
        // Two empty years compare equal, so the row of an account without budget rows can be found
        // too.
        if (m_rows[i].key() == key && m_rows[i].year == year) return int(i);
    }
}

int BudgetListModel::rowOfAccount(int glAccountId)
{
    for (size_t i = 0;; ++i) {
        if (i == m_rows.size() && !readPage()) return -1;
        if (m_rows[i].glAccountId == glAccountId) return int(i);
    }
}

BudgetListModel::EditTarget BudgetListModel::editTarget(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size()) return {};
    const BudgetRow &r = m_rows[size_t(row)];
    if (!r.year) return {EditTarget::New, r.glAccountId};
    return {EditTarget::Existing, r.glAccountId, r.key(), *r.year};
}

int BudgetListModel::find(int glAccountId, const QString &accountName)
{
    const int row = rowOfAccount(glAccountId);
    if (row < 0) m_prompts.error(programTitle(), QStringLiteral("'%1' not found in list").arg(accountName));
    return row;
}

int BudgetListModel::deleteBudget(int row)
{
    if (row < 0 || size_t(row) >= m_rows.size() || !m_rows[size_t(row)].year) return -1;
    // A copy, so the values do not depend on m_rows staying unchanged while the question is open.
    const BudgetRow r = m_rows[size_t(row)];
    const AccountKey key = r.key();
    const std::optional<Record> budget = m_db.locate(
        u"GLBudget",
        {u"GLAccountID"_s, u"SubAccount1ID"_s, u"SubAccount2ID"_s, u"SubAccount3ID"_s, u"GLYear"_s},
        {key.GLAccountID, optionalInt(key.SubAccount1ID), optionalInt(key.SubAccount2ID),
         optionalInt(key.SubAccount3ID), *r.year});
    int shown = row;
    // When the record is already gone, the question and the removal are skipped, but the list is
    // still re-read.
    if (budget) {
        const QString question = QStringLiteral("Delete %1 budget for '%2: %3'?")
                                     .arg(*r.year)
                                     .arg(r.accountWithSubs(), r.nameWithSubs());
        if (m_prompts.question(Icon::Confirmation, programTitle(), question, Buttons::OkCancel) != Answer::Ok)
            return -1;
        const LockOwnerId owner = m_db.locks().newOwner();
        if (!withEditError(m_prompts, QStringLiteral("tblGLBudget"), [&] {
                const Record current = m_db.beginEdit(*budget, owner);
                // Taken right after beginEdit() so that the edit is ended however the block is
                // left, an exception from remove() included.
                const Database::LockGuard unlock = m_db.endEditOnExit(current, owner);
                m_db.remove(current, owner);
            }))
            return -1;
    }
    reload();
    // Keep the position; the first row when it no longer holds an account.
    while (size_t(shown) >= m_rows.size() && readPage()) {
    }
    if (size_t(shown) >= m_rows.size()) shown = 0;
    return m_rows.empty() ? -1 : shown;
}

} // namespace kor
