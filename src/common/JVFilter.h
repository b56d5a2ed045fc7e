// The JV list's filter: a source and a posted choice, turned into the
// condition the list reads its rows with.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kor {

struct JVFilter
{
    // The "Source:" drop-down, in its order; None is the empty choice.
    enum class Source
    {
        None,
        APInvoices,
        APCheques,
        ARInvoices,
        ARPayments,
        GLJVs
    };
    enum class Posted
    {
        Yes,
        No,
        All
    };
    Source source = Source::None;
    Posted posted = Posted::All;

    static QStringList sourceItems(); // "AP Invoices", ... "GL JVs"
    bool active() const { return source != Source::None || posted != Posted::All; }
    // The condition for the database, at most two parts joined by " AND ",
    // the codes bound as parameters.
    QString sql() const;
    QVariantMap params() const;
    friend bool operator==(const JVFilter &, const JVFilter &) = default;
};

} // namespace kor
