// Short names for the index kinds of a table layout, in the order of
// IndexDef's flags; the layouts of the suite's tables and of Kor's own use them.
#pragma once

#include "database/TableLayout.h"

namespace kor::indexdefs {

inline IndexDef primary(std::vector<QString> fields)
{
    return {QString(), std::move(fields), true, true, false, false};
}
inline IndexDef plain(QString name, std::vector<QString> fields)
{
    return {std::move(name), std::move(fields), false, false, false, false};
}
inline IndexDef unique(QString name, std::vector<QString> fields)
{
    return {std::move(name), std::move(fields), false, true, false, false};
}
inline IndexDef uniqueNoCase(QString name, std::vector<QString> fields)
{
    return {std::move(name), std::move(fields), false, true, false, true};
}
inline IndexDef noCase(QString name, std::vector<QString> fields)
{
    return {std::move(name), std::move(fields), false, false, false, true};
}
inline IndexDef descending(QString name, std::vector<QString> fields)
{
    return {std::move(name), std::move(fields), false, false, true, false};
}

} // namespace kor::indexdefs
