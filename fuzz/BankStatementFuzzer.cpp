// Bank statement files as banks send them, any bytes at all: the CAMT.053
// reader and the CSV reader (through two mappings, one signed amount with a
// decimal comma, one with debit and credit columns) either read a statement
// whose every line has a date, or refuse the file saying why.
#include "banking/StatementReaders.h"

#include <cstdlib>
#include <functional>

namespace {

void check(const std::function<kor::ParsedStatement()> &read)
{
    try {
        const kor::ParsedStatement s = read();
        for (const kor::BankStatementLine &line : s.lines)
            if (!line.date.isValid() || line.where.isEmpty()) std::abort();
    } catch (const kor::StatementFileError &e) {
        if (e.message().isEmpty()) std::abort(); // a refusal always says why
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    check([&] { return kor::readCamt053(content); });
    kor::CsvMapping signedAmount;
    signedAmount.delimiter = u';';
    signedAmount.dateColumn = 1;
    signedAmount.dateFormat = QStringLiteral("dd.MM.yyyy");
    signedAmount.amountColumn = 2;
    signedAmount.decimalComma = true;
    signedAmount.descriptionColumn = 3;
    check([&] { return kor::readCsvStatement(content, signedAmount); });
    kor::CsvMapping split;
    split.headerRows = 0;
    split.dateColumn = 1;
    split.dateFormat = QStringLiteral("MM/dd/yyyy");
    split.debitColumn = 2;
    split.creditColumn = 3;
    check([&] { return kor::readCsvStatement(content, split); });
    return 0;
}
