// kor totals, kor history and kor report totals|history: the GL Totals and
// GL History lists, their exports and their reports, with the windows'
// filters, orders and access rights.
#include "cli/Commands.h"
#include "cli/ReportOutput.h"
#include "common/Echo.h"

#include "common/AccountType.h"
#include "common/AmountFormatter.h"
#include "common/Dates.h"
#include "common/Period.h"
#include "common/SourceType.h"
#include "database/StoredMoney.h"
#include "ledger/AccountTexts.h"
#include "ledger/ExportFile.h"
#include "ledger/GLHistoryExport.h"
#include "ledger/GLTotalsExport.h"
#include "reports/ledger/GLHistoryReport.h"
#include "reports/ledger/GLTotalsReport.h"

namespace kor::cli {

namespace {

// An option left out, or given empty, comes back as nullopt, so the callers can tell "no limit
// given" from a number. Both bounds are inclusive: with 1 and 12, "12" is accepted, while "13" and
// "3x" end in a UsageError.
std::optional<int> takeNumber(QStringList &args, const QString &option, int minimum, int maximum)
{
    const QString text = takeOption(args, option);
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt returns 0 for text it can't read, and 0 lies inside the 0 to 2050 allowed for --year.
    // Without the test of ok, "--year abc" would pass as year 0.
    if (!ok || value < minimum || value > maximum)
        throw UsageError{
            QStringLiteral("%1 takes a whole number from %2 to %3").arg(option).arg(minimum).arg(maximum)};
    return value;
}

// An unknown word is refused here and not returned as nullopt, since the filter would then be left
// without a type and the list would silently show more than was asked for.
std::optional<int> takeType(QStringList &args)
{
    const QString text = takeOption(args, QStringLiteral("--type"));
    if (text.isEmpty()) return std::nullopt;
    const std::optional<int> code = accountTypeCode(text);
    if (!code) throw UsageError{QStringLiteral("--type takes asset, liability, revenue, expense or equity")};
    return code;
}

// The word is lower-cased first, so "NET" and "net" choose the same data. Leaving the option out
// is the same as "auto"; any other word is a UsageError.
GLTotalsData takeData(QStringList &args)
{
    const QString data = takeOption(args, QStringLiteral("--data")).toLower();
    if (data.isEmpty() || data == QLatin1String("auto")) return GLTotalsData::Auto;
    if (data == QLatin1String("balance")) return GLTotalsData::Balance;
    if (data == QLatin1String("net")) return GLTotalsData::NetChange;
    throw UsageError{QStringLiteral("--data takes auto, balance or net")};
}

GLTotalsOrder takeOrder(QStringList &args)
{
    const QString order = takeOption(args, QStringLiteral("--order")).toLower();
    if (order.isEmpty() || order == QLatin1String("number")) return GLTotalsOrder::AccountNo;
    if (order == QLatin1String("name")) return GLTotalsOrder::Name;
    throw UsageError{QStringLiteral("--order takes number or name")};
}

GLTotalsFilter takeTotalsFilter(QStringList &args)
{
    GLTotalsFilter filter;
    filter.accountType = takeType(args);
    filter.year = takeNumber(args, QStringLiteral("--year"), 0, 2050);
    return filter;
}

// Returns HistorySource::None when the option is missing, so callers can store the result without
// a test. The table is built on the first call and kept for later ones.
HistorySource takeSource(QStringList &args)
{
    const QString source = takeOption(args, QStringLiteral("--source")).toLower();
    static const std::map<QString, HistorySource> sources = {
        {QStringLiteral("ap-inv"), HistorySource::APInvoices},
        {QStringLiteral("ap-chq"), HistorySource::APCheques},
        {QStringLiteral("ar-inv"), HistorySource::ARInvoices},
        {QStringLiteral("ar-pmt"), HistorySource::ARPayments},
        {QStringLiteral("gl"), HistorySource::GLJVs}};
    if (source.isEmpty()) return HistorySource::None;
    const auto it = sources.find(source);
    if (it == sources.end())
        throw UsageError{QStringLiteral("--source takes ap-inv, ap-chq, ar-inv, ar-pmt or gl")};
    return it->second;
}

// The history filter's options; the account number is resolved once the
// company is open.
struct HistoryOptions
{
    GLHistoryFilter filter;
    QString accountNo;
};

// Works on the command line alone, before a database is open. That is why the account number stays
// as text here and has to go through resolve() before the filter is used.
HistoryOptions takeHistoryOptions(QStringList &args)
{
    HistoryOptions o;
    o.accountNo = takeOption(args, QStringLiteral("--account"));
    o.filter.accountType = takeType(args);
    // Tested as soon as both values are known, so the clash is reported as a usage error before
    // the company is opened.
    if (!o.accountNo.isEmpty() && o.filter.accountType)
        throw UsageError{QStringLiteral("--account and --type exclude each other")};
    o.filter.source = takeSource(args);
    o.filter.year = takeNumber(args, QStringLiteral("--year"), 0, 2050);
    o.filter.period = takeNumber(args, QStringLiteral("--period"), 1, 12);
    return o;
}

// Completes the parsed filter with the account's GLAccountID, looked up by its number. With no
// account given the filter goes back unchanged; an unknown number is a Failure, so a mistyped
// account is not mistaken for one without history.
GLHistoryFilter resolve(Database &db, const HistoryOptions &o)
{
    GLHistoryFilter filter = o.filter;
    if (o.accountNo.isEmpty()) return filter;
    const std::optional<Record> account = db.locate(u"GLAccnt", {QStringLiteral("GLAccount")}, {o.accountNo});
    if (!account) throw Failure{QStringLiteral("Account no. '%1' not found").arg(echo(o.accountNo))};
    filter.accountId = account->integer(u"GLAccountID");
    filter.accountNo = o.accountNo;
    return filter;
}

// The message comes after write() has returned. If the writer throws, the exception passes through
// and no export is announced.
void writeExport(const QString &path, const std::function<void()> &write, Context &c)
{
    write();
    c.out << "Exported to " << path << '\n';
}

// The options are taken out of the arguments before takePlace and noMoreArguments look at what is
// left, so an option added here must be taken above those two calls. The company is opened last,
// after the whole command line has been accepted.
int totals(Context &c)
{
    const QString exportFile = takeOption(c.args, QStringLiteral("--export"));
    const GLTotalsFilter filter = takeTotalsFilter(c.args);
    const GLTotalsData data = takeData(c.args);
    const GLTotalsOrder order = takeOrder(c.args);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("GLBalances"), QStringLiteral("GL Totals"));
    const std::vector<GLTotalsRow> rows = readGLTotals(*db, filter, order);
    if (!exportFile.isEmpty()) {
        // The lambda captures by reference, which is sound because writeExport calls it at once
        // and doesn't keep it. The separator depends on the file's name, so the same name goes to
        // exportSeparator and writeExportFile.
        writeExport(
            exportFile,
            [&] { writeExportFile(exportFile, glTotalsExportLines(rows, exportSeparator(exportFile))); }, c);
        return 0;
    }
    const AmountFormatter money(QLocale::c());
    // Four fixed captions and twelve periods make 16 tab-separated columns. The fields of a row
    // are appended in the same order below, so a column added here needs its field there too.
    QStringList header{QStringLiteral("Account no."), QStringLiteral("Name"), QStringLiteral("Year"),
                       QStringLiteral("Opening Balance")};
    for (int i = 1; i <= 12; ++i)
        header << QStringLiteral("Period %1").arg(i);
    c.out << header.join(u'\t') << '\n';
    // A missing amount becomes an empty field, not a formatted zero. The field itself is still
    // appended, so the later columns keep their places.
    auto shown = [&](const std::optional<Money> &m) { return m ? money.cr(*m) : QString(); };
    for (const GLTotalsRow &row : rows) {
        QStringList fields{row.GLAccountwSubs(), row.AccountNamewSubs(),
                           row.GLYear ? QString::number(*row.GLYear) : QString(), shown(row.OpeningBal)};
        for (const std::optional<Money> &period : periodColumns(row, data))
            fields << shown(period);
        c.out << fields.join(u'\t') << '\n';
    }
    return 0;
}

int history(Context &c)
{
    const QString exportFile = takeOption(c.args, QStringLiteral("--export"));
    const HistoryOptions options = takeHistoryOptions(c.args);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("GLHistory"), QStringLiteral("GL History"));
    // Resolved before anything is printed or exported, so an unknown account number fails without
    // leaving a header line or a file behind.
    const GLHistoryFilter filter = resolve(*db, options);
    AccountTexts texts(*db);
    if (!exportFile.isEmpty()) {
        writeExport(
            exportFile, [&] { writeGLHistoryExport(*db, filter, texts, exportFile); }, c);
        return 0;
    }
    const AmountFormatter money(QLocale::c());
    c.out << "Period\tDate\tJV no.\tSource\tDescription\tAmount\tAccount no.\tName\n";
    db->forEach(filter.selection(), [&](const Record &r) {
        c.out << Periodppyyyy(r.integer(u"GLPeriod").value_or(0), r.integer(u"GLYear").value_or(0)) << '\t'
              << formatShortDate(r.date(u"TransDate"), QLocale::c()) << '\t'
              << r.value(u"JVNumber").toString() << '\t'
              << SourceType(r.text(u"Source"), r.text(u"TransType")) << '\t' << r.text(u"TransDescription")
              << '\t' << money.cr(readAmountOrZero(r, u"Amount")) << '\t' << texts.GLAccountwSubs(r) << '\t'
              << texts.AccountNamewSubs(r) << '\n';
        return true;
    });
    return 0;
}

} // namespace

// The work is split into stages. The outer lambda takes the kind's options off the command line,
// the one it returns runs once the database is open, and that one gives back two callables: the
// laid-out report first, the CSV second. The totals are read inside whichever of them is called.
ReportKind totalsReportKind()
{
    return {QStringLiteral("GLBalances"), QStringLiteral("GL Totals"), [](QStringList &args) -> MakeReport {
                const GLTotalsFilter filter = takeTotalsFilter(args);
                const GLTotalsData data = takeData(args);
                const GLTotalsOrder order = takeOrder(args);
                // Captures by value, because the filter, data and order are locals of the
                // option-taking lambda and are gone by the time this one runs.
                return [=](Database &db, const ReportSettings &settings, Context &) -> ReportForms {
                    // The database is held by reference, so it must stay open until the chosen
                    // form has run; the settings are copied.
                    return {[&db, filter, order, data, settings] {
                                return glTotalsReport(readGLTotals(db, filter, order), data, settings);
                            },
                            [&db, filter, order, data] {
                                return glTotalsCsv(readGLTotals(db, filter, order), data);
                            }};
                };
            }};
}

ReportKind historyReportKind()
{
    return {QStringLiteral("GLHistory"), QStringLiteral("GL History"), [](QStringList &args) -> MakeReport {
                const HistoryOptions options = takeHistoryOptions(args);
                return [=](Database &db, const ReportSettings &settings, Context &) -> ReportForms {
                    // Done here and not inside the forms, so both share one resolved filter and an
                    // unknown account fails before either is called.
                    const GLHistoryFilter filter = resolve(db, options);
                    return {[&db, filter, settings] { return glHistoryReport(db, filter, settings); },
                            [&db, filter] { return glHistoryCsv(db, filter); }};
                };
            }};
}

void registerLedgerCommands(CommandTable &table)
{
    // The help text also covers "report totals", which is not an entry of this table: it is
    // reached through the "report" command, which looks up totalsReportKind(). A change to the
    // options has to be made in the text for both.
    table[QStringLiteral("totals")] = {
        totals,
        QStringLiteral("  totals DIR [--type asset|liability|revenue|expense|equity] [--year YYYY]\n"
                       "            [--data auto|balance|net] [--order number|name] [--export FILE]\n"
                       "                            the GL Totals list, or its export file (tab-separated\n"
                       "                            for .xls, comma-separated otherwise)\n"
                       "  report totals DIR [the totals filters and --data] [--a4] --out FILE\n"
                       "                            the GL Totals report\n")};
    table[QStringLiteral("history")] = {
        history,
        QStringLiteral("  history DIR [--account NO | --type ...] [--source ap-inv|ap-chq|ar-inv|ar-pmt|gl]\n"
                       "             [--year YYYY] [--period P] [--export FILE]\n"
                       "                            the GL History list, newest first, or its export\n"
                       "  report history DIR [the history filters] [--a4] --out FILE\n"
                       "                            the GL History report\n")};
}

} // namespace kor::cli
