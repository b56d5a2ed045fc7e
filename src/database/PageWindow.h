// The rows of a selection by position, read in keyset pages of which only
// the few used last are kept. A list over millions of records scrolls to
// its end holding those pages and one small key per page read, never the
// rows scrolled past; a page scrolled back to is read again from its key.
#pragma once

#include "database/Database.h"

#include <list>

namespace kor {

class PageWindow
{
public:
    PageWindow(Database &db, int pageSize, int pagesKept);

    // A new selection: nothing is read until fetchMore().
    void reset(Selection selection);
    const Selection &selection() const { return m_selection; }

    // The rows read so far; all of them once atEnd().
    int count() const { return m_count; }
    bool atEnd() const { return m_atEnd; }
    // Reads the next page; returns how many rows it added.
    int fetchMore() { return append(readNext()); }
    // The same in two steps, for a view that must hear how many rows come
    // before they count: the next page read, changing nothing; then added.
    std::vector<Record> readNext();
    int append(std::vector<Record> rows);
    // The record at `row` (below count()), its page read again when it was
    // dropped; nullptr when that page now holds fewer rows (records deleted
    // meanwhile). Valid until the next call.
    const Record *at(int row);
    int pagesHeld() const { return int(m_held.size()); }

private:
    std::vector<Record> read(int page);
    const std::vector<Record> &keep(int page, std::vector<Record> rows);

    Database &m_db;
    int m_pageSize;
    int m_pagesKept;
    Selection m_selection;
    QStringList m_keyFields;
    // For each page read, its last row's position in the order.
    std::vector<std::vector<QVariant>> m_lastKeys;
    // The pages held, the one used last first.
    std::list<std::pair<int, std::vector<Record>>> m_held;
    int m_count = 0;
    bool m_atEnd = false;
};

} // namespace kor
