/*
 * Shows the loaded part of a PagedRecords as a flat table. The rows report their own changes
 * through four hooks, which the model turns into Qt's begin and end calls, so attached views
 * follow each reset and each new page. Cell texts are made on demand by the column's function.
 */
#include "widgets/RecordsTableModel.h"

namespace kor {

RecordsTableModel::RecordsTableModel(PagedRecords &rows, std::vector<RecordColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_rows(rows), m_columns(std::move(columns))
{
    // Each hook holds one function, so a PagedRecords can serve one model at a time; a second
    // would take the hooks over.
    m_rows.aboutToReset = [this] { beginResetModel(); };
    m_rows.wasReset = [this] { endResetModel(); };
    m_rows.aboutToAppend = [this](int first, int last) { beginInsertRows({}, first, last); };
    m_rows.appended = [this] { endInsertRows(); };
}

// The hooks capture this model, so they are cleared before it goes. The rows must therefore
// outlive the model.
RecordsTableModel::~RecordsTableModel()
{
    m_rows.aboutToReset = nullptr;
    m_rows.wasReset = nullptr;
    m_rows.aboutToAppend = nullptr;
    m_rows.appended = nullptr;
}

void RecordsTableModel::setColumns(std::vector<RecordColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

int RecordsTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : m_rows.loadedCount();
}

int RecordsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.loadedCount()) return {};
    const RecordColumn &column = m_columns[size_t(index.column())];
    // Qt expects the alignment as a plain number in the variant.
    if (role == Qt::TextAlignmentRole && column.alignment) return int(column.alignment->toInt());
    if (role != Qt::DisplayRole) return {};
    return column.text(m_rows.at(index.row()));
}

QVariant RecordsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= int(m_columns.size()))
        return {};
    return m_columns[size_t(section)].title;
}

bool RecordsTableModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_rows.atEnd();
}

void RecordsTableModel::fetchMore(const QModelIndex &parent)
{
    // No insert calls here: the rows announce the new page through aboutToAppend and appended, and
    // a second pair would count it twice.
    if (!parent.isValid()) m_rows.fetchMore();
}

RecordColumn fieldColumn(const QString &title, const QString &field)
{
    // The field name is captured by value, as the function outlives this call.
    return {title, [field](const Record &r) -> QString { return r.text(field); }};
}

} // namespace kor
