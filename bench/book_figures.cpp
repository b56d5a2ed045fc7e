// One figure over a posted book, timed in-process, one figure per process so
// that the process's peak memory (VmHWM) belongs to that figure alone: the
// trial balance, the income statement, the GL totals of a year, one account's
// history for one period, the GL History window's first screen, the general
// ledger report's first page and the JV list report's first page.
// bench/compare.sh runs it for each figure over books of two sizes and sets
// the results beside `kor` and ledger(1).
// Prints one line: FIGURE first_ms best_ms peak_kb rows.
//
// Usage: book_figures build N [--server HOST NAME]
//            the posted book of N JVs: the cached folder (PostedBook.h), or a
//            server database, written when it holds no company yet; prints
//            its place
//        book_figures FIGURE FOLDER|--server HOST NAME --period P/YYYY
//            [--account NO] [--runs R]
//            FIGURE: trial-balance, income-statement, totals, history,
//            history-list, gl-first-page, jvs-first-page. The income
//            statement is the one titled "Income Statement" (kor statement
//            autocreate --kind income).
#include "PostedBook.h"
#include "ProcessMemory.h"
#include "database/Database.h"
#include "ledger/AccountTexts.h"
#include "ledger/GLHistoryFilter.h"
#include "ledger/GLHistoryModel.h"
#include "ledger/GLTotals.h"
#include "reports/ledger/GeneralLedgerReport.h"
#include "reports/ledger/TrialBalanceReport.h"
#include "reports/lists/JVListReport.h"
#include "statements/StatementComputation.h"
#include "statements/StatementStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace kor;
using namespace kor::bench;

namespace {

long peakKb()
{
    return statusKb("VmHWM:");
}

class SilentPrompts final : public Prompts
{
public:
    void message(Icon, const QString &, const QString &) override {}
    Answer question(Icon, const QString &, const QString &, Buttons) override { return Answer::Cancel; }
};

[[noreturn]] void usage(const char *why)
{
    std::fprintf(stderr, "book_figures: %s\n", why);
    std::exit(2);
}

QString take(QStringList &args, const QString &option)
{
    const qsizetype at = args.indexOf(option);
    if (at < 0) return {};
    if (at + 1 >= args.size()) usage("an option lacks its value");
    const QString value = args[at + 1];
    args.remove(at, 2);
    return value;
}

std::unique_ptr<Database> open(QStringList &args)
{
    if (args.value(0) == QLatin1String("--server")) {
        if (args.size() < 3) usage("--server needs HOST and NAME");
        return Database::openServer({args[1], args[2]});
    }
    if (args.isEmpty()) usage("no book named");
    if (!Database::folderHoldsCompany(args[0])) usage("the folder holds no company");
    return Database::openFolder(args[0]);
}

int build(QStringList &args)
{
    const int count = args.value(0).toInt();
    if (count <= 0) usage("build needs a JV count");
    if (args.value(1) != QLatin1String("--server")) {
        std::printf("%s\n", qPrintable(cachedPostedBook(count)));
        return 0;
    }
    if (args.size() < 4) usage("--server needs HOST and NAME");
    const ServerLocation where{args[2], args[3]};
    serverPostedBook(count, where);
    std::printf("%s\n", qPrintable(where.database));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the reports measure fonts through the GUI library
    QStringList args = app.arguments().mid(1);
    const QString figure = args.isEmpty() ? QString() : args.takeFirst();
    if (figure == QLatin1String("build")) return build(args);

    const int runs = std::max(1, take(args, QStringLiteral("--runs")).toInt());
    const QString account = take(args, QStringLiteral("--account"));
    const QStringList periodParts = take(args, QStringLiteral("--period")).split(u'/');
    const FiscalPeriod period{periodParts.value(1).toInt(), periodParts.value(0).toInt()};
    if (period.year == 0 || period.period < 1 || period.period > 12) usage("--period takes P/YYYY");
    auto db = open(args);
    const ReportSettings settings;

    // Each run does the work the command or the window does; `rows` is what
    // it produced, so a figure over an empty selection shows as such.
    long rows = 0;
    std::function<void()> work;
    if (figure == QLatin1String("trial-balance")) {
        work = [&] { rows = long(computeTrialBalance(*db, period).lines.size()); };
    } else if (figure == QLatin1String("income-statement")) {
        const std::optional<int> id = StatementStore(*db).findByTitle(QStringLiteral("Income Statement"));
        if (!id) usage("no statement titled \"Income Statement\"");
        work = [&, id = *id] {
            rows =
                long(computeStatement(*db, StatementRun{id, period.period, period.year, {0, 0, 0}, QString()})
                         .lines.size());
        };
    } else if (figure == QLatin1String("totals")) {
        work = [&] {
            rows =
                long(readGLTotals(*db, GLTotalsFilter{.year = period.year}, GLTotalsOrder::AccountNo).size());
        };
    } else if (figure == QLatin1String("history")) {
        if (account.isEmpty()) usage("history needs --account");
        const std::optional<Record> found = db->locate(u"GLAccnt", {QStringLiteral("GLAccount")}, {account});
        if (!found) usage("no such account");
        GLHistoryFilter filter =
            GLHistoryFilter::forAccount(found->integer(u"GLAccountID").value_or(0), account, period.year);
        filter.period = period.period;
        // The records with their display texts, as `kor history` prints them.
        work = [&, filter] {
            AccountTexts texts(*db);
            rows = 0;
            db->forEach(filter.selection(), [&](const Record &r) {
                texts.GLAccountwSubs(r);
                texts.AccountNamewSubs(r);
                ++rows;
                return true;
            });
        };
    } else if (figure == QLatin1String("history-list")) {
        // The GL History window opening on all history, its first screen drawn.
        work = [&] {
            SilentPrompts prompts;
            GLHistoryModel list(*db, prompts);
            list.ShowAllHistory();
            for (int c = 0; c < GLHistoryModel::ColumnCount; ++c)
                list.index(0, c).data();
            rows = list.rowCount();
        };
    } else if (figure == QLatin1String("gl-first-page")) {
        work = [&] {
            Page page;
            rows = generalLedgerReport(*db, period, settings)->nextPage(page) ? 1 : 0;
        };
    } else if (figure == QLatin1String("jvs-first-page")) {
        work = [&] {
            Page page;
            rows =
                jvListReport(*db, ListOrderFilter{.index = QString::fromLatin1(JVListDefaultIndex)}, settings)
                        ->nextPage(page)
                    ? 1
                    : 0;
        };
    } else {
        usage("unknown figure");
    }

    double first = 0, best = 1e18;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        work();
        const double ms = t.nsecsElapsed() / 1e6;
        if (run == 0) first = ms;
        best = std::min(best, ms);
    }
    std::printf("%s %.2f %.2f %ld %ld\n", qPrintable(figure), first, best, peakKb(), rows);
    return 0;
}
