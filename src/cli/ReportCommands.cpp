// kor report jvs|jv|accounts: the JV list, one JV and the chart of accounts
// laid out as the preview shows them, written to PDF or to their text.
#include "cli/Commands.h"

#include "common/Period.h"
#include "reports/engine/PainterRenderer.h"
#include "reports/engine/TextRenderer.h"
#include "reports/lists/AccountListReport.h"
#include "reports/lists/JVListReport.h"
#include "reports/lists/JVReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kor::cli {

namespace {

// Counts the pages that pass through on their way to a file.
class CountingProducer final : public PageProducer
{
public:
    explicit CountingProducer(PageProducer &inner) : m_inner(inner) {}
    bool NextPage(Page &page) override
    {
        if (!m_inner.NextPage(page)) return false;
        ++m_pages;
        return true;
    }
    int Pages() const { return m_pages; }

private:
    PageProducer &m_inner;
    int m_pages = 0;
};

enum class OutputKind
{
    Pdf,
    Text
};

OutputKind KindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf")) return OutputKind::Pdf;
    if (suffix == QLatin1String("txt")) return OutputKind::Text;
    throw UsageError{QStringLiteral("--out must name a .pdf or a .txt file")};
}

QString TakeOut(QStringList &args)
{
    const QString out = takeOption(args, QStringLiteral("--out"));
    if (out.isEmpty()) throw UsageError{QStringLiteral("--out FILE is required")};
    KindOf(out);
    return out;
}

ReportSettings TakeSettings(QStringList &args)
{
    ReportSettings settings;
    settings.PrinterPaperIsA4 = takeFlag(args, QStringLiteral("--a4"));
    return settings;
}

// Pages go straight from the layout into the file, none kept. The file
// appears only complete: a failure leaves any earlier file as it was.
void Write(PageProducer &producer, const QString &path, Context &c)
{
    CountingProducer counted(producer);
    if (KindOf(path) == OutputKind::Text) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw Failure{QStringLiteral("cannot write '%1': %2").arg(path, file.errorString())};
        if (!WriteText(file, counted) || !file.commit())
            throw Failure{QStringLiteral("cannot write '%1': %2").arg(path, file.errorString())};
    } else {
        const QString part = path + QStringLiteral(".part");
        const QString error = WritePdf(part, counted);
        if (!error.isEmpty()) {
            QFile::remove(part);
            throw Failure{error};
        }
        QFile::remove(path);
        if (!QFile::rename(part, path)) {
            QFile::remove(part);
            throw Failure{QStringLiteral("cannot write '%1'").arg(path)};
        }
    }
    c.out << "Wrote " << counted.Pages() << " page(s) to " << QDir::toNativeSeparators(path) << '\n';
}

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
    return value ? field + QStringLiteral(" = true")
                 : QStringLiteral("(%1 IS NULL OR %1 = false)").arg(field);
}

// The JV list's orders and filter, as its View menu and filter dialog set them.
ListOrderFilter TakeJVListView(QStringList &args)
{
    ListOrderFilter view;
    const QString order = takeOption(args, QStringLiteral("--order"));
    if (order.isEmpty() || order == QLatin1String("period-desc"))
        view.index = QStringLiteral("PeriodJVNumberDESC");
    else if (order == QLatin1String("period"))
        view.index = QStringLiteral("PeriodJVNumber");
    else if (order == QLatin1String("number"))
        view.index = QStringLiteral("JVNumber");
    else
        throw UsageError{QStringLiteral("--order takes period-desc, period or number")};

    QStringList conditions;
    const QString source = takeOption(args, QStringLiteral("--source")).toLower();
    static const std::map<QString, std::pair<QString, QString>> sources = {
        {QStringLiteral("gl"), {QStringLiteral("GL"), QString()}},
        {QStringLiteral("ap-inv"), {QStringLiteral("AP"), QStringLiteral("Inv")}},
        {QStringLiteral("ap-chq"), {QStringLiteral("AP"), QStringLiteral("Chq")}},
        {QStringLiteral("ar-inv"), {QStringLiteral("AR"), QStringLiteral("Inv")}},
        {QStringLiteral("ar-pmt"), {QStringLiteral("AR"), QStringLiteral("Pmt")}},
    };
    if (!source.isEmpty()) {
        const auto it = sources.find(source);
        if (it == sources.end())
            throw UsageError{QStringLiteral("--source takes gl, ap-inv, ap-chq, ar-inv or ar-pmt")};
        conditions << QStringLiteral("Source = :source");
        view.filterParams[QStringLiteral("source")] = it->second.first;
        if (!it->second.second.isEmpty()) {
            conditions << QStringLiteral("TransType = :transType");
            view.filterParams[QStringLiteral("transType")] = it->second.second;
        }
    }
    if (const std::optional<bool> posted = TakeYesNo(args, QStringLiteral("--posted")))
        conditions << BooleanCondition(QStringLiteral("Posted"), *posted);
    view.filter = conditions.join(QStringLiteral(" AND "));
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

    QStringList conditions;
    const QString type = takeOption(args, QStringLiteral("--type"));
    if (!type.isEmpty()) {
        bool ok = false;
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

int ReportJVs(Context &c)
{
    const QString out = TakeOut(c.args);
    const ReportSettings settings = TakeSettings(c.args);
    const ListOrderFilter view = TakeJVListView(c.args);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("JVs"), QStringLiteral("JVs"));
    Write(*JVListReport(*db, view, settings), out, c);
    return 0;
}

int ReportJV(Context &c)
{
    const QString out = TakeOut(c.args);
    const ReportSettings settings = TakeSettings(c.args);
    const JVAddress address = takeJVAddress(c.args);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("JVs"), QStringLiteral("JVs"));
    const int id = findJV(*db, address).integer(u"JVID").value_or(0);
    std::unique_ptr<PageProducer> report = JVReport(*db, id, settings);
    if (!report)
        throw Failure{QStringLiteral("JV %1 of period %2 not found")
                          .arg(address.number)
                          .arg(address.period.toString())};
    Write(*report, out, c);
    return 0;
}

int ReportAccounts(Context &c)
{
    const QString out = TakeOut(c.args);
    const ReportSettings settings = TakeSettings(c.args);
    const ListOrderFilter view = TakeAccountsView(c.args);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("GLAccounts"), QStringLiteral("GL Accounts"));
    Write(*AccountListReport(*db, view, settings), out, c);
    return 0;
}

int Report(Context &c)
{
    const QString which = c.args.isEmpty() ? QString() : c.args.takeFirst();
    if (which == QLatin1String("jvs")) return ReportJVs(c);
    if (which == QLatin1String("jv")) return ReportJV(c);
    if (which == QLatin1String("accounts")) return ReportAccounts(c);
    if (which == QLatin1String("statement")) return reportStatement(c);
    throw UsageError{QStringLiteral("report takes jvs, jv, accounts or statement")};
}

} // namespace

void writeReportFile(PageProducer &producer, const QString &path, Context &c)
{
    Write(producer, path, c);
}

void registerReportCommands(CommandTable &table)
{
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
            "  report statement DIR --title TITLE --period P/YYYY [--sub1 CODE] [--sub2 CODE] [--sub3 CODE]\n"
            "             [--no-validate] [--a4] --out FILE\n"
            "                            a financial statement, after its validation; FILE may end .csv\n"
            "                            FILE ending .pdf gets PDF, .txt the pages' text\n")};
}

} // namespace kor::cli
