// The readers of bank statement files: ISO 20022 CAMT.053 (XML), OFX 1.x,
// 2.x and QFX (through libofx) and CSV through a bank's mapping. Each reads
// the whole file or throws StatementFileError naming where it stopped.
#pragma once

#include "banking/BankStatement.h"

#include <QByteArray>
#include <QString>

namespace kor {

enum class StatementFormat
{
    Camt053,
    Ofx,
    Csv
};

// What the file holds, told by its first bytes (an XML document of the
// camt.053 namespace, an OFX header or root) and else by its name.
StatementFormat detectStatementFormat(const QString &fileName, const QByteArray &head);

ParsedStatement readCamt053(const QByteArray &content);
ParsedStatement readCsvStatement(const QByteArray &content, const CsvMapping &mapping);
// libofx reads files by name.
ParsedStatement readOfx(const QString &fileName);

// Reads a file of any of the formats; a CSV file needs the bank's mapping.
ParsedStatement readStatementFile(const QString &fileName, const std::optional<CsvMapping> &mapping);

// The text of a line as the duplicate rule compares it: spaces run together,
// ends trimmed, letters folded to one case.
QString normalisedText(const BankStatementLine &line);

} // namespace kor
