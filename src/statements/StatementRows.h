// Reading rows for statements through a prepared statement and positional
// values: a statement is read whole before every computation and
// validation, and a record object per row would cost more than the read.
#pragma once

#include "database/Database.h"

#include <vector>

namespace kor {

template <class F>
void forEachStatementRow(Database &db, const QString &sql, const std::vector<QVariant> &binds, F &&row)
{
    Database::Statement s = db.statement(sql);
    for (size_t i = 0; i < binds.size(); ++i)
        s.bind(int(i), binds[i]);
    s.exec();
    while (s.next())
        row(s);
}

} // namespace kor
