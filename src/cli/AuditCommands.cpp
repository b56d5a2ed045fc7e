// kor audit: proving the audit trail whole, and listing its entries.
#include "cli/Commands.h"

#include "audit/AuditTrailReport.h"
#include "cli/ReportOutput.h"
#include "common/Echo.h"
#include "database/audit/AuditChain.h"

#include <optional>

namespace kor::cli {

namespace {

// Shared start of verify and anchor: takes the arguments, opens the company and checks the chain,
// so neither goes on with a broken trail. With takesAnchor false, --anchor is left among the
// arguments for noMoreArguments to find.
AuditCheck checkedTrail(Context &c, bool takesAnchor)
{
    const Place p = takePlace(c.args);
    std::optional<AuditHead> owners;
    if (takesAnchor) {
        if (const QString kept = takeOption(c.args, QStringLiteral("--anchor")); !kept.isEmpty()) {
            // A malformed anchor has to stop the command. Passing on the empty result would run
            // the check as if the owner had given no anchor.
            owners = AuditHead::parse(kept);
            if (!owners)
                throw UsageError{
                    QStringLiteral("--anchor takes N:HASH as `kor audit anchor` prints it, not '%1'")
                        .arg(echo(kept))};
        }
    }
    noMoreArguments(c.args);
    const auto db = openPlace(p, c, QStringLiteral("Security"), QStringLiteral("Security"));
    AuditCheck check = verifyAuditChain(*db, owners);
    if (!check.whole()) throw Failure{QStringLiteral("the audit trail is broken: ") + check.problem};
    return check;
}

// Reports on a trail that checkedTrail has already found whole; a broken one leaves by its Failure
// and does not get here.
int verify(Context &c)
{
    const AuditCheck check = checkedTrail(c, true);
    c.out << "The audit trail is whole: " << check.entries << " entr" << (check.entries == 1 ? "y" : "ies")
          << '\n';
    // A write stopped between its commit and its anchor leaves the anchor
    // behind; the next write brings it up to date.
    if (check.anchoredAt < check.entries)
        c.out << "Entries after " << check.anchoredAt << " are not yet anchored beside the company.\n";
    return 0;
}

// Prints the newest entry in the N:HASH form that verify --anchor reads back. The trail is checked
// first, so no anchor is handed out for a broken one.
int anchor(Context &c)
{
    const AuditCheck check = checkedTrail(c, false);
    // An empty trail passes the check but has no head to print.
    if (!check.head)
        throw Failure{QStringLiteral("the audit trail has no entries yet: there is nothing to anchor")};
    c.out << check.head->text() << '\n';
    return 0;
}

// Builds the filter from the options given; those left out do not narrow the list. It needs the
// open database, because a JV is named by number and period while the filter works with ids.
AuditFilter takeFilter(QStringList &args, Database &db)
{
    AuditFilter filter;
    if (const QString since = takeOption(args, QStringLiteral("--since")); !since.isEmpty()) {
        filter.since = QDate::fromString(since, Qt::ISODate);
        // fromString returns an invalid date for text that is not a date, such as 2024-02-30, and
        // that is refused here.
        if (!filter.since.isValid())
            throw UsageError{QStringLiteral("--since takes a date as YYYY-MM-DD, not '%1'").arg(echo(since))};
    }
    filter.user = takeOption(args, QStringLiteral("--user-name"));
    filter.table = takeOption(args, QStringLiteral("--table"));
    // Either option alone leads to takeJVAddress, so half an address is not passed over in
    // silence.
    if (args.contains(QStringLiteral("--jv")) || args.contains(QStringLiteral("--period"))) {
        const JVAddress jv = takeJVAddress(args);
        filter.jvIds = auditJVIds(db, jv.number, jv.period.period, jv.period.year);
        // An empty jvIds is also what the filter holds when no JV was asked for, so letting it
        // through would lose the restriction to this JV.
        if (filter.jvIds.empty())
            throw Failure{QStringLiteral("no JV %1 of period %2 is known to the audit trail")
                              .arg(jv.number)
                              .arg(jv.period.toString())};
    }
    return filter;
}

// Lists the entries on the output, or writes them as a report when --out is given. Leftover
// arguments can be checked only after the company is open, since takeFilter needs the database and
// takes its options last.
int list(Context &c)
{
    const Place p = takePlace(c.args);
    const QString out = takeOption(c.args, QStringLiteral("--out"));
    // Taken whether or not --out is given, although only the report uses the settings.
    const ReportSettings settings = takeReportSettings(c.args);
    const auto db = openPlace(p, c, QStringLiteral("Security"), QStringLiteral("Security"));
    const AuditFilter filter = takeFilter(c.args, *db);
    noMoreArguments(c.args);
    if (!out.isEmpty()) {
        Database &book = *db;
        // Two ways to make the output, a laid-out report and CSV, are passed as functions, so that
        // neither is built before it is wanted. They capture locals by reference and must run
        // before list returns.
        writeReport({[&] { return auditTrailReport(book, filter, settings); },
                     [&] { return auditTrailCsv(book, filter); }},
                    out, c);
        return 0;
    }
    // One line per entry with eight tab-separated fields, from the sequence number to the details.
    forEachAuditEntry(*db, filter, [&](const AuditEntry &e) {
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

// Takes the action off the arguments, so that the handlers find the company's place next. A
// missing action is an empty string and ends in the usage error.
int audit(Context &c)
{
    const QString action = c.args.isEmpty() ? QString() : c.args.takeFirst();
    if (action == QLatin1String("verify")) return verify(c);
    if (action == QLatin1String("anchor")) return anchor(c);
    if (action == QLatin1String("list")) return list(c);
    throw UsageError{QStringLiteral("audit takes verify, anchor or list")};
}

} // namespace

void registerAuditCommands(CommandTable &table)
{
    table[QStringLiteral("audit")] = {
        audit,
        QStringLiteral("  audit verify DIR [--anchor N:HASH]\n"
                       "                            check that the audit trail is whole, against the anchor\n"
                       "                            kept beside the company and the one given; names the\n"
                       "                            first entry changed, removed or out of order\n"
                       "  audit anchor DIR          print the trail's newest entry as N:HASH, for the owner\n"
                       "                            to keep and give to verify --anchor\n"
                       "  audit list DIR [--since YYYY-MM-DD] [--user-name NAME] [--table NAME]\n"
                       "      [--jv NUMBER --period P/YYYY] [--a4] [--out FILE]\n"
                       "                            list the audit trail's entries, newest first (or write\n"
                       "                            them to FILE: .pdf, .txt or .csv)\n")};
}

} // namespace kor::cli
