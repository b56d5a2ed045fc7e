// kor report KIND: the list and ledger reports laid out as the preview shows
// them, written to PDF or to their text, or their lines as CSV.
#include "cli/Commands.h"
#include "cli/ReportOutput.h"

#include "common/JVFilter.h"
#include "common/Period.h"
#include "reports/ledger/BudgetReport.h"
#include "reports/ledger/GeneralLedgerReport.h"
#include "reports/ledger/TrialBalanceReport.h"
#include "reports/lists/AccountListReport.h"
#include "reports/lists/JVListReport.h"
#include "reports/lists/JVReport.h"

namespace kor::cli {

namespace {

// Three outcomes: nullopt for an absent or empty option, which callers treat as no condition, true
// for yes and false for no, in upper or lower case. Anything else is a usage error naming the
// option.
std::optional<bool> TakeYesNo(QStringList &args, const QString &option)
{
    const QString value = takeOption(args, option).toLower();
    if (value.isEmpty()) return std::nullopt;
    if (value == QLatin1String("yes")) return true;
    if (value == QLatin1String("no")) return false;
    throw UsageError{QStringLiteral("%1 takes yes or no").arg(option)};
}

// An empty boolean field counts as No, as the lists show it.
QString BooleanCondition(const QString &field, bool value)
{
    // In SQL a NULL is not equal to false, so No needs the extra IS NULL test. The parentheses
    // keep the OR together when the caller joins conditions with AND. For Suspended and false the
    // result is "(Suspended IS NULL OR Suspended = false)"; arg fills both %1. field goes into the
    // SQL as it stands, so it must be a column name fixed in the code.
    return value ? field + QStringLiteral(" = true")
                 : QStringLiteral("(%1 IS NULL OR %1 = false)").arg(field);
}

// The JV list's orders and filter, as its View menu and filter dialog set them.
ListOrderFilter TakeJVListView(QStringList &args)
{
    ListOrderFilter view;
    // Matched as typed, unlike --source and --posted, so "Period" is refused. The order travels as
    // the name of an index, apart from the filter text.
    const QString order = takeOption(args, QStringLiteral("--order"));
    if (order.isEmpty() || order == QLatin1String("period-desc"))
        view.index = QStringLiteral("PeriodJVNumberDESC");
    else if (order == QLatin1String("period"))
        view.index = QStringLiteral("PeriodJVNumber");
    else if (order == QLatin1String("number"))
        view.index = QStringLiteral("JVNumber");
    else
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
    // The outer test asks whether the option was given, *posted what it said; testing just one
    // would mix up "no" with absent.
    if (const std::optional<bool> posted = TakeYesNo(args, QStringLiteral("--posted")))
        filter.posted = *posted ? JVFilter::Posted::Yes : JVFilter::Posted::No;
    // Taken after source and posted are set, and both from the same filter, because the parameters
    // belong to the placeholders in the SQL text.
    view.filter = filter.sql();
    view.filterParams = filter.params();
    return view;
}

// The accounts window's orders and filter.
ListOrderFilter TakeAccountsView(QStringList &args)
{
    ListOrderFilter view;
    const QString order = takeOption(args, QStringLiteral("--order"));
    if (order.isEmpty() || order == QLatin1String("number"))
        view.index = QStringLiteral("GLAccount");
    else if (order == QLatin1String("name"))
        view.index = QStringLiteral("AccountName1");
    else
        throw UsageError{QStringLiteral("--order takes number or name")};

    // Gathered as a list so that each option adds its own condition and join puts in the ANDs.
    // --type 2 with --suspended no gives "AccountType = :type AND (Suspended IS NULL OR Suspended
    // = false)" with type bound to 2; with neither option the filter text is empty.
    QStringList conditions;
    const QString type = takeOption(args, QStringLiteral("--type"));
    if (!type.isEmpty()) {
        bool ok = false;
        // Here the type is its number, 1 to 5 inclusive, not a name as in the totals and history
        // filters. It is bound as a parameter under the key without the colon.
        const int code = type.toInt(&ok);
        if (!ok || code < 1 || code > 5) throw UsageError{QStringLiteral("--type takes 1 to 5")};
        conditions << QStringLiteral("AccountType = :type");
        view.filterParams[QStringLiteral("type")] = code;
    }
    if (const std::optional<bool> suspended = TakeYesNo(args, QStringLiteral("--suspended")))
        conditions << BooleanCondition(QStringLiteral("Suspended"), *suspended);
    view.filter = conditions.join(QStringLiteral(" AND "));
    return view;
}

// The shape shared by the report functions below: options first, then the place, then
// noMoreArguments for leftovers, and the company is opened after all of these. writeReport gets
// two functions, one for the laid-out report and one for the CSV, so neither form is built before
// it is asked for.
int ReportJVs(Context &c)
{
    const QString out = takeReportOut(c.args);
    const ReportSettings settings = takeReportSettings(c.args);
    const ListOrderFilter view = TakeJVListView(c.args);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("JVs"), QStringLiteral("JVs"));
    writeReport({[&] { return JVListReport(*db, view, settings); }, [&] { return JVListCsv(*db, view); }},
                out, c);
    return 0;
}

int ReportJV(Context &c)
{
    const QString out = takeReportOut(c.args);
    const ReportSettings settings = takeReportSettings(c.args);
    const JVAddress address = takeJVAddress(c.args);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("JVs"), QStringLiteral("JVs"));
    // findJV turns number and period into a record once; both functions then work from its JVID
    // and the address is not needed again.
    const int id = findJV(*db, address).integer(u"JVID").value_or(0);
    writeReport({[&] { return JVReport(*db, id, settings); }, [&] { return *JVCsv(*db, id); }}, out, c);
    return 0;
}

int ReportAccounts(Context &c)
{
    const QString out = takeReportOut(c.args);
    const ReportSettings settings = takeReportSettings(c.args);
    const ListOrderFilter view = TakeAccountsView(c.args);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("GLAccounts"), QStringLiteral("GL Accounts"));
    writeReport(
        {[&] { return AccountListReport(*db, view, settings); }, [&] { return AccountListCsv(*db, view); }},
        out, c);
    return 0;
}

int ReportBudget(Context &c)
{
    const QString out = takeReportOut(c.args);
    const ReportSettings settings = takeReportSettings(c.args);
    const BudgetListFilter filter = takeBudgetFilter(c.args);
    const BudgetOrder order = takeBudgetOrder(c.args);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("GLBudget"), QStringLiteral("GL Budget"));
    // Filter and order go to both forms; settings concern just the laid-out pages, so the CSV does
    // without them.
    writeReport({[&] { return BudgetReport(*db, filter, order, settings); },
                 [&] { return BudgetReportCsv(*db, filter, order); }},
                out, c);
    return 0;
}

int ReportTrialBalance(Context &c)
{
    const QString out = takeReportOut(c.args);
    const ReportSettings settings = takeReportSettings(c.args);
    const FiscalPeriod period = takePeriod(c.args);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("GLReports"), QStringLiteral("GL Reports"));
    // Not const, because both functions below move it out. Whichever runs takes the contents with
    // it, so writeReport must call just one of them, and once; a second call would work on a
    // moved-from balance.
    TrialBalance balance = ComputeTrialBalance(*db, period);
    writeReport({[&] { return TrialBalanceReport(std::move(balance), settings); },
                 [&] { return TrialBalanceCsv(std::move(balance)); }},
                out, c);
    return 0;
}

int ReportGeneralLedger(Context &c)
{
    const QString out = takeReportOut(c.args);
    const ReportSettings settings = takeReportSettings(c.args);
    const FiscalPeriod period = takePeriod(c.args);
    const QString account = takeOption(c.args, QStringLiteral("--account"));
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("GLReports"), QStringLiteral("GL Reports"));
    // An empty account means the whole ledger and skips the check. A number that is given must
    // exist, so a typing mistake is reported instead of going into the report as a filter.
    if (!account.isEmpty() && !db->locate(u"GLAccnt", {QStringLiteral("GLAccount")}, {account}))
        throw Failure{QStringLiteral("account '%1' not found").arg(account)};
    writeReport({[&] { return GeneralLedgerReport(*db, period, settings, account); },
                 [&] { return GeneralLedgerCsv(*db, period, account); }},
                out, c);
    return 0;
}

const ReportKinds &Kinds()
{
    // The lambda runs once, at the first call of Kinds, and the map is const afterwards. A new
    // kind must therefore be added inside the lambda, directly or through a call such as
    // registerLedgerReports, to be found.
    static const ReportKinds kinds = [] {
        ReportKinds k{{QStringLiteral("jvs"), ReportJVs},
                      {QStringLiteral("jv"), ReportJV},
                      {QStringLiteral("accounts"), ReportAccounts},
                      {QStringLiteral("budget"), ReportBudget},
                      {QStringLiteral("trial-balance"), ReportTrialBalance},
                      {QStringLiteral("general-ledger"), ReportGeneralLedger},
                      {QStringLiteral("statement"), reportStatement}};
        registerLedgerReports(k);
        return k;
    }();
    return kinds;
}

int Report(Context &c)
{
    // The kind is taken off the front, so the report function sees the arguments that follow it.
    // With no arguments which is empty, matches no kind and ends in the usage error.
    const QString which = c.args.isEmpty() ? QString() : c.args.takeFirst();
    if (const auto it = Kinds().find(which); it != Kinds().end()) return it->second(c);
    QStringList names;
    // The names come from the map itself, so a new kind appears in the message without further
    // change.
    for (const auto &[name, run] : Kinds())
        names << name;
    throw UsageError{QStringLiteral("report takes %1").arg(names.join(QStringLiteral(", ")))};
}

} // namespace

void registerReportCommands(CommandTable &table)
{
    // One entry serves all the kinds. The texts for totals and history stand in the help of the
    // commands with those names, so this list is shorter than Kinds by those two.
    table[QStringLiteral("report")] = {
        Report,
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
