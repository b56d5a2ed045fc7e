/*
 * Joins two codes with one space, even when either is empty.
 */
#include "common/SourceType.h"

namespace kor {

QString SourceType(QStringView source, QStringView transType)
{
    return source.toString() + QLatin1Char(' ') + transType;
}

} // namespace kor
