/*
 * Turns the choices of a history filter into a Selection on GLHist: an index, a key range and a
 * condition with named parameters. Account, year and period go into the range as far as they fill
 * the leading columns of the chosen index. What cannot go there is added as a condition, and the
 * conditions are joined with AND.
 */
#include "ledger/GLHistoryFilter.h"

namespace kor {

// The order matches HistorySource after None, so the text at position 0 belongs to value 1,
// APInvoices.
QStringList historySourceTexts()
{
    return {QStringLiteral("AP Invoices"), QStringLiteral("AP Cheques"), QStringLiteral("AR Invoices"),
            QStringLiteral("AR Payments"), QStringLiteral("GL JVs")};
}

GLHistoryFilter GLHistoryFilter::forAccount(int accountId, const QString &accountNo, std::optional<int> year)
{
    GLHistoryFilter f;
    f.accountId = accountId;
    f.accountNo = accountNo;
    f.year = year;
    return f;
}

namespace {

// Source and TransType of each choice; an empty TransType takes any type
// (GL JVs include the reversal records).
std::pair<QString, QString> sourceCodes(HistorySource source)
{
    switch (source) {
    case HistorySource::APInvoices:
        return {QStringLiteral("AP"), QStringLiteral("Inv")};
    case HistorySource::APCheques:
        return {QStringLiteral("AP"), QStringLiteral("Chq")};
    case HistorySource::ARInvoices:
        return {QStringLiteral("AR"), QStringLiteral("Inv")};
    case HistorySource::ARPayments:
        return {QStringLiteral("AR"), QStringLiteral("Pmt")};
    case HistorySource::GLJVs:
        return {QStringLiteral("GL"), QString()};
    // None gives an empty pair, which selection() takes as no source condition.
    case HistorySource::None:
        break;
    }
    return {};
}

} // namespace

Selection GLHistoryFilter::selection() const
{
    Selection s{.table = QStringLiteral("GLHist")};
    // Values must be pushed in the index's column order. Account 12, year 2024 and period 3 give
    // {12, 2024, 3}; without the account, {2024, 3}.
    std::vector<QVariant> range;
    if (accountId) {
        s.index = QString::fromLatin1(GLAccntIDPeriodDateJVDESC);
        range.push_back(*accountId);
    } else {
        s.index = QString::fromLatin1(PeriodDateJVDESC);
    }
    if (year) {
        range.push_back(*year);
        // The period joins the range only behind a year, since a key prefix cannot skip a column.
        if (period) range.push_back(*period);
    }
    s.rangeFrom = s.rangeTo = range;

    QStringList conditions;
    // A period without a year, such as period 3 of all years, is tested here instead.
    if (!year && period) {
        conditions << QStringLiteral("GLPeriod = :period");
        s.filterParams[QStringLiteral("period")] = *period;
    }
    const auto [sourceCode, transType] = sourceCodes(source);
    if (!sourceCode.isEmpty()) {
        conditions << QStringLiteral("Source = :source");
        s.filterParams[QStringLiteral("source")] = sourceCode;
        if (!transType.isEmpty()) {
            conditions << QStringLiteral("TransType = :transType");
            s.filterParams[QStringLiteral("transType")] = transType;
        }
    }
    // The double negative keeps records whose account is absent from GLAccnt or has type 0 or
    // null. IS NOT NULL matters: a single null in the subquery's result would stop NOT IN from
    // being true for any record.
    if (accountType && !accountId) {
        conditions << QStringLiteral(
            "GLAccountID NOT IN (SELECT GLAccountID FROM GLAccnt WHERE GLAccountID IS "
            "NOT NULL AND AccountType <> :accountType AND AccountType <> 0)");
        s.filterParams[QStringLiteral("accountType")] = *accountType;
    }
    s.filter = conditions.join(QStringLiteral(" AND "));
    return s;
}

} // namespace kor
