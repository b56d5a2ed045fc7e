/*
 * Turns lines into file content for writeOutputFile(); the list overload only wraps its list as a
 * line source for the other one, which raises ExportError when an error text comes back.
 */
#include "ledger/ExportFile.h"

#include "database/OutputFile.h"

#include <QFileInfo>

namespace kor {

QChar exportSeparator(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 ? u'\t' : u',';
}

void writeExportFile(const QString &path, const QStringList &lines)
{
    qsizetype i = 0;
    writeExportFile(path, [&](QString &line) {
        if (i >= lines.size()) return false;
        line = lines[i++];
        return true;
    });
}

void writeExportFile(const QString &path, const std::function<bool(QString &line)> &next)
{
    const QString error = writeOutputFile(path, [&](QIODevice &file) {
        QString line;
        QByteArray data;
        while (next(line)) {
            data += line.toUtf8();
            data += "\r\n";
            // Writes in blocks of at least 65,536 bytes; a short write counts as failure.
            if (data.size() >= (1 << 16)) {
                if (file.write(data) != data.size()) return false;
                data.clear();
            }
        }
        // Sends the remainder, which may be empty.
        return file.write(data) == data.size();
    });
    if (!error.isEmpty()) throw ExportError(QStringLiteral("Cannot write '%1': %2").arg(path, error));
}

} // namespace kor
