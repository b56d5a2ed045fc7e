/*
 * Builds CSV text one line at a time and streams it to a device, pulling rows from the report's
 * callback until that returns false. Quoting is decided per field, so a line may mix quoted and
 * bare fields.
 */
#include "reports/engine/CsvRows.h"

namespace kor {

namespace {

QString csvField(const QString &field)
{
    const bool quote = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') ||
                       field.contains(u'\r') ||
                       (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    // `a"b` becomes `"a""b"`, while an empty field stays bare.
    if (!quote) return field;
    QString quoted = field;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString csvLine(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields)
        out << csvField(f);
    return out.join(u',');
}

qint64 writeCsv(QIODevice &out, CsvRows &rows)
{
    auto write = [&out](const QStringList &fields) {
        const QByteArray line = csvLine(fields).toUtf8() + "\r\n";
        // A short write counts as a failure too.
        return out.write(line) == line.size();
    };
    if (!write(rows.header)) return -1;
    qint64 count = 0;
    QStringList fields;
    // Without a callback only the header is written and the count is 0.
    while (rows.next && rows.next(fields)) {
        if (!write(fields)) return -1;
        fields.clear();
        ++count;
    }
    return count;
}

} // namespace kor
