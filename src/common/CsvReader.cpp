#include "common/CsvReader.h"

namespace kor {

CsvStream::CsvStream(QIODevice &device) : m_in(&device)
{
    m_in.setEncoding(QStringConverter::Utf8);
}

bool CsvStream::fill()
{
    if (m_at < m_buffer.size()) return true;
    m_buffer = m_in.read(16384);
    m_at = 0;
    return !m_buffer.isEmpty();
}

bool CsvStream::next(CsvRow &row)
{
    for (;;) {
        if (!m_error.isEmpty() || !fill()) return false;
        row = CsvRow{m_line, {}};
        QString field;
        bool quoted = false, fieldStarted = false, ended = false;
        qsizetype length = 0;
        while (!ended) {
            if (!fill()) break; // the text ends without a line break
            const QChar c = m_buffer[m_at++];
            if (++length > MaxRowLength) {
                m_error = QStringLiteral("line %1: the line is longer than %2 characters")
                              .arg(row.line)
                              .arg(MaxRowLength);
                return false;
            }
            if (quoted) {
                if (c == u'"') {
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
            if (c == u'"' && !fieldStarted && field.isEmpty()) {
                quoted = true;
                fieldStarted = true;
            } else if (c == u',') {
                row.fields << field;
                field.clear();
                fieldStarted = false;
            } else if (c == u'\n') {
                ++m_line;
                ended = true;
            } else if (c != u'\r') {
                field += c;
                fieldStarted = true;
            }
        }
        if (quoted) {
            m_error = QStringLiteral("line %1: a quoted field is not closed").arg(row.line);
            return false;
        }
        row.fields << field;
        if (row.fields.size() == 1 && row.fields.front().isEmpty()) continue; // a blank line
        return true;
    }
}

} // namespace kor
