/*
 * Walks a selection page by page, handing the last record of each page to the next query as its
 * starting point.
 */
#include "reports/engine/RecordStream.h"

namespace kor {

RecordStream::RecordStream(Database &db, Selection selection, int pageSize)
    : m_db(db), m_selection(std::move(selection)), m_pageSize(pageSize)
{
}

bool RecordStream::next(Record &record)
{
    if (m_position == m_page.size()) {
        if (m_exhausted) return false;
        if (!m_page.empty()) m_selection.after = m_page.back();
        m_selection.limit = m_pageSize;
        m_page = m_db.select(m_selection);
        m_position = 0;
        // A short page proves the end and saves a query: at 200 per page, 450 records take three.
        m_exhausted = int(m_page.size()) < m_pageSize;
        if (m_page.empty()) return false;
    }
    record = m_page[m_position++];
    return true;
}

} // namespace kor
