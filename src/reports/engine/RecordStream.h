// Hands out the records of a selection one at a time, reading them in
// keyset pages only when the previous page has been used up: a report pulls
// rows as its pages fill and never holds more than one page of records.
#pragma once

#include "database/Database.h"

#include <vector>

namespace kor {

class RecordStream
{
public:
    RecordStream(Database &db, Selection selection, int pageSize = 200);

    // The next record into `record`; false at the end.
    bool next(Record &record);

private:
    Database &m_db;
    Selection m_selection;
    int m_pageSize;
    std::vector<Record> m_page;
    size_t m_position = 0;
    bool m_exhausted = false;
};

} // namespace kor
