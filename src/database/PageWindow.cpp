/*
 * Pages through a selection that may be too long to hold, keeping a few recent pages and the keys
 * needed to read others again. After reset, readNext fetches the next page without changing any
 * state, and append then records it, so the two must alternate. Rows already counted are reached
 * through at, which rereads a dropped page from the nearest kept key.
 */
#include "database/PageWindow.h"

namespace kor {

// At least one page must be kept, or keep would drop the page it has just added and then take the
// front of an empty list.
PageWindow::PageWindow(Database &db, int pageSize, int pagesKept, int keysKept)
    : m_db(db), m_pageSize(pageSize), m_pagesKept(std::max(pagesKept, 1)), m_keysKept(std::max(keysKept, 2))
{
}

void PageWindow::reset(Selection selection)
{
    m_selection = std::move(selection);
    m_keyFields = m_selection.table.isEmpty() ? QStringList() : m_db.orderFields(m_selection);
    m_pagesRead = 0;
    m_lastKey.clear();
    m_keys.clear();
    m_stride = 1;
    m_held.clear();
    m_count = 0;
    m_atEnd = m_selection.table.isEmpty();
}

std::vector<Record> PageWindow::read(int page)
{
    Selection s = m_selection;
    s.limit = m_pageSize;
    if (page > 0) {
        // After the last row of the page before, or of the nearest page
        // before it whose key is kept, skipping the pages in between.
        const std::vector<QVariant> *key = &m_lastKey;
        int keyPage = m_pagesRead - 1;
        if (page != m_pagesRead) {
            const auto nearest = std::prev(m_keys.upper_bound(page - 1)); // page 0's key is always kept
            key = &nearest->second;
            keyPage = nearest->first;
        }
        Record after(Database::layout(s.table));
        for (int i = 0; i < m_keyFields.size(); ++i)
            after.setValue(m_keyFields[i], (*key)[size_t(i)]);
        s.after = std::move(after);
        // With keys kept for pages 0, 2 and 4, reading page 4 starts after page 2 and skips one
        // page.
        s.offset = (page - 1 - keyPage) * m_pageSize;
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
    return m_atEnd ? std::vector<Record>() : read(m_pagesRead);
}

int PageWindow::append(std::vector<Record> rows)
{
    if (m_atEnd) return 0;
    // A full last page does not show the end; the next, empty read does.
    m_atEnd = int(rows.size()) < m_pageSize;
    if (rows.empty()) return 0;
    const int page = m_pagesRead++;
    m_lastKey.clear();
    for (const QString &field : m_keyFields)
        m_lastKey.push_back(rows.back().value(field));
    if (page % m_stride == 0) {
        m_keys[page] = m_lastKey;
        if (int(m_keys.size()) > m_keysKept) {
            // Too many keys: keep every second one, so a page read again
            // skips at most twice as many pages as before.
            m_stride *= 2;
            // Page 0 survives each doubling, which read relies on.
            std::erase_if(m_keys, [&](const auto &k) { return k.first % m_stride != 0; });
        }
    }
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
        // Moving the page to the front makes the least recently used one drop first.
        m_held.splice(m_held.begin(), m_held, held);
    } else {
        keep(page, read(page));
    }
    const std::vector<Record> &rows = m_held.front().second;
    // A page read again may have become shorter, hence the check. The pointer lasts only while its
    // page is held.
    return offset < rows.size() ? &rows[offset] : nullptr;
}

} // namespace kor
