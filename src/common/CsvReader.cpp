#include "common/CsvReader.h"

namespace kor {

std::vector<CsvRow> ReadCsv(const QString &text, QString *error)
{
    std::vector<CsvRow> rows;
    CsvRow row{1, {}};
    QString field;
    bool quoted = false, fieldStarted = false;
    int line = 1, quoteLine = 0;
    auto endField = [&] {
        row.fields << field;
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        if (!(row.fields.size() == 1 && row.fields.front().isEmpty())) rows.push_back(row);
        row = CsvRow{line, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == u'"' && !fieldStarted && field.isEmpty()) {
            quoted = true;
            fieldStarted = true;
            quoteLine = line;
        } else if (c == u',') {
            endField();
        } else if (c == u'\n') {
            ++line;
            endRow();
        } else if (c != u'\r') {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted) {
        if (error) *error = QStringLiteral("line %1: a quoted field is not closed").arg(quoteLine);
        return {};
    }
    if (!field.isEmpty() || !row.fields.isEmpty()) endRow();
    if (text.startsWith(QChar(0xFEFF)) && !rows.empty() && !rows.front().fields.isEmpty())
        rows.front().fields.front().remove(0, 1);
    return rows;
}

} // namespace kor
