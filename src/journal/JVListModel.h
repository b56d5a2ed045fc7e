// The Journal Vouchers list without widgets: the JVs in one of three orders
// under the filter, read lazily in keyset pages so a company with a million
// JVs opens at once; find, delete and the texts of the list window.
#pragma once

#include "common/JVFilter.h"
#include "database/Database.h"
#include "session/Prompts.h"

#include <QAbstractTableModel>

namespace kor {

class JVListModel : public QAbstractTableModel
{
public:
    enum class Order
    {
        PeriodDescending, // the default: newest period, highest number first
        PeriodAscending,
        Number
    };
    enum Column
    {
        PeriodColumn,
        NumberColumn,
        SourceColumn,
        DateColumn,
        DescriptionColumn,
        AmountColumn,
        PostedColumn
    };
    // What Find did: the row moved to, or the message and the box to select.
    struct FindResult
    {
        int row = -1;
        QString message;
        bool selectNumber = false; // else the period box
    };

    JVListModel(Database &db, Prompts &prompts, LockOwnerId owner, QObject *parent = nullptr);

    Order order() const { return m_order; }
    void setOrder(Order order);
    const JVFilter &filter() const { return m_filter; }
    void setFilter(const JVFilter &filter);
    // Drops the rows read so far and starts again from the first.
    void reload();
    QString caption() const;
    // The index of the current order, for the list report.
    QString indexName() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    const Record &jvAt(int row) const { return m_rows[size_t(row)]; }
    // The row of a JV, reading pages until it appears; -1 when the list
    // (under its filter) does not hold it.
    int rowOf(int jvId);
    FindResult find(const QString &numberText, const QString &periodText);
    // Deletes an unposted GL JV with its lines after asking; true when gone.
    bool deleteJV(int row);
    // The copy refusal for a JV that is not a GL JV, or empty.
    static QString copyRefusal(const Record &jv);
    // The "Unpost Selected JV" information.
    void showUnpostInformation();

    static constexpr int PageSize = 200;

private:
    Selection selection() const;
    int rowWhere(const QString &condition, const QVariantMap &params);

    Database &m_db;
    Prompts &m_prompts;
    LockOwnerId m_owner;
    Order m_order = Order::PeriodDescending;
    JVFilter m_filter;
    std::vector<Record> m_rows;
    bool m_atEnd = false;
};

// The JV index that lists JVs in `order`, for the list and its report.
QString jvListIndex(JVListModel::Order order);

} // namespace kor
