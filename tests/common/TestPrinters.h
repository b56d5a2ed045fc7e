// GoogleTest printers for the common types, so failures show values.
#pragma once

#include "common/Money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <ostream>

namespace kor {
inline void PrintTo(const Money &m, std::ostream *os)
{
    *os << "Money(" << m.units() << " units = " << m.toPlainString().toStdString() << ")";
}
} // namespace kor

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QDate &d, std::ostream *os)
{
    *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string("invalid date"));
}
QT_END_NAMESPACE
