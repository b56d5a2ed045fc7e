// kor chart: a chart of Company at a Glance as a picture, a PDF page, or
// its figures as CSV. kor glance cash: the Asset accounts its cash chart
// shows when the company has no bank.
#include "cli/Commands.h"
#include "cli/ReportOutput.h"

#include "glance/ChartDrawing.h"
#include "glance/GlanceFigures.h"
#include "glance/GlanceSettings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kor::cli {

namespace {

// Takes the option out of `args` and accepts both limits, so 100 and 10000 pass while 99 is
// refused. The fallback is returned as given, without the range test.
int pixels(QStringList &args, const QString &option, int fallback)
{
    const QString text = takeOption(args, option);
    if (text.isEmpty()) return fallback;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 100 || value > 10000)
        throw UsageError{option + QStringLiteral(" takes a number of pixels from 100 to 10000")};
    return value;
}

int chart(Context &c)
{
    const QString kindText = takeOption(c.args, QStringLiteral("--kind"));
    const std::optional<ChartKind> kind = chartKindNamed(kindText);
    if (!kind) throw UsageError{QStringLiteral("--kind takes income, cash, expenses or compare")};
    const QString yearText = takeOption(c.args, QStringLiteral("--year"));
    std::optional<int> year;
    if (!yearText.isEmpty()) {
        bool ok = false;
        year = yearText.toInt(&ok);
        // The length is tested on the text because toInt alone would also accept 24 or 20245.
        if (!ok || yearText.size() != 4) throw UsageError{QStringLiteral("--year needs a four-digit year")};
    }
    const QString out = takeOption(c.args, QStringLiteral("--out"));
    // The suffix is compared in lower case, so Books.CSV counts as CSV too. A name that is not CSV
    // must be one isChartFileName accepts.
    const bool csv = QFileInfo(out).suffix().toLower() == QLatin1String("csv");
    if (out.isEmpty() || (!csv && !isChartFileName(out)))
        throw UsageError{QStringLiteral("--out must name a .png, .svg, .pdf or .csv file")};
    ChartFileOptions options;
    options.path = utf8Argument(out, QStringLiteral("--out"));
    // The sizes are read and checked for CSV output as well, so a wrong --width is refused there
    // even though the CSV does not use it.
    options.size = QSize(pixels(c.args, QStringLiteral("--width"), 1200),
                         pixels(c.args, QStringLiteral("--height"), 800));
    const bool a4 = takeFlag(c.args, QStringLiteral("--a4"));
    const bool letter = takeFlag(c.args, QStringLiteral("--letter"));
    if (a4 && letter) throw UsageError{QStringLiteral("--a4 and --letter exclude each other")};
    // Only A4 is recorded: --letter leaves the option false, just as giving neither flag does, and
    // is read so that it can be spelled out and refused beside --a4.
    options.a4 = a4;
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);

    // The arguments are fully checked by now, so a usage error comes before any login or database
    // access.
    auto db = openPlace(p, c, QStringLiteral("GLReports"), QStringLiteral("GL Reports"));
    if (!year) {
        const std::optional<Record> company = db->first(Selection{QStringLiteral("Company")});
        // An absent Company row and an empty FiscalYear both become 0, which the next line turns
        // into a request for --year.
        year = company ? company->integer(u"FiscalYear").value_or(0) : 0;
        if (*year <= 0) throw Failure{QStringLiteral("the company has no fiscal year; give --year")};
    }
    const GlanceFigures figures = computeGlanceFigures(*db, *year, readCashAccounts(*db));
    if (csv) {
        // The figures are computed before the output splits, so the CSV and the picture come from
        // the same numbers; the kind only selects which of them are shown.
        writeReport({{}, [&] { return glanceCsv(figures, *kind); }}, options.path, c);
        return 0;
    }
    // writeChartFile reports failure by text, and an empty one means the file was written.
    const QString error = writeChartFile(figures, {*kind}, options);
    if (!error.isEmpty()) throw Failure{QStringLiteral("cannot write '%1': %2").arg(options.path, error)};
    c.out << "Wrote " << chartTitle(*kind, *year) << " to " << QDir::toNativeSeparators(options.path) << '\n';
    return 0;
}

// The marks as the Cash Accounts dialog lists them: in number order.
void printCashAccounts(Database &db, QTextStream &out)
{
    std::vector<std::pair<QString, QString>> marked;
    // A mark whose account is no longer in GLAccnt is skipped without a message.
    for (int id : readCashAccounts(db))
        if (const std::optional<Record> a = db.findByKey(u"GLAccnt", {id}))
            marked.emplace_back(a->text(u"GLAccount"), a->text(u"AccountName"));
    // Pairs sort by number and then name, and the numbers compare as text: "1000" comes before
    // "200".
    std::sort(marked.begin(), marked.end());
    for (const auto &[number, name] : marked)
        out << number << '\t' << name << '\n';
}

int cash(Context &c)
{
    const Place p = takePlace(c.args);
    const bool clear = takeFlag(c.args, QStringLiteral("--clear"));
    // Must be asked before takeOption removes the option, so that --set with an empty value is
    // still seen as given and can be refused.
    const bool setting = c.args.contains(QStringLiteral("--set"));
    const QString list = takeOption(c.args, QStringLiteral("--set"));
    noMoreArguments(c.args);
    if (clear && setting) throw UsageError{QStringLiteral("--set and --clear exclude each other")};
    // Splitting an empty text yields one empty entry, so the test below catches an empty --set
    // value as well as a gap like "1000,,1010". Without --set that lone entry is there too, which
    // is why the test asks for `setting` first.
    const QStringList numbers = list.split(u',');
    if (setting && std::any_of(numbers.begin(), numbers.end(), [](const QString &n) { return n.isEmpty(); }))
        throw UsageError{
            QStringLiteral("--set takes GL account numbers separated by commas (--clear removes all)")};

    auto db = openPlace(p, c, QStringLiteral("GLReports"), QStringLiteral("GL Reports"));
    if (setting) {
        // Choosing and storing are separate steps: a refusal throws before storeCashAccounts runs,
        // so the old marks stay as they were.
        const CashAccountChoice choice = chooseCashAccounts(*db, numbers);
        if (!choice.refusal.isEmpty())
            throw Failure{choice.refusal + QStringLiteral("; nothing was changed")};
        storeCashAccounts(*db, choice.glAccountIds);
    } else if (clear) {
        storeCashAccounts(*db, {});
    } else if (cashFromBanks(*db)) {
        // Only a plain listing gets this note. It goes to stderr, so stdout holds nothing but the
        // accounts, and the exit code stays 0.
        c.err << "kor glance: the company has a bank, so the cash chart shows the banks' accounts\n";
    }
    // Reads the marks again from the database, so after --set or --clear the output shows what is
    // now stored.
    printCashAccounts(*db, c.out);
    return 0;
}

int glanceCommand(Context &c)
{
    // Takes the action word off first, which leaves the company's place at the front where cash()
    // expects it. No action at all gets the same refusal as an unknown one.
    const QString action = c.args.isEmpty() ? QString() : c.args.takeFirst();
    if (action != QLatin1String("cash")) throw UsageError{QStringLiteral("glance takes cash")};
    return cash(c);
}

} // namespace

void registerGlanceCommands(CommandTable &table)
{
    table[QStringLiteral("chart")] = {
        chart,
        QStringLiteral(
            "  chart DIR --kind income|cash|expenses|compare [--year YYYY]\n"
            "        --out FILE.png|FILE.svg|FILE.pdf|FILE.csv [--width PX] [--height PX] [--a4|--letter]\n"
            "                            a chart of Company at a Glance (the fiscal year unless --year);\n"
            "                            a picture 1200 x 800 unless sized, a Letter or A4 page,\n"
            "                            or its figures as CSV\n")};
    table[QStringLiteral("glance")] = {
        glanceCommand,
        QStringLiteral(
            "  glance cash DIR [--set GLACCOUNT,... | --clear]\n"
            "                            the Asset accounts the cash chart shows when the company\n"
            "                            has no bank: list them, replace them or remove them all\n")};
}

} // namespace kor::cli
