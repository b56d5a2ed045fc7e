// A report's CSV rows as the lines a file would hold, line ends removed.
#pragma once

#include "reports/engine/CsvRows.h"

#include <QBuffer>
#include <QStringList>

#include <gtest/gtest.h>

namespace kor::test {

inline QStringList csvText(CsvRows rows)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_GE(writeCsv(buffer, rows), 0);
    EXPECT_TRUE(buffer.data().endsWith("\r\n"));
    return QString::fromUtf8(buffer.data()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace kor::test
