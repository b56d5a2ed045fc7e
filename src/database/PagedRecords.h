// A table read lazily in keyset pages, in one order and under one filter, so
// a list shows its first rows at once however large the table is and holds
// only the rows the user has scrolled through.
#pragma once

#include "database/Database.h"

#include <functional>

namespace kor {

class PagedRecords
{
public:
    explicit PagedRecords(Database &db, int pageSize = 200) : m_db(&db), m_pageSize(pageSize) {}

    // Changes the table, order or filter; the rows are read again.
    void setSelection(Selection selection);
    const Selection &selection() const { return m_selection; }
    // Drops what was read; the next use reads from the top again.
    void reread();

    // At least the first page is read by these.
    int count();
    bool isEmpty() { return count() == 0; }
    bool atEnd() const { return m_atEnd || m_failed; }
    int loadedCount() const { return int(m_rows.size()); }
    const Record &at(int row) const { return m_rows.at(size_t(row)); }

    // Reads the next page; false when the end was already reached.
    bool fetchMore();
    // The row of the first record meeting `match`, reading further pages as
    // needed; -1 when no row does.
    int find(const std::function<bool(const Record &)> &match);
    // The row of the record whose `field` equals `value`.
    int findValue(QStringView field, const QVariant &value);

    // A page the database refuses to read (locked past the busy timeout, a
    // lost server) goes here when set: the rows read so far stay, no more
    // are read until the next reread(), and the owner shows the error.
    // Unset, the error is thrown to the caller.
    std::function<void(const DbError &)> onReadError;

    // Views follow the rows through these.
    std::function<void()> aboutToReset, wasReset;
    std::function<void(int first, int last)> aboutToAppend;
    std::function<void()> appended;

private:
    void ensureStarted();

    Database *m_db;
    int m_pageSize;
    Selection m_selection;
    std::vector<Record> m_rows;
    bool m_started = false;
    bool m_atEnd = false;
    bool m_failed = false;
};

} // namespace kor
