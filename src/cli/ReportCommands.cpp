// kor report KIND: the list and ledger reports laid out as the preview shows
// them, written to PDF or to their text, or their lines as CSV.
#include "cli/Commands.h"
#include "cli/ReportOutput.h"
#include "common/Echo.h"

#include "accounts/AccountsFilter.h"
#include "common/JVFilter.h"
#include "common/Period.h"
#include "journal/JVListModel.h"
#include "reports/ledger/BudgetReport.h"
#include "reports/ledger/GeneralLedgerReport.h"
#include "reports/ledger/TrialBalanceReport.h"
#include "reports/lists/AccountListReport.h"
#include "reports/lists/JVListReport.h"
#include "reports/lists/JVReport.h"

namespace kor::cli {

namespace {

// Has three outcomes: true, false, and nullopt when the option is missing, which lets the callers
// leave their filter's own default alone.
std::optional<bool> takeYesNo(QStringList &args, const QString &option)
{
    const QString value = takeOption(args, option).toLower();
    if (value.isEmpty()) return std::nullopt;
    if (value == QLatin1String("yes")) return true;
    if (value == QLatin1String("no")) return false;
    throw UsageError{QStringLiteral("%1 takes yes or no").arg(option)};
}

// The JV list's orders and filter, as its View menu and filter dialog set them.
ListOrderFilter takeJVListView(QStringList &args)
{
    static const std::map<QString, JVListModel::Order> orders = {
        {QStringLiteral("period-desc"), JVListModel::Order::PeriodDescending},
        {QStringLiteral("period"), JVListModel::Order::PeriodAscending},
        {QStringLiteral("number"), JVListModel::Order::Number},
    };
    const QString order = takeOption(args, QStringLiteral("--order"));
    // A missing --order is replaced by "period-desc" before the lookup, so the default goes
    // through the same table as a given word. The order is matched as typed, without the
    // lower-casing that --source gets.
    const auto chosen = orders.find(order.isEmpty() ? QStringLiteral("period-desc") : order);
    if (chosen == orders.end())
        throw UsageError{QStringLiteral("--order takes period-desc, period or number")};

    // The window's own filter, so the report lists exactly the rows it shows.
    JVFilter filter;
    const QString source = takeOption(args, QStringLiteral("--source")).toLower();
    static const std::map<QString, JVFilter::Source> sources = {
        {QStringLiteral("gl"), JVFilter::Source::GLJVs},
        {QStringLiteral("ap-inv"), JVFilter::Source::APInvoices},
        {QStringLiteral("ap-chq"), JVFilter::Source::APCheques},
        {QStringLiteral("ar-inv"), JVFilter::Source::ARInvoices},
        {QStringLiteral("ar-pmt"), JVFilter::Source::ARPayments},
    };
    if (!source.isEmpty()) {
        const auto it = sources.find(source);
        if (it == sources.end())
            throw UsageError{QStringLiteral("--source takes gl, ap-inv, ap-chq, ar-inv or ar-pmt")};
        filter.source = it->second;
    }
    // The condition asks whether the option was given, not whether it was yes. "--posted no"
    // yields an optional holding false, which still enters the branch and sets Posted::No.
    if (const std::optional<bool> posted = takeYesNo(args, QStringLiteral("--posted")))
        filter.posted = *posted ? JVFilter::Posted::Yes : JVFilter::Posted::No;
    // The filter's SQL and its parameters come from the same JVFilter and have to travel together.
    // It must therefore be complete before this line; a later change to it would not reach the
    // report.
    return {jvListIndex(chosen->second), filter.sql(), filter.params()};
}

// The accounts window's orders and filter, as its View menu and filter dialog set them.
ListOrderFilter takeAccountsView(QStringList &args)
{
    const QString order = takeOption(args, QStringLiteral("--order"));
    // Words other than these two are refused here, so the last line can reduce the order to one
    // question: "name" or not. An empty order thus means by number.
    if (!order.isEmpty() && order != QLatin1String("number") && order != QLatin1String("name"))
        throw UsageError{QStringLiteral("--order takes number or name")};

    AccountsFilter filter;
    const QString type = takeOption(args, QStringLiteral("--type"));
    if (!type.isEmpty()) {
        bool ok = false;
        filter.type = type.toInt(&ok);
        // toInt gives 0 for unreadable text, so "x" is refused by ok and "0" or "6" by the range.
        // The type is a number from 1 to 5 here, not a word such as "asset" as in the totals and
        // history options.
        if (!ok || filter.type < 1 || filter.type > 5)
            throw UsageError{QStringLiteral("--type takes 1 to 5")};
    }
    if (const std::optional<bool> suspended = takeYesNo(args, QStringLiteral("--suspended")))
        filter.suspended = *suspended ? AccountsFilter::Suspended::Yes : AccountsFilter::Suspended::No;
    // The parameter list is empty because this filter hands over a single expression, unlike the
    // JV view, which passes SQL with parameters.
    return {accountListIndex(order == QLatin1String("name")), filter.expression(), {}};
}

// The view is worked out while the command line is read and then copied into both forms, so the
// PDF or text and the CSV list the same rows in the same order.
ReportKind jvsReportKind()
{
    return {QStringLiteral("JVs"), QStringLiteral("JVs"), [](QStringList &args) -> MakeReport {
                const ListOrderFilter view = takeJVListView(args);
                return [=](Database &db, const ReportSettings &settings, Context &) -> ReportForms {
                    return {[&db, view, settings] { return jvListReport(db, view, settings); },
                            [&db, view] { return jvListCsv(db, view); }};
                };
            }};
}

ReportKind jvReportKind()
{
    return {QStringLiteral("JVs"), QStringLiteral("JVs"), [](QStringList &args) -> MakeReport {
                const JVAddress address = takeJVAddress(args);
                return [=](Database &db, const ReportSettings &settings, Context &) -> ReportForms {
                    // The JV is looked up by number and period once the database is open, before a
                    // form is chosen. The forms then work with its JVID, so both refer to the same
                    // record.
                    const int id = findJV(db, address).integer(u"JVID").value_or(0);
                    return {[&db, id, settings] { return jvReport(db, id, settings); },
                            [&db, id] { return *jvCsv(db, id); }};
                };
            }};
}

ReportKind accountsReportKind()
{
    return {QStringLiteral("GLAccounts"), QStringLiteral("GL Accounts"), [](QStringList &args) -> MakeReport {
                const ListOrderFilter view = takeAccountsView(args);
                return [=](Database &db, const ReportSettings &settings, Context &) -> ReportForms {
                    return {[&db, view, settings] { return accountListReport(db, view, settings); },
                            [&db, view] { return accountListCsv(db, view); }};
                };
            }};
}

// The filter is taken before the order, and both before runReport looks for the place. The forms
// carry copies of them and read the budget when called.
ReportKind budgetReportKind()
{
    return {QStringLiteral("GLBudget"), QStringLiteral("GL Budget"), [](QStringList &args) -> MakeReport {
                const BudgetListFilter filter = takeBudgetFilter(args);
                const BudgetOrder order = takeBudgetOrder(args);
                return [=](Database &db, const ReportSettings &settings, Context &) -> ReportForms {
                    return {
                        [&db, filter, order, settings] { return budgetReport(db, filter, order, settings); },
                        [&db, filter, order] { return budgetReportCsv(db, filter, order); }};
                };
            }};
}

ReportKind trialBalanceReportKind()
{
    return {QStringLiteral("GLReports"), QStringLiteral("GL Reports"), [](QStringList &args) -> MakeReport {
                const FiscalPeriod period = takePeriod(args);
                return [=](Database &db, const ReportSettings &settings, Context &) -> ReportForms {
                    // Computed at once, unlike the other kinds here, whose forms do the reading
                    // when called. The shared pointer lets both forms refer to one result without
                    // copying it, and lets them move from it: a balance captured by value would be
                    // const inside these lambdas.
                    auto balance = std::make_shared<TrialBalance>(computeTrialBalance(db, period));
                    // Each form gives the balance away with std::move, so of the two only one may
                    // be called, and only once, for each result made. A caller wanting both PDF
                    // and CSV would have to make the report twice.
                    return {[balance, settings] { return trialBalanceReport(std::move(*balance), settings); },
                            [balance] { return trialBalanceCsv(std::move(*balance)); }};
                };
            }};
}

ReportKind generalLedgerReportKind()
{
    return {QStringLiteral("GLReports"), QStringLiteral("GL Reports"), [](QStringList &args) -> MakeReport {
                const FiscalPeriod period = takePeriod(args);
                const QString account = takeOption(args, QStringLiteral("--account"));
                return [=](Database &db, const ReportSettings &settings, Context &) -> ReportForms {
                    // An empty account means the ledger isn't limited to one account, so there is
                    // nothing to look up. A given one must exist in GLAccnt; the record found is
                    // not used further, as the forms take the account number itself.
                    if (!account.isEmpty() &&
                        !db.locate(u"GLAccnt", {QStringLiteral("GLAccount")}, {account}))
                        throw Failure{QStringLiteral("account '%1' not found").arg(echo(account))};
                    return {[&db, period, settings, account] {
                                return generalLedgerReport(db, period, settings, account);
                            },
                            [&db, period, account] { return generalLedgerCsv(db, period, account); }};
                };
            }};
}

// Every kind of `kor report`, by the word that names it.
const std::map<QString, ReportKind> &kinds()
{
    // Built on the first call and then shared, so the references handed out stay valid for the
    // whole run. A new kind needs an entry here to be reachable, and its usage lines in a help
    // text.
    static const std::map<QString, ReportKind> kinds{
        {QStringLiteral("jvs"), jvsReportKind()},
        {QStringLiteral("jv"), jvReportKind()},
        {QStringLiteral("accounts"), accountsReportKind()},
        {QStringLiteral("budget"), budgetReportKind()},
        {QStringLiteral("totals"), totalsReportKind()},
        {QStringLiteral("history"), historyReportKind()},
        {QStringLiteral("trial-balance"), trialBalanceReportKind()},
        {QStringLiteral("general-ledger"), generalLedgerReportKind()},
        {QStringLiteral("statement"), statementReportKind()},
        {QStringLiteral("bank-book"), bankBookReportKind()},
        {QStringLiteral("bank-rec"), bankRecReportKind()},
    };
    return kinds;
}

// Carries any kind through the same steps: common options, the kind's own options, the place, then
// the check that nothing is left over. Taking the kind's options later would leave them in the way
// of takePlace and noMoreArguments.
int runReport(const ReportKind &kind, Context &c)
{
    const QString out = takeReportOut(c.args);
    const ReportSettings settings = takeReportSettings(c.args);
    const MakeReport make = kind.takeOptions(c.args);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    // The right and area come from the kind, so each report is opened under the access right of
    // its own window; "trial-balance", for example, asks for GLReports.
    auto db = openPlace(p, c, kind.right, kind.area);
    // The forms made here hold references to *db, so they must be used up before this function
    // returns and closes it. Handing them straight to writeReport keeps them within that time.
    writeReport(make(*db, settings, c), out, c);
    return 0;
}

int report(Context &c)
{
    // takeFirst must not be called on an empty list. The empty word used instead matches no kind,
    // so a bare "kor report" ends in the same message as an unknown one.
    const QString which = c.args.isEmpty() ? QString() : c.args.takeFirst();
    if (const auto it = kinds().find(which); it != kinds().end()) return runReport(it->second, c);
    QStringList names;
    // The map is ordered by key, so the message lists the words alphabetically, starting with
    // accounts and bank-book, whatever their order in the table.
    for (const auto &[name, kind] : kinds())
        names << name;
    throw UsageError{QStringLiteral("report takes %1").arg(names.join(QStringLiteral(", ")))};
}

} // namespace

void registerReportCommands(CommandTable &table)
{
    // One entry serves all the kinds, since report() picks among them by the next word. The usage
    // of "totals" and "history" is not repeated here; it stands with the commands of those names.
    table[QStringLiteral("report")] = {
        report,
        QStringLiteral(
            "  report jvs DIR [--order period-desc|period|number] [--source gl|ap-inv|ap-chq|ar-inv|ar-pmt]\n"
            "             [--posted yes|no] [--a4] --out FILE\n"
            "                            the JV list report\n"
            "  report jv DIR --jv NUMBER --period P/YYYY [--a4] --out FILE\n"
            "                            one JV with its lines\n"
            "  report accounts DIR [--order number|name] [--type 1-5] [--suspended yes|no] [--a4] --out "
            "FILE\n"
            "                            the GL Accounts report\n"
            "  report budget DIR [--type asset|...|equity] [--year YYYY] [--order number|name] [--a4]\n"
            "             --out FILE    the GL Budget report\n"
            "  report trial-balance DIR --period P/YYYY [--a4] --out FILE\n"
            "                            the trial balance of a period\n"
            "  report general-ledger DIR --period P/YYYY [--account NO] [--a4] --out FILE\n"
            "                            the general ledger of a period (of one account)\n"
            "  report statement DIR --title TITLE|--id ID --period P/YYYY [--sub1 CODE] [--sub2 CODE]\n"
            "             [--sub3 CODE] [--no-validate] [--a4] --out FILE\n"
            "                            a financial statement, after its validation (what fails\n"
            "                            it is printed as statement validate prints it)\n"
            "                            FILE ending .pdf gets PDF, .txt the pages' text, .csv the report's\n"
            "                            lines as CSV (column captions, exact amounts, summary last)\n")};
}

} // namespace kor::cli
