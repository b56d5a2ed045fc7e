/*
 * Serves GL totals rows to a table view and keeps a current row beside them. Changes of filter,
 * order and data choice all end in read(), which replaces the rows and the period columns derived
 * from them in one model reset. A new filter or order then goes to the first row, while refresh()
 * looks for the row that was current before. Find and export work on the rows already loaded and
 * report failure through the prompts.
 */
#include "ledger/GLTotalsModel.h"

#include "common/AmountFormatter.h"
#include "ledger/ExportFile.h"
#include "ledger/GLTotalsExport.h"
#include "session/ProgramTexts.h"

namespace kor {

GLTotalsModel::GLTotalsModel(Database &db, Prompts &prompts, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_prompts(prompts)
{
}

// An index out of range, the -1 of an empty list included, gives null. The pointer holds only
// until the next read() replaces m_rows.
const GLTotalsRow *GLTotalsModel::row(int index) const
{
    return index >= 0 && index < int(m_rows.size()) ? &m_rows[size_t(index)] : nullptr;
}

// Leaves m_current as it was, so each caller has to set it afterwards.
void GLTotalsModel::read()
{
    beginResetModel();
    m_rows = readGLTotals(m_db, m_filter, m_order);
    // m_periods runs parallel to m_rows: data() uses one row number for both, so both change
    // inside the same reset.
    m_periods.clear();
    m_periods.reserve(m_rows.size());
    for (const GLTotalsRow &r : m_rows)
        m_periods.push_back(periodColumns(r, m_data));
    endResetModel();
}

void GLTotalsModel::resetForOpening()
{
    setFilter({});
}

void GLTotalsModel::setFilter(const GLTotalsFilter &filter)
{
    m_filter = filter;
    read();
    m_current = m_rows.empty() ? -1 : 0;
}

void GLTotalsModel::setOrder(GLTotalsOrder order)
{
    m_order = order;
    read();
    m_current = m_rows.empty() ? -1 : 0;
}

void GLTotalsModel::chooseData(GLTotalsData data)
{
    m_data = data;
    refresh();
}

void GLTotalsModel::refresh()
{
    // A copy, because read() replaces the vector that row() points into.
    const std::optional<GLTotalsRow> kept =
        row(m_current) ? std::optional<GLTotalsRow>(*row(m_current)) : std::nullopt;
    read();
    if (kept)
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].sameRow(*kept)) {
                m_current = int(i);
                return;
            }
    // When the row is gone its old index is kept but capped: index 9 with 5 rows left becomes 4,
    // and with no rows left it becomes -1.
    m_current = std::min(m_current, int(m_rows.size()) - 1);
}

QString GLTotalsModel::caption() const
{
    return m_filter.active() ? QStringLiteral("GL Totals (Filtered)") : QStringLiteral("GL Totals");
}

int GLTotalsModel::rowOfAccount(int glAccountId) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].GLAccountID == glAccountId) return int(i);
    return -1;
}

bool GLTotalsModel::foundAccount(int glAccountId, const QString &accountName)
{
    // Searches the loaded rows, so an account that the filter left out counts as not found.
    const int found = rowOfAccount(glAccountId);
    if (found < 0) {
        m_prompts.error(programTitle(), u'\'' + accountName + QStringLiteral("' not found in list"));
        return false;
    }
    m_current = found;
    return true;
}

bool GLTotalsModel::exportFile(const QString &path)
{
    try {
        writeExportFile(path, glTotalsExportLines(m_rows, exportSeparator(path)));
        return true;
    } catch (const ExportError &e) {
        m_prompts.error(programTitle(), e.message());
        return false;
    }
}

int GLTotalsModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GLTotalsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GLTotalsModel::data(const QModelIndex &index, int role) const
{
    const GLTotalsRow *r = row(index.row());
    if (!r) return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole && column >= YearColumn) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    auto money = [](const std::optional<Money> &m) -> QVariant {
        return m ? QVariant(AmountFormatter().cr(*m)) : QVariant();
    };
    switch (column) {
    case AccountColumn:
        return r->GLAccountwSubs();
    case NameColumn:
        return r->AccountNamewSubs();
    case YearColumn:
        return r->GLYear ? QVariant(*r->GLYear) : QVariant();
    case OpeningColumn:
        return money(r->OpeningBal);
    default:
        // Period 3 is column 6 and reads element 2 of the row's period amounts.
        if (column >= FirstPeriodColumn && column < ColumnCount)
            return money(m_periods[size_t(index.row())][size_t(column - FirstPeriodColumn)]);
        return {};
    }
}

QVariant GLTotalsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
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
        return QStringLiteral("Period %1").arg(section - FirstPeriodColumn + 1);
    }
}

} // namespace kor
