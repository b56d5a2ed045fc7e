// The GL Totals window (frmGLBalances) without widgets: its rows under the
// filter, order and data choice, the current row kept across re-reads, the
// caption, Find's positioning and the export.
#pragma once

#include "ledger/GLTotals.h"
#include "session/Prompts.h"

#include <QAbstractTableModel>

namespace kor {

class GLTotalsModel : public QAbstractTableModel
{
public:
    enum Column
    {
        AccountColumn,
        NameColumn,
        YearColumn,
        OpeningColumn,
        FirstPeriodColumn, // Period 1; Period 12 is FirstPeriodColumn + 11
        ColumnCount = FirstPeriodColumn + 12
    };
    // The account, name and year columns stay in place and are shaded.
    static constexpr int FixedColumns = 3;

    GLTotalsModel(Database &db, Prompts &prompts, QObject *parent = nullptr);

    const GLTotalsFilter &filter() const { return m_filter; }
    GLTotalsOrder order() const { return m_order; }
    GLTotalsData data() const { return m_data; }
    const std::vector<GLTotalsRow> &rows() const { return m_rows; }
    const GLTotalsRow *row(int index) const;

    int currentRow() const { return m_current; }
    void setCurrentRow(int row) { m_current = row; }

    // Opening from the menu or the accounts window: filter off, re-read,
    // first row.
    void resetForOpening();
    // The filter dialog's OK: re-read, first row.
    void setFilter(const GLTotalsFilter &filter);
    // A new order: re-read, first row.
    void setOrder(GLTotalsOrder order);
    // A new data choice: re-read keeping the position.
    void chooseData(GLTotalsData data);
    // F5: re-read keeping the position (wherever re-reading left it when the
    // row is gone).
    void refresh();
    QString caption() const;

    // The first row of an account, or -1.
    int rowOfAccount(int glAccountId) const;
    // After Find: moves to the account's first row, else says
    // "'name' not found in list"; false then.
    bool foundAccount(int glAccountId, const QString &accountName);
    // Writes the export file; the system's error is shown on failure. The
    // current row stays where it was.
    bool exportFile(const QString &path);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void read();

    Database &m_db;
    Prompts &m_prompts;
    GLTotalsFilter m_filter;
    GLTotalsOrder m_order = GLTotalsOrder::AccountNo;
    GLTotalsData m_data = GLTotalsData::Auto;
    std::vector<GLTotalsRow> m_rows;
    std::vector<PeriodAmounts> m_periods; // the period columns of each row
    int m_current = -1;
};

} // namespace kor
