// The order and filter a list window shows its table in, handed to that
// window's report so the report lists the same rows in the same order.
#pragma once

#include <QString>
#include <QVariantMap>

namespace kor {

struct ListOrderFilter
{
    // An index of the table ("PeriodJVNumberDESC", "AccountName1"); empty
    // means the report's own default order.
    QString index;
    // An SQL condition written by the program over the table's fields, with
    // named parameters (":source"); empty when the window's filter is off.
    // User text reaches it only through `filterParams`.
    QString filter;
    QVariantMap filterParams;
};

} // namespace kor
