// Reads comma-separated text as spreadsheets write it: fields in double
// quotes may hold commas, line breaks and doubled quotes. The text is read a
// row at a time, so a file of any size needs no more memory than its
// longest row.
#pragma once

#include "common/SafeFiles.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QStringList>

namespace kor {

struct CsvRow
{
    int line = 0; // where the row starts in the file, from 1
    QStringList fields;
    QList<bool> quoted; // per field: written in double quotes, kept exactly
};

class CsvStream
{
public:
    // Rows longer than this many characters are refused: no import has a
    // use for them, and one without line breaks could be the whole file.
    static constexpr qsizetype MaxRowLength = 65536;

    // Reads UTF-8 (a byte order mark is skipped) from `device`, which stays
    // the caller's and must be open for reading. Bytes that are not UTF-8
    // are an error naming their line, never replacement characters.
    explicit CsvStream(QIODevice &device);

    // The next row; false at the end of the text or on an error. Blank lines
    // are skipped. An unterminated quote or an over-long row sets error(),
    // naming the line but not echoing its text.
    bool next(CsvRow &row);
    const QString &error() const { return m_error; }

private:
    bool fill();

    QIODevice &m_device;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    Utf8Check m_check;
    QString m_buffer;
    qsizetype m_at = 0;
    int m_line = 1;
    QString m_error;
};

} // namespace kor
