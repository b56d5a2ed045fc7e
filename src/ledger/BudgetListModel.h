// The GL Budget list without widgets: the budget rows of every account under
// the filter and in one of two orders, read in pages; what New, Edit and
// Delete act on, Find, Refresh keeping the position, and the caption.
#pragma once

#include "ledger/BudgetRows.h"
#include "session/Prompts.h"

#include <QAbstractTableModel>

namespace kor {

class BudgetListModel : public QAbstractTableModel
{
public:
    enum Column
    {
        AccountColumn,
        NameColumn,
        YearColumn,
        OpeningColumn,
        FirstPeriodColumn // then Period 2 to 12
    };
    static constexpr int ColumnCount = FirstPeriodColumn + 12;
    static constexpr int PageSize = 200;

    // What Edit opens for a row.
    struct EditTarget
    {
        enum Kind
        {
            Nothing, // the row has no account
            New,     // an account without budget rows: a new budget for it
            Existing
        } kind = Nothing;
        int glAccountId = 0;
        AccountKey key;
        int year = 0;
    };

    BudgetListModel(Database &db, Prompts &prompts, QObject *parent = nullptr);

    BudgetOrder order() const { return m_order; }
    void setOrder(BudgetOrder order);
    const BudgetListFilter &filter() const { return m_filter; }
    void setFilter(const BudgetListFilter &filter);
    QString caption() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    const BudgetRow &rowAt(int row) const { return m_rows[size_t(row)]; }
    // Re-reads every row and returns the row of `key` and `year` (reading
    // further pages as needed); -1 when the list no longer holds it.
    int reload(const std::optional<std::pair<AccountKey, std::optional<int>>> &keep = {});
    // The first row of an account, reading pages until it appears; -1 when none.
    int rowOfAccount(int glAccountId);
    // The first row holding `key` and `year`; -1 when none.
    int rowOf(const AccountKey &key, std::optional<int> year);

    EditTarget editTarget(int row) const;
    // Find: the account's first row, or -1 after the "not found in list" error.
    int find(int glAccountId, const QString &accountName);
    // Delete with the written confirmation; re-reads keeping the position
    // (the first row when it no longer holds an account) and returns the
    // row to show, or -1 when nothing was deleted.
    int deleteBudget(int row);

private:
    bool readPage();

    Database &m_db;
    Prompts &m_prompts;
    BudgetListFilter m_filter;
    BudgetOrder m_order = BudgetOrder::Number;
    std::vector<BudgetRow> m_rows;
    bool m_atEnd = false;
};

} // namespace kor
