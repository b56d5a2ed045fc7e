// Writes the CSV form of a ledger report: fields already quoted or plain,
// joined by commas, one line each, in UTF-8.
#pragma once

#include <QIODevice>
#include <QStringList>

#include <stdexcept>

namespace kor {

class CsvWriter
{
public:
    explicit CsvWriter(QIODevice &out) : m_out(out) {}

    // Throws std::runtime_error when the device refuses the line.
    void Row(const QStringList &fields)
    {
        const QByteArray line = fields.join(QLatin1Char(',')).toUtf8() + '\n';
        if (m_out.write(line) != line.size())
            throw std::runtime_error("cannot write the CSV file: " + m_out.errorString().toStdString());
    }

private:
    QIODevice &m_out;
};

} // namespace kor
