#include "database/PageWindow.h"

namespace kor {

PageWindow::PageWindow(Database &db, int pageSize, int pagesKept)
    : m_db(db), m_pageSize(pageSize), m_pagesKept(std::max(pagesKept, 1))
{
}

void PageWindow::reset(Selection selection)
{
    m_selection = std::move(selection);
    m_keyFields = m_selection.table.isEmpty() ? QStringList() : m_db.orderFields(m_selection);
    m_lastKeys.clear();
    m_held.clear();
    m_count = 0;
    m_atEnd = m_selection.table.isEmpty();
}

std::vector<Record> PageWindow::read(int page)
{
    Selection s = m_selection;
    s.limit = m_pageSize;
    if (page > 0) {
        Record after(Database::layout(s.table));
        const std::vector<QVariant> &key = m_lastKeys[size_t(page - 1)];
        for (int i = 0; i < m_keyFields.size(); ++i)
            after.setValue(m_keyFields[i], key[size_t(i)]);
        s.after = std::move(after);
    }
    return m_db.select(s);
}

const std::vector<Record> &PageWindow::keep(int page, std::vector<Record> rows)
{
    m_held.emplace_front(page, std::move(rows));
    while (int(m_held.size()) > m_pagesKept)
        m_held.pop_back();
    return m_held.front().second;
}

std::vector<Record> PageWindow::readNext()
{
    return m_atEnd ? std::vector<Record>() : read(int(m_lastKeys.size()));
}

int PageWindow::append(std::vector<Record> rows)
{
    if (m_atEnd) return 0;
    m_atEnd = int(rows.size()) < m_pageSize;
    if (rows.empty()) return 0;
    std::vector<QVariant> last;
    for (const QString &field : m_keyFields)
        last.push_back(rows.back().value(field));
    const int page = int(m_lastKeys.size());
    m_lastKeys.push_back(std::move(last));
    const int added = int(rows.size());
    m_count += added;
    keep(page, std::move(rows));
    return added;
}

const Record *PageWindow::at(int row)
{
    if (row < 0 || row >= m_count) return nullptr;
    const int page = row / m_pageSize;
    const size_t offset = size_t(row % m_pageSize);
    auto held = std::find_if(m_held.begin(), m_held.end(), [&](const auto &p) { return p.first == page; });
    if (held != m_held.end()) {
        m_held.splice(m_held.begin(), m_held, held);
    } else {
        keep(page, read(page));
    }
    const std::vector<Record> &rows = m_held.front().second;
    return offset < rows.size() ? &rows[offset] : nullptr;
}

} // namespace kor
