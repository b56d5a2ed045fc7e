/*
 * Turns the two choices of a filter into an SQL condition and the values for its placeholders.
 * Both sql() and params() take their codes from codes() and apply the same tests, so a placeholder
 * stands in the text exactly when its value is in the map. A change to one needs the matching
 * change in the other.
 */
#include "common/JVFilter.h"

namespace kor {

namespace {

// Source and TransType codes of each drop-down choice; GL JVs have no type.
std::pair<QString, QString> codes(JVFilter::Source s)
{
    switch (s) {
    case JVFilter::Source::APInvoices:
        return {QStringLiteral("AP"), QStringLiteral("Inv")};
    case JVFilter::Source::APCheques:
        return {QStringLiteral("AP"), QStringLiteral("Chq")};
    case JVFilter::Source::ARInvoices:
        return {QStringLiteral("AR"), QStringLiteral("Inv")};
    case JVFilter::Source::ARPayments:
        return {QStringLiteral("AR"), QStringLiteral("Pmt")};
    case JVFilter::Source::GLJVs:
        return {QStringLiteral("GL"), QString()};
    case JVFilter::Source::None:
        break;
    }
    return {};
}

QString join(const QString &source, const QString &posted)
{
    if (source.isEmpty()) return posted;
    if (posted.isEmpty()) return source;
    return QString(source + QStringLiteral(" AND ") + posted);
}

} // namespace

// Follows the enum without None, so item 0 is APInvoices, whose value is 1.
QStringList JVFilter::sourceItems()
{
    return {QStringLiteral("AP Invoices"), QStringLiteral("AP Cheques"), QStringLiteral("AR Invoices"),
            QStringLiteral("AR Payments"), QStringLiteral("GL JVs")};
}

QString JVFilter::sql() const
{
    const auto [src, type] = codes(source);
    QString sourcePart;
    if (!src.isEmpty())
        sourcePart = type.isEmpty() ? QStringLiteral("Source = :source")
                                    : QStringLiteral("(Source = :source AND TransType = :transType)");
    QString postedPart;
    if (posted != Posted::All) postedPart = QStringLiteral("Posted = :posted");
    // APCheques with Posted::No gives "(Source = :source AND TransType = :transType) AND Posted =
    // :posted", with AP, Chq and false as its values.
    return join(sourcePart, postedPart);
}

QVariantMap JVFilter::params() const
{
    QVariantMap p;
    const auto [src, type] = codes(source);
    if (!src.isEmpty()) p.insert(QStringLiteral("source"), src);
    if (!type.isEmpty()) p.insert(QStringLiteral("transType"), type);
    if (posted != Posted::All) p.insert(QStringLiteral("posted"), posted == Posted::Yes);
    return p;
}

} // namespace kor
