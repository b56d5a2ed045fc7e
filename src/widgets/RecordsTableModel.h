// A read-only grid model over PagedRecords: reads the next page when the view
// scrolls near the end, so a long list opens at once.
#pragma once

#include "database/PagedRecords.h"

#include <QAbstractTableModel>
#include <functional>
#include <optional>

namespace kor {

struct RecordColumn
{
    QString title;
    std::function<QString(const Record &)> text;
    // Amounts are right-aligned; empty: the view's own.
    std::optional<Qt::Alignment> alignment = std::nullopt;
};

class RecordsTableModel : public QAbstractTableModel
{
public:
    RecordsTableModel(PagedRecords &rows, std::vector<RecordColumn> columns, QObject *parent = nullptr);
    ~RecordsTableModel() override;

    void setColumns(std::vector<RecordColumn> columns);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    PagedRecords &m_rows;
    std::vector<RecordColumn> m_columns;
};

// A column showing one field's text.
RecordColumn fieldColumn(const QString &title, const QString &field);

} // namespace kor
