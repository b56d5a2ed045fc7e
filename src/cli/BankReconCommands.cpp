// kor bank reconcile / unreconcile and kor report bank-book / bank-rec: a
// bank's reconciliation against its statement, and the banking reports.
#include "cli/BankReconCommands.h"
#include "cli/ReportOutput.h"

#include "banking/BankReports.h"
#include "banking/BankingError.h"
#include "banking/Banks.h"

#include <set>

namespace kor::cli {

namespace {

// An absent or empty option gives an invalid QDate, which callers test with isValid() to mean "not
// given". Text that is present but is no real calendar day, such as 2024-02-30, ends in a
// UsageError instead of passing as absent.
QDate takeDate(QStringList &args, const QString &option)
{
    const QString text = takeOption(args, option);
    if (text.isEmpty()) return {};
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid())
        throw UsageError{QStringLiteral("%1 takes a date as YYYY-MM-DD, not '%2'").arg(option, text)};
    return d;
}

// Returns nullopt only when the option is absent or empty, so an amount of zero stays distinct
// from no amount. Parsing uses the C locale, so scripts can write amounts the same way whatever
// the user's own locale is.
std::optional<Money> takeAmount(QStringList &args, const QString &option)
{
    const QString text = takeOption(args, option);
    if (text.isEmpty()) return std::nullopt;
    const auto parsed = Money::parse(text, QLocale::c());
    // The parse result has two levels, and both must hold a value before the double dereference
    // below is valid.
    if (!parsed || !*parsed)
        throw UsageError{QStringLiteral("%1 takes an amount, not '%2'").arg(option, text)};
    return **parsed;
}

// Owns the open database together with the bank chosen in it. Locks and reconciliations built on
// *db must be declared after the Opened they use, so that they are destroyed before the database
// is.
struct Opened
{
    std::unique_ptr<Database> db;
    int bankId = 0;
};

// Callers take their own options out of c.args first, because noMoreArguments runs here once
// --bank and the place are taken. All argument checks come before openPlace, so a usage mistake
// ends the command without opening the database.
Opened openForBank(Context &c, const QString &right, const QString &area)
{
    const QString name = takeOption(c.args, QStringLiteral("--bank"));
    if (name.trimmed().isEmpty()) throw UsageError{QStringLiteral("--bank NAME is required")};
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    Opened o{openPlace(p, c, right, area), 0};
    o.bankId = findBank(*o.db, name).integer(u"BankID").value_or(0);
    return o;
}

// Writes tab-separated text: label and value lines first, then a header and one line per item. The
// order of the seven fields in the loop must stay that of the header.
void printState(QTextStream &out, const Reconciliation &r)
{
    out << "Bank\t" << r.bankName() << '\n'
        << "Statement date\t" << r.stmtDate().toString(Qt::ISODate) << '\n'
        << "Statement balance\t" << r.stmtBalance().toExactString() << '\n'
        << "Last reconciled balance\t" << r.openingBalance().toExactString() << '\n'
        << "Cleared balance\t" << r.clearedBalance().toExactString() << '\n'
        << "Difference\t" << r.difference().toExactString() << '\n'
        << "Records\t" << r.items().size() << " uncleared, " << r.tickedCount() << " ticked\n";
    out << "Cleared\tGLHistID\tDate\tJV no.\tDescription\tAmount\tStatement line\n";
    for (size_t i = 0; i < r.items().size(); ++i) {
        const ReconItem &item = r.items()[i];
        // An unticked item, or one without a statement line, leaves its field empty but keeps the
        // tab, so the columns stay aligned.
        out << (r.ticked(i) ? "x" : "") << '\t' << item.glHistId << '\t' << item.date.toString(Qt::ISODate)
            << '\t' << item.jvNumber << '\t' << item.description << '\t' << item.amount.toExactString()
            << '\t' << (item.bankLineId ? QString::number(*item.bankLineId) : QString()) << '\n';
    }
}

// Takes all options, opens the bank, applies the ticks and prints the resulting state. Only with
// --finish does it go on to finishReconciliation; otherwise it returns after printing.
int reconcile(Context &c)
{
    QDate date = takeDate(c.args, QStringLiteral("--date"));
    std::optional<Money> balance = takeAmount(c.args, QStringLiteral("--balance"));
    const bool all = takeFlag(c.args, QStringLiteral("--all"));
    const QString clear = takeOption(c.args, QStringLiteral("--clear"));
    const QString unclear = takeOption(c.args, QStringLiteral("--unclear"));
    const bool finish = takeFlag(c.args, QStringLiteral("--finish"));
    // Turns "12, 15,,12" into the set {12, 15}: empty parts are skipped, blanks around a number
    // are trimmed and duplicates collapse. An empty option gives an empty set, and a part that is
    // not a whole number throws a UsageError.
    const auto ids = [](const QString &list, const QString &option) {
        std::set<qint64> set;
        for (const QString &s : list.split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            set.insert(s.trimmed().toLongLong(&ok));
            if (!ok) throw UsageError{QStringLiteral("%1 takes GLHistIDs separated by commas").arg(option)};
        }
        return set;
    };
    // Both lists are parsed before openForBank, so a malformed id is refused before the database
    // is opened.
    const std::set<qint64> toClear = ids(clear, QStringLiteral("--clear"));
    const std::set<qint64> toUnclear = ids(unclear, QStringLiteral("--unclear"));
    Opened o = openForBank(c, QStringLiteral("BankRec"), QStringLiteral("Bank Reconciliation"));
    Database &db = *o.db;
    const StatementEnding ending = newestStatementEnding(db, o.bankId);
    // Date and balance fall back separately to the newest statement's ending, so giving one on the
    // command line still lets the other come from the statement. If either is still missing
    // afterwards, the command stops.
    if (!date.isValid()) date = ending.date;
    if (!balance) balance = ending.balance;
    if (!date.isValid() || !balance)
        throw UsageError{
            QStringLiteral("--date and --balance are required: the bank's statements do not give them")};
    // Taken before the reconciliation is opened and held until the function returns, so reading
    // the items, ticking them and finishing all happen under one lock.
    const BankReconLock lock(db, o.bankId, db.sessionOwner());
    Reconciliation r = Reconciliation::open(db, o.bankId, date);
    r.setStmtBalance(*balance);
    // The order decides which option wins: --all first, then --clear, then --unclear for each
    // item. Thus --all --unclear 15 ticks everything except 15, and an id named in both lists ends
    // up unticked.
    if (all) r.setAllTicked(true);
    for (size_t i = 0; i < r.items().size(); ++i) {
        if (toClear.count(r.items()[i].glHistId)) r.setTicked(i, true);
        if (toUnclear.count(r.items()[i].glHistId)) r.setTicked(i, false);
    }
    // Printed before finishing, so the balances and the difference are already on the output if
    // finishReconciliation throws.
    printState(c.out, r);
    if (!finish) return 0;
    const int id = finishReconciliation(db, r, db.sessionOwner());
    c.out << "Finished reconciliation " << id << ": " << r.tickedCount() << " record(s) cleared\n";
    return 0;
}

// Takes no reconciliation number: undoLastReconciliation picks the one to undo, and the summary it
// returns supplies the message. The lock is the same kind that reconcile holds, for the same bank.
int unreconcile(Context &c)
{
    Opened o = openForBank(c, QStringLiteral("BankRec"), QStringLiteral("Bank Reconciliation"));
    const BankReconLock lock(*o.db, o.bankId, o.db->sessionOwner());
    const ReconSummary undone = undoLastReconciliation(*o.db, o.bankId);
    c.out << "Undid reconciliation " << undone.id << " to " << undone.stmtDate.toString(Qt::ISODate) << ": "
          << undone.clearedCount << " record(s) no longer cleared\n";
    return 0;
}

// With none of the options given, the filter keeps its defaults. --from or --to may be given
// alone, but neither goes together with --period.
BankBookFilter takeBookFilter(QStringList &args)
{
    BankBookFilter f;
    const QString period = takeOption(args, QStringLiteral("--period"));
    if (!period.isEmpty()) f.period = parsePeriod(period);
    f.from = takeDate(args, QStringLiteral("--from"));
    f.to = takeDate(args, QStringLiteral("--to"));
    if (f.period && (f.from.isValid() || f.to.isValid()))
        throw UsageError{QStringLiteral("--period and --from/--to cannot be combined")};
    return f;
}

int bankIdOf(Database &db, const QString &name)
{
    if (name.trimmed().isEmpty()) throw UsageError{QStringLiteral("--bank NAME is required")};
    return findBank(db, name).integer(u"BankID").value_or(0);
}

// The banking area's refusals end the report as kor's one line.
ReportForms refusalsFailed(const std::function<ReportForms()> &make)
{
    // Covers only what make does while it runs. The functions placed in the returned ReportForms
    // are called later, outside this try, so checks that should end as a Failure belong in make
    // itself.
    try {
        return make();
    } catch (const BankingError &e) {
        throw Failure{e.message()};
    }
}

// The command is a template argument, so each wrapped command becomes a plain int(Context &)
// function. Exceptions other than BankingError pass through unchanged.
template <int (*Run)(Context &)> int refusalsFail(Context &c)
{
    try {
        return Run(c);
    } catch (const BankingError &e) {
        throw Failure{e.message()};
    }
}

} // namespace

int bankReconcile(Context &c)
{
    return refusalsFail<reconcile>(c);
}

int bankUnreconcile(Context &c)
{
    return refusalsFail<unreconcile>(c);
}

// Works in stages: the outer function takes the options, the one it returns checks the bank
// against the database, and the innermost two build the report or the CSV.
ReportKind bankBookReportKind()
{
    return {QStringLiteral("BankBook"), QStringLiteral("Bank Book"), [](QStringList &args) -> MakeReport {
                const BankBookFilter filter = takeBookFilter(args);
                const QString bank = takeOption(args, QStringLiteral("--bank"));
                if (bank.trimmed().isEmpty()) throw UsageError{QStringLiteral("--bank NAME is required")};
                // Copies filter and bank, because this function outlives the call that parsed
                // them.
                return [=](Database &db, const ReportSettings &settings, Context &) -> ReportForms {
                    return refusalsFailed([&]() -> ReportForms {
                        const int id = bankIdOf(db, bank);
                        // The register is read once here, so a bank without
                        // an account is refused before any file is begun.
                        bankBookBankOf(db, id);
                        // The id, filter and settings are copied since these functions run after
                        // the locals are gone. The database is held by reference and must stay
                        // open until the chosen form has been made.
                        return {
                            [&db, id, filter, settings] { return bankBookReport(db, id, filter, settings); },
                            [&db, id, filter] { return bankBookCsv(db, id, filter); }};
                    });
                };
            }};
}

ReportKind bankRecReportKind()
{
    return {QStringLiteral("BankRec"), QStringLiteral("Bank Reconciliation"),
            [](QStringList &args) -> MakeReport {
                const QString recn = takeOption(args, QStringLiteral("--recn"));
                bool ok = true;
                // Zero stands for "no --recn given". That is unambiguous because an explicit 0 or
                // a negative number is refused just below; ok starts as true for the case where
                // toInt is never called.
                const int recnId = recn.isEmpty() ? 0 : recn.toInt(&ok);
                if (!ok || (!recn.isEmpty() && recnId <= 0))
                    throw UsageError{QStringLiteral("--recn takes a reconciliation's number")};
                const QString bank = takeOption(args, QStringLiteral("--bank"));
                if (bank.trimmed().isEmpty()) throw UsageError{QStringLiteral("--bank NAME is required")};
                return [=](Database &db, const ReportSettings &settings, Context &) -> ReportForms {
                    return refusalsFailed([&]() -> ReportForms {
                        const int bankId = bankIdOf(db, bank);
                        int id = recnId;
                        // Without a number the bank's last reconciliation is used. A given number
                        // must exist and also belong to the named bank, so another bank's
                        // reconciliation is answered as if there were none.
                        if (!id) {
                            const std::optional<ReconSummary> last = lastReconciliation(db, bankId);
                            if (!last)
                                throw Failure{QStringLiteral("The bank has no finished reconciliation.")};
                            id = last->id;
                        } else if (const std::optional<ReconSummary> s = findReconciliation(db, id);
                                   !s || s->bankId != bankId) {
                            throw Failure{QStringLiteral("The bank has no reconciliation %1.").arg(id)};
                        }
                        // The data is read here, inside refusalsFailed, and copied into both
                        // functions, so the report and the CSV come from the same reading and
                        // neither needs the database again.
                        const ReconReportData data = finishedReconReport(db, id);
                        return {[data, settings] { return bankRecReport(data, settings); },
                                [data] { return bankRecCsv(data); }};
                    });
                };
            }};
}

} // namespace kor::cli
