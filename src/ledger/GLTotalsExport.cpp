/*
 * Builds the GL totals as delimited text lines for a caller to write out, header first. Text cells
 * go through QuoteExportText, while the type caption, the year and the amounts are joined as they
 * are.
 */
#include "ledger/GLTotalsExport.h"

#include "common/AccountType.h"
#include "common/ExportText.h"

namespace kor {

namespace {

// An empty amount still yields a field, an empty one, so the columns after it keep their place.
QString plain(const std::optional<Money> &amount)
{
    return amount ? amount->toPlainString() : QString();
}

} // namespace

QStringList glTotalsExportLines(const std::vector<GLTotalsRow> &rows, QChar separator)
{
    QStringList header{
        QStringLiteral("GLAccount"), QStringLiteral("Sub1"),        QStringLiteral("Sub2"),
        QStringLiteral("Sub3"),      QStringLiteral("AccountName"), QStringLiteral("Sub1Name"),
        QStringLiteral("Sub2Name"),  QStringLiteral("Sub3Name"),    QStringLiteral("AccountType"),
        QStringLiteral("GLYear"),    QStringLiteral("OpeningBal")};
    for (int i = 1; i <= 12; ++i)
        header << QStringLiteral("Period%1").arg(i);
    QStringList lines{header.join(separator)};
    for (const GLTotalsRow &row : rows) {
        // The fields must follow the header's order: the 11 fixed columns, then the periods from 1
        // to 12.
        QStringList fields{QuoteExportText(row.GLAccount)};
        for (const QString &code : row.SubAccount)
            fields << QuoteExportText(code);
        fields << QuoteExportText(row.AccountName);
        for (const QString &name : row.SubAccountName)
            fields << QuoteExportText(name);
        fields << accountTypeCaption(row.AccountType)
               << (row.GLYear ? QString::number(*row.GLYear) : QString()) << plain(row.OpeningBal);
        for (const std::optional<Money> &amount : row.Amount)
            fields << plain(amount);
        lines << fields.join(separator);
    }
    return lines;
}

} // namespace kor
