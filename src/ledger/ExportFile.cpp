#include "ledger/ExportFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace kor {

QChar ExportSeparator(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 ? u'\t' : u',';
}

void WriteExportFile(const QString &path, const QStringList &lines)
{
    qsizetype i = 0;
    WriteExportFile(path, [&](QString &line) {
        if (i >= lines.size()) return false;
        line = lines[i++];
        return true;
    });
}

void WriteExportFile(const QString &path, const std::function<bool(QString &line)> &next)
{
    QSaveFile file(path);
    auto fail = [&] {
        return ExportError(QStringLiteral("Cannot write '%1': %2").arg(path, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly)) throw fail();
    QString line;
    QByteArray data;
    while (next(line)) {
        data += line.toUtf8();
        data += "\r\n";
        if (data.size() >= (1 << 16)) {
            if (file.write(data) != data.size()) throw fail();
            data.clear();
        }
    }
    if (file.write(data) != data.size() || !file.commit()) throw fail();
}

} // namespace kor
