// A bank statement as read from a file, before anything is stored: its
// lines with the bank's own ids where the format carries them, and what the
// file says of the account. The readers fill it; the import dedupes and
// stores it.
#pragma once

#include "common/Error.h"
#include "common/Money.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace kor {

// A file that cannot be read as a statement: the message names the line or
// the element where reading stopped. Nothing of such a file is stored.
class StatementFileError : public Error
{
public:
    explicit StatementFileError(QString message) : Error(Kind::Refusal, std::move(message)) {}
};

struct BankStatementLine
{
    QDate date;
    Money amount; // deposits positive, payments negative, as the bank sees the account
    QString description;
    QString payee;
    QString reference;
    // The bank's own id of the line (OFX FITID, CAMT AcctSvcrRef or
    // EndToEndId); empty when the file has none.
    QString bankRef;
    // Where the line stands in the file ("line 12", "Ntry 3"), for messages.
    QString where;
};

struct ParsedStatement
{
    QString format; // "OFX", "CAMT", "CSV"
    // The account the file is for (OFX ACCTID, CAMT IBAN or other id);
    // empty when the format does not say.
    QString accountNumber;
    QString currency;
    std::optional<Money> openingBalance;
    std::optional<Money> closingBalance;
    QDate closingDate;
    std::vector<BankStatementLine> lines;
};

// How one bank's CSV files are read. Columns count from 1; 0 means none.
struct CsvMapping
{
    QChar delimiter = u',';
    int headerRows = 1;
    int dateColumn = 0;
    QString dateFormat = QStringLiteral("yyyy-MM-dd"); // Qt date format: dd.MM.yyyy, MM/dd/yyyy...
    int amountColumn = 0;                              // one signed amount
    int debitColumn = 0; // or payments and deposits apart, both as positive figures
    int creditColumn = 0;
    bool decimalComma = false;
    int descriptionColumn = 0;
    int payeeColumn = 0;
    int referenceColumn = 0;

    // What is missing or contradictory; empty when the mapping can read a file.
    QString problem() const;
    bool operator==(const CsvMapping &) const = default;
};

} // namespace kor
