/*
 * Turns a device's bytes into rows in two layers. fill() checks and decodes a block of bytes
 * whenever the buffer is used up, and next() takes characters from that buffer one at a time,
 * tracking whether it is inside quotes. Both refuse to go on once m_error is set, so after next()
 * returns false the caller must look at error() to tell a failure from the end of the text.
 */
#include "common/CsvReader.h"

namespace kor {

CsvStream::CsvStream(QIODevice &device) : m_device(device) {}

bool CsvStream::fill()
{
    // A loop, since a block may decode to no characters at all, for instance when it holds only a
    // byte order mark.
    while (m_at >= m_buffer.size()) {
        if (!m_error.isEmpty()) return false;
        const QByteArray bytes = m_device.read(16384);
        m_at = 0;
        if (bytes.isEmpty()) {
            m_check.finish();
            if (!m_check.ok()) m_error = notUtf8Message(m_check.badLine());
            m_buffer.clear();
            return false;
        }
        m_check.feed(bytes);
        if (!m_check.ok()) {
            m_error = notUtf8Message(m_check.badLine());
            m_buffer.clear();
            return false;
        }
        m_buffer = m_decoder.decode(bytes);
    }
    return true;
}

bool CsvStream::next(CsvRow &row)
{
    for (;;) {
        if (!m_error.isEmpty() || !fill()) return false;
        row = CsvRow{m_line, {}};
        QString field;
        bool quoted = false, wasQuoted = false, fieldStarted = false, ended = false;
        qsizetype length = 0;
        while (!ended) {
            if (!fill()) break; // the text ends without a line break
            const QChar c = m_buffer[m_at++];
            // Quotes, commas and the line feed count towards the limit as well as the cell text.
            if (++length > MaxRowLength) {
                m_error = QStringLiteral("line %1: the line is longer than %2 characters")
                              .arg(row.line)
                              .arg(MaxRowLength);
                return false;
            }
            if (quoted) {
                if (c == u'"') {
                    // Looking ahead may load the next block; fill() then resets m_at to 0, so the
                    // index stays valid when a doubled quote straddles two blocks.
                    if (fill() && m_buffer[m_at] == u'"') {
                        field += u'"';
                        ++m_at;
                    } else {
                        quoted = false;
                    }
                } else {
                    if (c == u'\n') ++m_line;
                    field += c;
                }
                continue;
            }
            // A quote opens a quoted cell only as its first character: ab"c keeps the quote as
            // text, and "a"b reads as ab, marked as not quoted.
            if (c == u'"' && !fieldStarted && field.isEmpty()) {
                quoted = true;
                wasQuoted = true;
                fieldStarted = true;
            } else if (c == u',') {
                row.fields << field;
                row.quoted << (fieldStarted && wasQuoted);
                wasQuoted = false;
                field.clear();
                fieldStarted = false;
            } else if (c == u'\n') {
                ++m_line;
                ended = true;
            } else if (c != u'\r') {
                field += c;
                fieldStarted = true;
                wasQuoted = false; // text after the closing quote: the cell is plain
            }
        }
        // A decoding error in the middle of a row must not pass as the end of the text, or a
        // partial row would be returned.
        if (!m_error.isEmpty()) return false;
        if (quoted) {
            m_error = QStringLiteral("line %1: a quoted field is not closed").arg(row.line);
            return false;
        }
        row.fields << field;
        row.quoted << wasQuoted;
        // A line holding only "" also counts as blank here.
        if (row.fields.size() == 1 && row.fields.front().isEmpty()) continue; // a blank line
        return true;
    }
}

} // namespace kor
