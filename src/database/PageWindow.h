// The rows of a selection by position, read in keyset pages of which only
// the few used last are kept. A list over millions of records scrolls to
// its end holding those pages and a bounded number of small keys, never
// the rows scrolled past: the key of every page while they are few, then
// of every second, fourth... page. A page scrolled back to is read again
// from the nearest key before it, skipping the pages in between.
#pragma once

#include "database/Database.h"

#include <list>
#include <map>

namespace kor {

class PageWindow
{
public:
    PageWindow(Database &db, int pageSize, int pagesKept, int keysKept = 256);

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
    int keysHeld() const { return int(m_keys.size()); }

private:
    std::vector<Record> read(int page);
    const std::vector<Record> &keep(int page, std::vector<Record> rows);

    Database &m_db;
    int m_pageSize;
    int m_pagesKept;
    int m_keysKept;
    Selection m_selection;
    QStringList m_keyFields;
    // Pages read so far, and the last row's position in the order of the
    // last of them (where the next page starts).
    int m_pagesRead = 0;
    std::vector<QVariant> m_lastKey;
    // The same position for every m_stride-th page read (page 0 always).
    std::map<int, std::vector<QVariant>> m_keys;
    int m_stride = 1;
    // The pages held, the one used last first.
    std::list<std::pair<int, std::vector<Record>>> m_held;
    int m_count = 0;
    bool m_atEnd = false;
};

} // namespace kor
