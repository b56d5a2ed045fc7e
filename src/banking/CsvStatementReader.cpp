// A bank's CSV export read through the mapping the user set for that bank:
// which column holds the date (and how it is written), the amount (one
// signed column, or payments and deposits apart), the texts, the delimiter,
// the decimal comma and the header rows to pass over.
#include "banking/StatementReaders.h"

#include "common/Echo.h"

#include <QLocale>
#include <QRegularExpression>

namespace kor {

// Returns the first problem found, or an empty string. Columns count from 1 and 0 means not
// mapped. SaveBankCsvMapping and ReadCsvStatement both call it, so the reading code below can rely
// on these rules.
QString CsvMapping::problem() const
{
    if (dateColumn <= 0) return QStringLiteral("The CSV mapping names no date column.");
    if (dateFormat.trimmed().isEmpty()) return QStringLiteral("The CSV mapping names no date format.");
    // One split column is enough to clash with an amount column, but both are needed to replace
    // it. Amount 4 with debit 5 is refused as a double choice; debit 5 alone, with credit 0, is
    // refused as naming no amount.
    const bool split = debitColumn > 0 || creditColumn > 0;
    if (amountColumn > 0 && split)
        return QStringLiteral("The CSV mapping names an amount column and debit/credit columns; choose one.");
    if (amountColumn <= 0 && !(debitColumn > 0 && creditColumn > 0))
        return QStringLiteral("The CSV mapping names no amount column (or debit and credit columns).");
    if (headerRows < 0) return QStringLiteral("The CSV mapping's header rows cannot be negative.");
    // splitRows gives quotes and line breaks a meaning of their own, so none of them can separate
    // fields as well.
    if (delimiter.isNull() || delimiter == u'"' || delimiter == u'\n' || delimiter == u'\r')
        return QStringLiteral("The CSV mapping's delimiter cannot be used.");
    return {};
}

namespace {

struct Row
{
    // Line of the file on which the row starts, counting from 1. It can run ahead of the row's
    // position, because quoted fields may span lines and empty lines make no row.
    int line = 0;
    QStringList fields;
};

// Splits the text into rows of fields and hands each to `take` as it is
// complete, so only one row's cells are held at a time; quoted fields may
// hold the delimiter, line breaks and doubled quotes.
template <typename Take> void splitRows(const QString &text, QChar delimiter, Take &&take)
{
    Row row{1, {}};
    QString field;
    bool quoted = false, any = false;
    int line = 1;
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
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == delimiter) {
            row.fields << field;
            field.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            if (any || !field.isEmpty()) {
                row.fields << field;
                take(row);
            }
            row = Row{++line, {}};
            field.clear();
            any = false;
        } else {
            field += c;
            if (!c.isSpace()) any = true;
        }
    }
    if (quoted)
        throw StatementFileError(QStringLiteral("CSV file, line %1: a quote is not closed").arg(row.line));
    if (any || !field.isEmpty()) {
        row.fields << field;
        take(row);
    }
}

// Turns the mapping's column number into a list index. An unmapped column and a row too short to
// reach the column both give an empty string, so callers handle one case.
QString cell(const Row &row, int column)
{
    return column > 0 ? row.fields.value(column - 1).trimmed() : QString();
}

// An empty cell gives no value, which is not the same as zero: the caller decides whether the
// column may be empty. Text that is no amount is an error.
std::optional<Money> amountIn(const Row &row, int column, const QLocale &locale, const QString &label)
{
    const QString text = cell(row, column);
    if (text.isEmpty()) return std::nullopt;
    // Banks write currency signs and spaces around the figure.
    QString figure = text;
    // With the C locale "€ 1 234.56" is parsed as 1234.56. The error message quotes the cell as it
    // stood in the file.
    figure.remove(QRegularExpression(QStringLiteral("[\\s\\x{00A0}$€£]")));
    const auto parsed = Money::parse(figure, locale);
    if (!parsed.ok() || !parsed.value())
        throw StatementFileError(QStringLiteral("CSV file, line %1: the %2 column (%3) holds no amount: '%4'")
                                     .arg(row.line)
                                     .arg(label)
                                     .arg(column)
                                     .arg(text.left(40)));
    return parsed.value();
}

// The statement line of one row of the file.
BankStatementLine lineOf(const Row &row, const CsvMapping &mapping, const QLocale &locale)
{
    const QString dateText = cell(row, mapping.dateColumn);
    const QDate date = QDate::fromString(dateText, mapping.dateFormat);
    if (!date.isValid())
        throw StatementFileError(
            QStringLiteral("CSV file, line %1: the date column (%2) holds '%3', not a date as %4")
                .arg(row.line)
                .arg(mapping.dateColumn)
                .arg(echo(dateText), mapping.dateFormat));
    BankStatementLine line;
    line.date = date;
    if (mapping.amountColumn > 0) {
        const auto amount = amountIn(row, mapping.amountColumn, locale, QStringLiteral("amount"));
        if (!amount)
            throw StatementFileError(QStringLiteral("CSV file, line %1: the amount column (%2) is empty")
                                         .arg(row.line)
                                         .arg(mapping.amountColumn));
        line.amount = *amount;
    } else {
        // Both given as positive figures: a payment lowers the balance.
        const auto debit = amountIn(row, mapping.debitColumn, locale, QStringLiteral("debit"));
        const auto credit = amountIn(row, mapping.creditColumn, locale, QStringLiteral("credit"));
        if (!debit && !credit)
            throw StatementFileError(
                QStringLiteral("CSV file, line %1: both the debit (%2) and the credit (%3) column are empty")
                    .arg(row.line)
                    .arg(mapping.debitColumn)
                    .arg(mapping.creditColumn));
        line.amount = credit.value_or(Money()).abs() - debit.value_or(Money()).abs();
    }
    line.description = cell(row, mapping.descriptionColumn).simplified();
    line.payee = cell(row, mapping.payeeColumn).simplified();
    line.reference = cell(row, mapping.referenceColumn).simplified();
    line.where = QStringLiteral("line %1").arg(row.line);
    return line;
}

} // namespace

ParsedStatement readCsvStatement(const QByteArray &content, const CsvMapping &mapping)
{
    if (const QString problem = mapping.problem(); !problem.isEmpty()) throw StatementFileError(problem);
    QString text = QString::fromUtf8(content);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // Decimal comma: the thousands are grouped with points (1.234,56).
    const QLocale locale = mapping.decimalComma ? QLocale(QLocale::German) : QLocale::c();
    ParsedStatement result;
    result.format = QStringLiteral("CSV");
    // Rows become lines as they are split, so a big file is not held twice
    // over, as cells and as lines. A quote left open is found only at the
    // end and is what the file is refused for, as when the whole file was
    // split first; a fault in a row before it waits until then.
    int skip = std::max(0, mapping.headerRows);
    // Room for a line per line of text, so the list is not copied as it
    // grows; pages of it that no line fills are never touched, and the cap
    // keeps a file of empty lines from asking for more than it could hold.
    result.lines.reserve(size_t(std::clamp<qsizetype>(text.count(u'\n') + 1 - skip, 0, 1'000'000)));
    std::optional<StatementFileError> fault;
    splitRows(text, mapping.delimiter, [&](const Row &row) {
        if (skip > 0) {
            --skip;
            return;
        }
        if (fault) return;
        try {
            result.lines.push_back(lineOf(row, mapping, locale));
        } catch (const StatementFileError &e) {
            fault = e;
            result.lines = {};
        }
    });
    if (fault) throw *fault;
    return result;
}

} // namespace kor
