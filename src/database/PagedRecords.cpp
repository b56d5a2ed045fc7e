/*
 * Loads a selection one page at a time, each page starting after the last row already held.
 * Reading is lazy: count(), find() and findValue() fetch the first page themselves, while at()
 * sees just what is loaded. Three flags record whether reading has begun, ended or failed;
 * reread() clears them with the rows, between the two reset callbacks.
 */
#include "database/PagedRecords.h"

namespace kor {

void PagedRecords::setSelection(Selection selection)
{
    m_selection = std::move(selection);
    reread();
}

void PagedRecords::reread()
{
    if (aboutToReset) aboutToReset();
    m_rows.clear();
    m_started = false;
    m_atEnd = false;
    m_failed = false;
    if (wasReset) wasReset();
}

void PagedRecords::ensureStarted()
{
    if (!m_started) fetchMore();
}

int PagedRecords::count()
{
    ensureStarted();
    return loadedCount();
}

bool PagedRecords::fetchMore()
{
    if (m_failed) return false;
    if (m_atEnd || m_selection.table.isEmpty()) {
        m_started = true;
        m_atEnd = true;
        return false;
    }
    Selection page = m_selection;
    page.limit = m_pageSize;
    if (!m_rows.empty()) page.after = m_rows.back();
    std::vector<Record> rows;
    try {
        rows = m_db->select(page);
    } catch (const DbError &e) {
        if (!onReadError) throw;
        m_started = true;
        m_failed = true;
        onReadError(e);
        return false;
    }
    m_started = true;
    // A short page marks the end. With 200 a page, 150 rows set the flag; exactly 200 leave it
    // clear, so a further, empty read finds the end.
    m_atEnd = int(rows.size()) < m_pageSize;
    if (rows.empty()) return false;
    const int first = loadedCount();
    if (aboutToAppend) aboutToAppend(first, first + int(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    if (appended) appended();
    return true;
}

int PagedRecords::find(const std::function<bool(const Record &)> &match)
{
    ensureStarted();
    int row = 0;
    for (;;) {
        // `row` carries over from page to page, so no row is tested twice.
        for (; row < loadedCount(); ++row)
            if (match(m_rows[size_t(row)])) return row;
        if (!fetchMore()) return -1;
    }
}

int PagedRecords::findValue(QStringView field, const QVariant &value)
{
    return find([&](const Record &r) { return r.value(field) == value; });
}

} // namespace kor
