// kor post, kor unpost, kor check, kor jv: journal vouchers and the ledger.
#include "cli/Commands.h"

#include "accounts/LookUps.h"
#include "banking/BankingCheck.h"
#include "common/AmountFormatter.h"
#include "common/Dates.h"
#include "common/JVFilter.h"
#include "common/Period.h"
#include "common/SourceType.h"
#include "database/StoredMoney.h"
#include "database/audit/AuditChain.h"
#include "database/audit/AuditLog.h"
#include "journal/JVImport.h"
#include "journal/JVListModel.h"
#include "journal/JVPosting.h"
#include "journal/JVWindowModel.h"
#include "journal/LedgerCheck.h"

namespace kor::cli {

namespace {

// The command line has nobody to ask: a refused table lock is retried for
// as long as the standard wait and then reported.
bool neverRetry(const QString &)
{
    return false;
}

int post(Context &c)
{
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("JVs"), QStringLiteral("JVs"));
    JVPosting posting(*db, db->sessionOwner());
    const PostingResult r = posting.postAll(neverRetry);
    c.out << "Posted " << r.posted << " JV(s), " << r.historyRecords << " history record(s)\n";
    for (const NotPosted &n : r.notPosted)
        c.err << "kor post: " << n.jv << " was not posted: " << n.reason << '\n';
    return r.notPosted.empty() ? 0 : 1;
}

int unpost(Context &c)
{
    const JVAddress address = takeJVAddress(c.args);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("JVs"), QStringLiteral("JVs"));
    const Record jv = findJV(*db, address);
    if (!jv.boolean(u"Posted"))
        throw Failure{QStringLiteral("JV %1 of period %2 is not posted")
                          .arg(address.number)
                          .arg(address.period.toString())};
    JVPosting(*db, db->sessionOwner()).unpost(*jv.integer(u"JVID"), neverRetry);
    c.out << "Unposted JV " << address.number << " of period " << address.period.toString() << '\n';
    return 0;
}

int check(Context &c)
{
    const bool full = takeFlag(c.args, QStringLiteral("--full"));
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("GLReports"), QStringLiteral("GL Reports"));
    // The ledger's sums mean nothing in a damaged file, so the file comes first.
    if (const QStringList damage = db->integrityProblems(full); !damage.isEmpty()) {
        for (const QString &line : damage)
            c.out << "damaged: " << line << '\n';
        c.out << "The company's data file is damaged; run Pack/Repair (kor pack) to mend it.\n";
        return 1;
    }
    const QStringList problems = db->caseFoldingProblems() + checkLedger(*db) + checkBanking(*db);
    for (const QString &problem : problems)
        c.out << problem << '\n';
    if (problems.isEmpty()) c.out << "ok\n";
    return problems.isEmpty() ? 0 : 1;
}

int importJVs(Context &c)
{
    const bool acceptWarnings = takeFlag(c.args, QStringLiteral("--accept-warnings"));
    const Place p = takePlace(c.args);
    const QString file = takeImportFile(c.args);
    const auto input = openInputFile(file);
    auto db = openPlace(p, c, QStringLiteral("JVs"), QStringLiteral("JVs"));
    const JVImportResult r = importJVs(*db, *input, acceptWarnings);
    if (!r.fileError.isEmpty()) throw Failure{file + QStringLiteral(": ") + r.fileError};
    if (!r.refused.empty()) return reportRefusedImport(file, r.refused, c);
    for (const JVImportRefusal &cut : r.warnings)
        c.err << file << ':' << cut.line << ": warning: " << cut.message << '\n';
    c.out << "Imported " << r.jvs << " JV(s) with " << r.lines << " line(s)\n";
    return 0;
}

// The JV list's Copy: a new unposted GL JV in the company's default period,
// dated today, with the source's description, Auto-Reverse and lines, saved
// as the JV window's OK saves it. The number is drawn first, as the window
// draws it (used up if the copy fails); the lines and the header are then
// stored in one transaction, the window's own, so a copy cut short leaves
// nothing behind.
int copyJV(Context &c)
{
    CliPrompts prompts;
    prompts.acceptWarnings = takeFlag(c.args, QStringLiteral("--accept-warnings"));
    const JVAddress address = takeJVAddress(c.args);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    CompanyContext company;
    company.database = openPlace(p, c, QStringLiteral("JVs"), QStringLiteral("JVs"));
    company.databasePath = p.server ? p.location.database : p.folder;
    company.refreshCompany();
    Database &db = *company.database;
    const Record source = findJV(db, address);
    if (const QString refusal = JVListModel::copyRefusal(source); !refusal.isEmpty())
        throw Failure{QString(refusal).replace(u'\r', u' ').simplified()};
    LookUps lookups(company);
    JVWindowModel jv(db, company.company, prompts, db.sessionOwner(), lookups);
    jv.startNew();
    jv.copyInto(*source.integer(u"JVID"));
    // OK stores the lines and the header in one transaction, with one entry
    // in the audit trail; a refusal comes through the prompts as a Failure.
    if (!jv.ok()) throw Failure{QStringLiteral("the copy was not saved")};
    const Record &copy = jv.header();
    c.out
        << "Copied JV " << address.number << " of period " << address.period.toString() << " to JV "
        << copy.integer(u"JVNumber").value_or(0) << " of period "
        << FiscalPeriod{copy.integer(u"GLYear").value_or(0), copy.integer(u"GLPeriod").value_or(0)}.toString()
        << '\n';
    return 0;
}

int jv(Context &c)
{
    const QString action = c.args.isEmpty() ? QString() : c.args.takeFirst();
    if (action == QLatin1String("import")) return importJVs(c);
    if (action == QLatin1String("copy")) return copyJV(c);
    if (action != QLatin1String("list"))
        throw UsageError{QStringLiteral("jv takes 'import', 'copy' or 'list'")};
    const bool unpostedOnly = takeFlag(c.args, QStringLiteral("--unposted"));
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("JVs"), QStringLiteral("JVs"));
    const AmountFormatter money(QLocale::c());
    // Newest period first, as the JV list shows them, under the window's
    // own filter: an empty Posted is neither posted nor unposted.
    JVFilter filter;
    if (unpostedOnly) filter.posted = JVFilter::Posted::No;
    db->forEach(
        Selection{.table = QStringLiteral("JV"),
                  .index = QStringLiteral("PeriodJVNumberDESC"),
                  .filter = filter.sql(),
                  .filterParams = filter.params()},
        [&](const Record &r) {
            c.out << Periodppyyyy(r.integer(u"GLPeriod").value_or(0), r.integer(u"GLYear").value_or(0))
                  << '\t' << r.integer(u"JVNumber").value_or(0) << '\t'
                  << SourceType(r.text(u"Source"), r.text(u"TransType")) << '\t'
                  << formatShortDate(r.date(u"TransDate"), QLocale::c()) << '\t'
                  << r.text(u"TransDescription") << '\t' << money.parens(readAmountOrZero(r, u"JVAmount"))
                  << '\t' << (r.boolean(u"Posted") ? "Yes" : "No") << '\n';
            return true;
        });
    return 0;
}

} // namespace

void registerJournalCommands(CommandTable &table)
{
    table[QStringLiteral("post")] = {post,
                                     QStringLiteral("  post DIR                  post every unposted JV\n")};
    table[QStringLiteral("unpost")] = {
        unpost, QStringLiteral("  unpost DIR --jv NUMBER --period P/YYYY\n"
                               "                            take a posted GL JV back out of the ledger\n")};
    table[QStringLiteral("check")] = {
        check,
        QStringLiteral(
            "  check DIR [--full]        check the data file (--full: indexes too), then verify totals\n"
            "                            against history and posted JVs, and the bank statement\n"
            "                            lines against their banks; 'ok' when sound\n")};
    table[QStringLiteral("jv")] = {
        jv,
        QStringLiteral(
            "  jv import DIR FILE.csv [--accept-warnings]\n"
            "                            add unposted GL JVs: columns JV, Period, Year, Date, Description,\n"
            "                            AutoReverse, GLAccount, Sub1, Sub2, Sub3, Amount\n"
            "  jv copy DIR --jv NUMBER --period P/YYYY [--accept-warnings]\n"
            "                            copy a GL JV into a new unposted JV (the default period, dated\n"
            "                            today), as the JV list's Copy does; prints the new JV\n"
            "  jv list DIR [--unposted]  the JVs, newest period first\n")};
}

} // namespace kor::cli
