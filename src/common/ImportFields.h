// What every CSV import of the program reads the same way: the header row
// that names the columns, the flag and amount cells, and the code and name
// cells that must fit their fields. Each reader refuses what it cannot read
// exactly rather than guessing, with a message for the refusal's line.
#pragma once

#include "common/CsvReader.h"
#include "common/Money.h"
#include "common/ParseResult.h"

#include <QHash>

#include <optional>

namespace kor {

class ImportColumns
{
public:
    // Reads the header row: names match `known` ignoring case and
    // surrounding spaces; an unknown or repeated name or a missing required
    // one is an error message (empty when the header is good).
    QString read(const CsvRow &header, const QStringList &known, const QStringList &required);

    bool has(const QString &name) const { return m_position.contains(name); }
    // The cell of the named column, spaces around it removed unless it was
    // written in quotes (then it is kept exactly); empty when the file has
    // no such column or the row ends before it.
    QString cell(const CsvRow &row, const QString &name) const;
    // The same without removing spaces (notes keep theirs).
    QString rawCell(const CsvRow &row, const QString &name) const;
    // An error message for a row with more fields than the header names.
    QString checkWidth(const CsvRow &row) const;

private:
    QHash<QString, int> m_position; // canonical name -> field position
    int m_width = 0;
};

// 1/0, true/false, yes/no in any case; empty is false; anything else is
// no flag (std::nullopt).
std::optional<bool> readImportFlag(const QString &text);
QString importFlagError(const QString &column, const QString &text);

// A plain amount ('.' as decimal point, ASCII digits, no grouping needed);
// an empty cell is refused as the windows refuse an empty required field,
// and so is one with more than four decimals (only zeros may follow).
ParseResult<Money> readImportAmount(const QString &text, const QString &label = QStringLiteral("Amount"));

// A window's message as one line of a refusal list: each line break, with
// the spaces around it, becomes one space.
QString oneLine(const QString &message);

// A code must fit its field whole and hold no control characters; the
// message names the field (`label`) when it does not, empty when it does.
QString checkImportCode(const QString &code, const QString &label, int size);

// A name or description may be cut to its field, with a warning; control
// characters are refused. Returns the error message (empty when accepted),
// and sets *warning when the text was cut.
QString fitImportName(QString &text, const QString &label, int size, QString *warning);

} // namespace kor
