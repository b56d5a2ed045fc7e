// kor audit: proving the audit trail whole, and listing its entries.
#include "cli/Commands.h"

#include "audit/AuditTrailReport.h"
#include "cli/ReportOutput.h"
#include "database/audit/AuditChain.h"

namespace kor::cli {

namespace {

// A broken trail leaves by throwing Failure with the problem found, so 0 is returned only for a
// whole one.
int verify(Context &c)
{
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    const auto db = openPlace(p, c, QStringLiteral("Security"), QStringLiteral("Security"));
    const AuditCheck check = VerifyAuditChain(*db);
    if (!check.whole()) throw Failure{QStringLiteral("the audit trail is broken: ") + check.problem};
    c.out << "The audit trail is whole: " << check.entries << " entr" << (check.entries == 1 ? "y" : "ies")
          << '\n';
    return 0;
}

// Takes the filter options out of the arguments. It needs the open database because a JV is given
// by number and period but filtered by its ids.
AuditFilter takeFilter(QStringList &args, Database &db)
{
    AuditFilter filter;
    if (const QString since = takeOption(args, QStringLiteral("--since")); !since.isEmpty()) {
        // A day that does not exist, such as 2023-02-30, gives an invalid date just as a wrong
        // layout does. Both are refused, so a mistyped date does not turn into a listing of some
        // other range.
        filter.since = QDate::fromString(since, Qt::ISODate);
        if (!filter.since.isValid())
            throw UsageError{QStringLiteral("--since takes a date as YYYY-MM-DD, not '%1'").arg(since)};
    }
    filter.user = takeOption(args, QStringLiteral("--user-name"));
    filter.table = takeOption(args, QStringLiteral("--table"));
    // Either option alone is enough to ask for a JV address, so a lone --period is not passed over
    // as if no JV had been meant.
    if (args.contains(QStringLiteral("--jv")) || args.contains(QStringLiteral("--period"))) {
        const JVAddress jv = takeJVAddress(args);
        filter.jvIds = AuditJVIds(db, jv.number, jv.period.period, jv.period.year);
        // An empty list is also what the filter holds when no JV was asked for, so an unknown JV
        // has to stop here to be told apart from that case.
        if (filter.jvIds.empty())
            throw Failure{QStringLiteral("no JV %1 of period %2 is known to the audit trail")
                              .arg(jv.number)
                              .arg(jv.period.toString())};
    }
    return filter;
}

int list(Context &c)
{
    const Place p = takePlace(c.args);
    const QString out = takeOption(c.args, QStringLiteral("--out"));
    const ReportSettings settings = takeReportSettings(c.args);
    const auto db = openPlace(p, c, QStringLiteral("Security"), QStringLiteral("Security"));
    const AuditFilter filter = takeFilter(c.args, *db);
    // This check has to wait until takeFilter has removed its options, and takeFilter needs the
    // database. Leftover arguments are therefore reported after the company is opened, unlike in
    // verify.
    noMoreArguments(c.args);
    if (!out.isEmpty()) {
        Database &book = *db;
        // The report and the CSV text are passed as functions, which leaves it to writeReport to
        // build the one it needs. They refer to locals of this function, so they must not be kept
        // beyond the call.
        writeReport({[&] { return AuditTrailReport(book, filter, settings); },
                     [&] { return AuditTrailCsv(book, filter); }},
                    out, c);
        return 0;
    }
    // Without --out each entry is one line of eight fields joined by tabs, with no heading line.
    ForEachAuditEntry(*db, filter, [&](const AuditEntry &e) {
        c.out << QStringList{QString::number(e.seq),
                             e.at,
                             e.user,
                             e.program,
                             e.operation,
                             e.table,
                             e.key,
                             e.details}
                     .join(u'\t')
              << '\n';
    });
    return 0;
}

// Without an action the text is empty, matches neither name and ends in the usage error.
int audit(Context &c)
{
    const QString action = c.args.isEmpty() ? QString() : c.args.takeFirst();
    if (action == QLatin1String("verify")) return verify(c);
    if (action == QLatin1String("list")) return list(c);
    throw UsageError{QStringLiteral("audit takes verify or list")};
}

} // namespace

void registerAuditCommands(CommandTable &table)
{
    table[QStringLiteral("audit")] = {
        audit,
        QStringLiteral("  audit verify DIR          check that the audit trail is whole; names the first\n"
                       "                            entry changed, removed or out of order\n"
                       "  audit list DIR [--since YYYY-MM-DD] [--user-name NAME] [--table NAME]\n"
                       "      [--jv NUMBER --period P/YYYY] [--a4] [--out FILE]\n"
                       "                            list the audit trail's entries, newest first (or write\n"
                       "                            them to FILE: .pdf, .txt or .csv)\n")};
}

} // namespace kor::cli
