// Which reader a statement file goes to, and the text the duplicate rule compares.
#include "banking/StatementReaders.h"

#include <QFile>
#include <QFileInfo>

namespace kor {

StatementFormat detectStatementFormat(const QString &fileName, const QByteArray &head)
{
    const QByteArray upper = head.toUpper();
    // What the file holds goes before its name: a file called may.csv that begins with OFXHEADER
    // is read as OFX. This test is case-sensitive, while the OFX marks are looked for in an
    // upper-case copy.
    if (head.contains("camt.053")) return StatementFormat::Camt053;
    if (upper.contains("OFXHEADER") || upper.contains("<OFX>")) return StatementFormat::Ofx;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("ofx") || suffix == QLatin1String("qfx")) return StatementFormat::Ofx;
    if (suffix == QLatin1String("xml")) return StatementFormat::Camt053;
    return StatementFormat::Csv;
}

ParsedStatement readStatementFile(const QString &fileName, const std::optional<CsvMapping> &mapping)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw StatementFileError(
            QStringLiteral("The file '%1' cannot be read: %2").arg(fileName, file.errorString()));
    const QByteArray content = file.readAll();
    file.close();
    switch (detectStatementFormat(fileName, content.left(4096))) {
    case StatementFormat::Camt053:
        return readCamt053(content);
    case StatementFormat::Ofx:
        return readOfx(fileName);
    case StatementFormat::Csv:
        break;
    }
    // Only CSV gets here, so a bank without a mapping can still read the other two formats.
    if (!mapping)
        throw StatementFileError(
            QStringLiteral("The file is read as CSV, and this bank has no CSV mapping yet: set it first."));
    return readCsvStatement(content, *mapping);
}

QString normalisedText(const BankStatementLine &line)
{
    // Description "Rent  May", payee "ACME" and no reference give "rent may|acme|". Lines without
    // a bank reference are stored under a hash of this text, so changing it makes lines imported
    // earlier look new.
    return QStringList{line.description, line.payee, line.reference}.join(u'|').simplified().toCaseFolded();
}

} // namespace kor
