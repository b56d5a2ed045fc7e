// kor bank: the company's banks, each bank's CSV mapping, statement import
// (with its preview) and the imported lines.
#include "cli/BankReconCommands.h"
#include "cli/Commands.h"

#include "banking/BankMatching.h"
#include "banking/BankingError.h"
#include "banking/Banks.h"
#include "banking/SampleStatements.h"
#include "banking/StatementImport.h"
#include "common/Echo.h"

#include "common/ImportFields.h"

#include <QFileInfo>

namespace kor::cli {

namespace {

// Takes the required --bank. A name of blanks counts as missing, but the name is returned as
// typed, not trimmed.
QString bankOption(QStringList &args)
{
    const QString name = takeOption(args, QStringLiteral("--bank"));
    if (name.trimmed().isEmpty()) throw UsageError{QStringLiteral("--bank NAME is required")};
    return name;
}

// The company, opened for a command that needs `right`, with the bank that
// --bank names.
struct OpenBank
{
    // Owns the connection, so the company stays open as long as this struct lives. Callers keep it
    // in a local until their last use of the database.
    std::unique_ptr<Database> db;
    Record bank;
    // Gives 0 if the record has no BankID.
    int id() const { return bank.integer(u"BankID").value_or(0); }
};

// Opens the company first, as the bank is looked up in it. `right` is the permission asked for and
// `area` the name that goes with it.
OpenBank openBank(Context &c, const Place &p, const QString &name, const QString &right, const QString &area)
{
    OpenBank open{openPlace(p, c, right, area), {}};
    open.bank = findBank(*open.db, name);
    return open;
}

// For commands that work under the Banks right: bank upkeep, mapping, lines, matching, accepting
// and rules.
OpenBank openBankForBanks(Context &c, const Place &p, const QString &name)
{
    return openBank(c, p, name, QStringLiteral("Banks"), QStringLiteral("Banks"));
}

// For the statement import, which asks for the Bank Book right instead of Banks. A user may hold
// one without the other.
OpenBank openBankForBankBook(Context &c, const Place &p, const QString &name)
{
    return openBank(c, p, name, QStringLiteral("BankBook"), QStringLiteral("Bank Book"));
}

// Turns a currency name into its id, ignoring case. An empty name gives no currency and is not an
// error, which is how set clears a bank's currency; an unknown name is a Failure.
std::optional<int> optionalCurrency(Database &db, const QString &name)
{
    if (name.isEmpty()) return std::nullopt;
    const std::optional<Record> currency =
        db.locate(u"Currency", {QStringLiteral("CurrencyName")}, {name}, Match::IgnoreCase);
    if (!currency) throw Failure{QStringLiteral("There is no currency named '%1'.").arg(echo(name))};
    return currency->integer(u"CurrencyID");
}

int list(Context &c)
{
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    const auto db = openPlace(p, c, QStringLiteral("Banks"), QStringLiteral("Banks"));
    c.out << "Bank\tGL Account\tCurrency\tAccount Number\n";
    for (const BankRow &b : listBanks(*db))
        c.out << QStringList{b.name, b.glAccount, b.currencyName, b.accountNumber}.join(u'\t') << '\n';
    return 0;
}

// Adds a bank. The missing account is reported before the company is opened; the account number
// and currency name are then turned into ids, which needs the database.
int add(Context &c)
{
    const Place p = takePlace(c.args);
    BankEntry e;
    e.name = takeOption(c.args, QStringLiteral("--name"));
    const QString account = takeOption(c.args, QStringLiteral("--account"));
    const QString currency = takeOption(c.args, QStringLiteral("--currency"));
    e.accountNumber = takeOption(c.args, QStringLiteral("--number"));
    noMoreArguments(c.args);
    if (account.isEmpty()) throw UsageError{QStringLiteral("--account GLACCOUNT is required")};
    const auto db = openPlace(p, c, QStringLiteral("Banks"), QStringLiteral("Banks"));
    e.glAccountId = bankGLAccountId(*db, account);
    e.currencyId = optionalCurrency(*db, currency);
    // Without an id saveBank stores a new bank; set passes one to change an existing bank.
    saveBank(*db, e);
    c.out << "Added bank " << e.name.trimmed() << '\n';
    return 0;
}

// Changes only the fields named on the command line: it loads the stored entry, overwrites those
// and saves the whole entry back.
int set(Context &c)
{
    const Place p = takePlace(c.args);
    const QString bank = bankOption(c.args);
    // Has to be asked before takeOption removes the option, since an absent option and an empty
    // value both come back as empty text. The difference matters: --number "" clears the account
    // number, while leaving --number out keeps it.
    const bool hasName = c.args.contains(QStringLiteral("--name"));
    const QString name = takeOption(c.args, QStringLiteral("--name"));
    const QString account = takeOption(c.args, QStringLiteral("--account"));
    const bool hasCurrency = c.args.contains(QStringLiteral("--currency"));
    const QString currency = takeOption(c.args, QStringLiteral("--currency"));
    const bool hasNumber = c.args.contains(QStringLiteral("--number"));
    const QString number = takeOption(c.args, QStringLiteral("--number"));
    noMoreArguments(c.args);
    const OpenBank open = openBankForBanks(c, p, bank);
    Database &db = *open.db;
    BankEntry e = bankEntryOf(db, open.bank);
    if (hasName) e.name = name;
    // There is no such flag for the account: a bank needs one, so an empty value leaves the
    // present account in place.
    if (!account.isEmpty()) e.glAccountId = bankGLAccountId(db, account);
    if (hasCurrency) e.currencyId = optionalCurrency(db, currency);
    if (hasNumber) e.accountNumber = number;
    saveBank(db, e, open.id());
    c.out << "Changed bank " << e.name.trimmed() << '\n';
    return 0;
}

// Deletes the bank. The record was read when the bank was opened, so its stored name can still be
// printed afterwards.
int remove(Context &c)
{
    const Place p = takePlace(c.args);
    const QString bank = bankOption(c.args);
    noMoreArguments(c.args);
    const OpenBank open = openBankForBanks(c, p, bank);
    removeBank(*open.db, open.id());
    c.out << "Deleted bank " << open.bank.text(u"BankName") << '\n';
    return 0;
}

// Takes a CSV column option and returns 1 to 99, or 0 when it is absent, the value that stands for
// no such column. A typed 0 is refused, so a column is left out by not naming it. The dialog's
// spin boxes have the same upper limit.
int takeColumn(QStringList &args, const QString &option)
{
    const QString text = takeOption(args, option);
    if (text.isEmpty()) return 0;
    bool ok = false;
    const int column = text.toInt(&ok);
    if (!ok || column < 1 || column > 99)
        throw UsageError{QStringLiteral("%1 takes a column number from 1, not '%2'").arg(option, echo(text))};
    return column;
}

// Shows the bank's CSV mapping when nothing but the place and --bank is given, and otherwise
// stores a new one.
int mapping(Context &c)
{
    const Place p = takePlace(c.args);
    const QString bank = bankOption(c.args);
    if (c.args.isEmpty()) {
        noMoreArguments(c.args);
        const OpenBank open = openBankForBanks(c, p, bank);
        const std::optional<CsvMapping> m = bankCsvMapping(*open.db, open.id());
        if (!m) {
            c.out << "no CSV mapping\n";
            return 0;
        }
        c.out << "delimiter\t" << m->delimiter << "\nheader rows\t" << m->headerRows << "\ndate column\t"
              << m->dateColumn << "\ndate format\t" << m->dateFormat << "\namount column\t" << m->amountColumn
              << "\ndebit column\t" << m->debitColumn << "\ncredit column\t" << m->creditColumn
              << "\ndecimal comma\t" << (m->decimalComma ? "yes" : "no") << "\ndescription column\t"
              << m->descriptionColumn << "\npayee column\t" << m->payeeColumn << "\nreference column\t"
              << m->referenceColumn << '\n';
        return 0;
    }
    // Starts from the defaults, not from the stored mapping, so the new one replaces the old as a
    // whole. Giving only --payee-column 4 does not keep the stored date column; the columns wanted
    // have to be named together.
    CsvMapping m;
    const QString delimiter = takeOption(c.args, QStringLiteral("--delimiter"));
    if (!delimiter.isEmpty()) {
        // A tab is awkward to type in a shell, so it can be given as a word. Other delimiters must
        // be a single character.
        if (delimiter == QLatin1String("tab"))
            m.delimiter = u'\t';
        else if (delimiter.size() == 1)
            m.delimiter = delimiter.front();
        else
            throw UsageError{QStringLiteral("--delimiter takes one character or 'tab'")};
    }
    const QString header = takeOption(c.args, QStringLiteral("--header-rows"));
    if (!header.isEmpty()) {
        bool ok = false;
        m.headerRows = header.toInt(&ok);
        // Zero is allowed here, unlike in takeColumn, because a file may have no header row.
        if (!ok || m.headerRows < 0) throw UsageError{QStringLiteral("--header-rows takes a number from 0")};
    }
    m.dateColumn = takeColumn(c.args, QStringLiteral("--date-column"));
    // An absent format keeps the default of CsvMapping; an absent column, in contrast, is set to
    // 0.
    if (const QString format = takeOption(c.args, QStringLiteral("--date-format")); !format.isEmpty())
        m.dateFormat = format;
    m.amountColumn = takeColumn(c.args, QStringLiteral("--amount-column"));
    m.debitColumn = takeColumn(c.args, QStringLiteral("--debit-column"));
    m.creditColumn = takeColumn(c.args, QStringLiteral("--credit-column"));
    m.decimalComma = takeFlag(c.args, QStringLiteral("--decimal-comma"));
    m.descriptionColumn = takeColumn(c.args, QStringLiteral("--description-column"));
    m.payeeColumn = takeColumn(c.args, QStringLiteral("--payee-column"));
    m.referenceColumn = takeColumn(c.args, QStringLiteral("--reference-column"));
    noMoreArguments(c.args);
    // The options are checked together once all are read, and before the company is opened, so an
    // unusable mapping is not stored.
    if (const QString problem = m.problem(); !problem.isEmpty()) throw UsageError{problem};
    const OpenBank open = openBankForBanks(c, p, bank);
    saveBankCsvMapping(*open.db, open.id(), m);
    c.out << "Stored the CSV mapping of " << bank << '\n';
    return 0;
}

// Prints the six fields of a statement line and then `state`, which may itself hold several
// columns joined by tabs. The preview passes one, for 7 columns in all; lines passes three. A
// change of the fields here needs both header rows changed.
void printLine(QTextStream &out, const BankStatementLine &l, const QString &state)
{
    out << QStringList{l.date.toString(Qt::ISODate),
                       l.amount.toExactString(),
                       l.description,
                       l.payee,
                       l.reference,
                       l.bankRef,
                       state}
               .join(u'\t')
        << '\n';
}

// Imports a statement file, or with --preview only shows what an import would take. Both work from
// the same previewStatementFile result, so the lines listed are chosen in the same way as those
// stored.
int import(Context &c)
{
    const Place p = takePlace(c.args);
    const QString bank = bankOption(c.args);
    const bool preview = takeFlag(c.args, QStringLiteral("--preview"));
    const bool force = takeFlag(c.args, QStringLiteral("--force"));
    // Checked after the options are taken, when the file name should be all that is left.
    if (c.args.size() != 1) throw UsageError{QStringLiteral("import takes one statement FILE")};
    const QString file = c.args.takeFirst();
    // isFile is false for a folder as well as for a missing file, and both stop here before the
    // company is opened.
    if (!QFileInfo(file).isFile()) throw Failure{QStringLiteral("%1: no such file").arg(file)};
    const OpenBank open = openBankForBankBook(c, p, bank);
    Database &db = *open.db;
    const StatementPreview statement = previewStatementFile(db, open.id(), file);
    // The preview ends here, before the import. A statement of another account only gives a
    // warning, because nothing is stored.
    if (preview) {
        c.out << "Date\tAmount\tDescription\tPayee\tReference\tBank id\tState\n";
        for (size_t i = 0; i < statement.lines.size(); ++i)
            printLine(c.out, statement.line(i),
                      statement.lines[i].isNew ? QStringLiteral("new") : QStringLiteral("imported before"));
        // Lines that are not new were imported before: of 10 lines with 7 new, it reports 3. The
        // cast keeps the subtraction in one unsigned type.
        c.out << statement.lines.size() << " line(s): " << statement.newLines << " new, "
              << statement.lines.size() - size_t(statement.newLines) << " imported before\n";
        if (!statement.otherAccount.isEmpty())
            c.err << "kor bank: warning: " << otherAccountMessage(statement) << '\n';
        return 0;
    }
    // A statement that seems to belong to another account is stored only with --force, as it may
    // have been given for the wrong bank.
    if (!statement.otherAccount.isEmpty() && !force)
        throw Failure{otherAccountMessage(statement) +
                      QStringLiteral(" Nothing was imported; --force imports it.")};
    const ImportOutcome outcome = importStatement(db, statement, force);
    c.out << "Imported " << outcome.added << " new line(s) of " << statement.lines.size() << "; "
          << outcome.alreadyImported << " imported before\n";
    // Matching is reported only if lines were added; a file imported a second time adds none and
    // gets just the first line.
    if (outcome.added)
        c.out << "Matched " << outcome.matched << " line(s); " << outcome.proposed << " proposed by rules\n";
    return 0;
}

// What a line is known by in the books: the matched record, the JV made
// of it, or the proposed account.
QString bookText(Database &db, const Record &r, const std::vector<BankRuleRow> &rules)
{
    // A missing status is read as 0.
    const BankLineState state = bankLineStateOf(r.integer(u"Status").value_or(0));
    const std::optional<int> hist = r.integer(u"GLHistID"), jv = r.integer(u"JVID"),
                             rule = r.integer(u"BankRuleID");
    // A matched or accepted line may carry a JV, a history record or both. JV 12 of period 3 in
    // 2024 with history id 87 gives "JV 12 (3/2024) history 87".
    if (state == BankLineState::Matched || state == BankLineState::Accepted) {
        QStringList parts;
        if (jv) {
            // The JV may no longer be found under the stored id; the line is then shown with "JV
            // ?" instead of failing the whole list.
            const std::optional<Record> j = db.findByKey(u"JV", {*jv});
            parts << (j ? QStringLiteral("JV %1 (%2/%3)")
                              .arg(j->integer(u"JVNumber").value_or(0))
                              .arg(j->integer(u"GLPeriod").value_or(0))
                              .arg(j->integer(u"GLYear").value_or(0))
                        : QStringLiteral("JV ?"));
        }
        if (hist) parts << QStringLiteral("history %1").arg(*hist);
        return parts.join(u' ');
    }
    // A proposed line has no book record yet, so the account of its rule is shown. The loop's r is
    // a rule and hides the statement line's record; the rule id was read above for that reason. If
    // the rule is not in the list, the text is empty.
    if (state == BankLineState::Proposed && rule)
        for (const BankRuleRow &r : rules)
            if (r.id == *rule) return r.accountText + u' ' + r.accountName;
    return {};
}

// Lists a bank's statement lines, all of them or those of one state, each with what it stands for
// in the books.
int lines(Context &c)
{
    const Place p = takePlace(c.args);
    const QString bank = bankOption(c.args);
    const QString only = takeOption(c.args, QStringLiteral("--state")).toLower();
    noMoreArguments(c.args);
    const OpenBank open = openBankForBanks(c, p, bank);
    const int bankId = open.id();
    // Read once before the walk, so that bookText can look up a proposal's rule without a query
    // for each line.
    const std::vector<BankRuleRow> rules = listBankRules(*open.db, bankId);
    std::optional<BankLineState> wanted;
    // Finds the state by comparing its text, in lower case, with states 0 to 4. A further state
    // would need a higher bound here and a word in the message below. Without --state the loop
    // does not run and `wanted` stays empty.
    for (int s = 0; s <= 4 && !only.isEmpty(); ++s)
        if (bankLineStateText(BankLineState(s)).toLower() == only) wanted = BankLineState(s);
    if (!only.isEmpty() && !wanted)
        throw UsageError{QStringLiteral("--state takes unmatched, matched, proposed, accepted or ignored")};
    c.out << "Line\tDate\tAmount\tDescription\tPayee\tReference\tBank id\tStatement\tState\tBook record or "
             "account\n";
    // Both ends of the range are the bank's id, which limits the walk to this bank while the index
    // gives date order.
    open.db->forEach({.table = QStringLiteral("BankLine"),
                      .index = QStringLiteral("BankDate"),
                      .rangeFrom = {bankId},
                      .rangeTo = {bankId}},
                     [&](const Record &r) {
                         const BankLineState state = bankLineStateOf(r.integer(u"Status").value_or(0));
                         // Returning true goes on to the next record, so a line of another state
                         // is skipped without ending the walk.
                         if (wanted && state != *wanted) return true;
                         c.out << r.integer(u"BankLineID").value_or(0) << '\t';
                         BankStatementLine l;
                         l.date = r.date(u"LineDate");
                         l.amount = Money::fromUnits(r.units(u"Amount").value_or(0));
                         l.description = r.text(u"Description");
                         l.payee = r.text(u"Payee");
                         l.reference = r.text(u"Reference");
                         l.bankRef = r.text(u"BankRef");
                         // The line number printed above, the six fields and these three parts
                         // make up the ten columns of the header.
                         printLine(c.out, l,
                                   QStringList{QString::number(r.integer(u"BankStmtID").value_or(0)),
                                               bankLineStateText(state), bookText(*open.db, r, rules)}
                                       .join(u'\t'));
                         return true;
                     });
    return 0;
}

// Prints the result of a matching run, for match itself and for the commands that run it after a
// change of rules. Released lines are mentioned only when there are some.
void printMatch(QTextStream &out, const MatchOutcome &m)
{
    out << "Matched " << m.matched << " line(s); " << m.proposed << " proposed by rules, " << m.unmatched
        << " unmatched";
    if (m.released) out << "; " << m.released << " no longer in the books";
    out << '\n';
}

int match(Context &c)
{
    const Place p = takePlace(c.args);
    const QString bank = bankOption(c.args);
    noMoreArguments(c.args);
    const OpenBank open = openBankForBanks(c, p, bank);
    printMatch(c.out, matchBankLines(*open.db, open.id()));
    return 0;
}

// --line ID[,ID...]: the lines a command works on.
std::vector<int> lineIds(QStringList &args)
{
    std::vector<int> ids;
    while (args.contains(QStringLiteral("--line")))
        for (const QString &part :
             takeOption(args, QStringLiteral("--line")).split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int id = part.trimmed().toInt(&ok);
            if (!ok || id <= 0)
                throw UsageError{QStringLiteral("--line takes line numbers, not '%1'").arg(part)};
            ids.push_back(id);
        }
    return ids;
}

// Turns statement lines into unposted JVs, either the lines named or all that are proposed. The
// choices are gathered first and passed to acceptBankLines in one call.
int accept(Context &c)
{
    const Place p = takePlace(c.args);
    const QString bank = bankOption(c.args);
    const bool all = takeFlag(c.args, QStringLiteral("--all-proposed"));
    const bool warnings = takeFlag(c.args, QStringLiteral("--accept-warnings"));
    const QString account = takeOption(c.args, QStringLiteral("--account"));
    const QString sub1 = takeOption(c.args, QStringLiteral("--sub1"));
    const QString sub2 = takeOption(c.args, QStringLiteral("--sub2"));
    const QString sub3 = takeOption(c.args, QStringLiteral("--sub3"));
    const std::vector<int> ids = lineIds(c.args);
    noMoreArguments(c.args);
    // True when both or neither are given: --all-proposed with ids compares true with true, and
    // nothing at all compares false with false. Exactly one of the two gets past.
    if (all == !ids.empty())
        throw UsageError{QStringLiteral("accept takes --line ID[,ID...] or --all-proposed")};
    // One account for every proposed line would override what the rules chose for each, so an
    // account is taken only with named lines.
    if (all && !account.isEmpty())
        throw UsageError{QStringLiteral("--account goes with --line, not with --all-proposed")};
    const OpenBank open = openBankForBanks(c, p, bank);
    Database &db = *open.db;
    std::vector<AcceptChoice> choices;
    // Stays empty when no account is given; the choice then names no account of its own.
    std::optional<AccountKey> key;
    if (!account.isEmpty()) key = accountKeyOfNumbers(db, account, sub1, sub2, sub3);
    // Only collects the proposed lines. They are accepted after the walk has ended, so the records
    // are not changed while being read through.
    if (all)
        db.forEach({.table = QStringLiteral("BankLine"),
                    .index = QStringLiteral("BankDate"),
                    .rangeFrom = {open.id()},
                    .rangeTo = {open.id()}},
                   [&](const Record &r) {
                       if (bankLineStateOf(r.integer(u"Status").value_or(0)) == BankLineState::Proposed)
                           choices.push_back({r.integer(u"BankLineID").value_or(0), std::nullopt});
                       return true;
                   });
    // With --all-proposed there are no ids and this adds nothing. Otherwise each line gets the
    // same account, or none.
    for (int id : ids)
        choices.push_back({id, key});
    // Only --all-proposed can get here with nothing chosen, since named lines give at least one
    // choice. It counts as success.
    if (choices.empty()) {
        c.out << "No proposed lines to accept\n";
        return 0;
    }
    try {
        const AcceptOutcome outcome = acceptBankLines(db, open.id(), choices, warnings);
        c.out << "Accepted " << outcome.jvIds.size() << " line(s) as unposted JV(s)";
        if (outcome.rulesLearned) c.out << "; " << outcome.rulesLearned << " rule(s) learned";
        c.out << '\n';
        // A learned rule proposes for the bank's open lines at once.
        if (outcome.rulesLearned) printMatch(c.out, matchBankLines(db, open.id()));
    } catch (const BankAcceptWarning &w) {
        // A warning, unlike the error below, can be overruled, so the message names the option
        // that does it.
        throw Failure{oneLine(w.message()) +
                      QStringLiteral(" (accept with --accept-warnings); nothing was accepted")};
    } catch (const BankingError &e) {
        throw Failure{oneLine(e.message()) + QStringLiteral("; nothing was accepted")};
    }
    return 0;
}

// Sets lines aside, or with --undo brings them back; both go through ignoreBankLines, which gets
// the wanted state as its last argument.
int ignore(Context &c)
{
    const Place p = takePlace(c.args);
    const QString bank = bankOption(c.args);
    const bool undo = takeFlag(c.args, QStringLiteral("--undo"));
    const std::vector<int> ids = lineIds(c.args);
    noMoreArguments(c.args);
    if (ids.empty()) throw UsageError{QStringLiteral("ignore takes --line ID[,ID...]")};
    const OpenBank open = openBankForBanks(c, p, bank);
    ignoreBankLines(*open.db, open.id(), ids, !undo);
    c.out << (undo ? "Brought back " : "Ignored ") << ids.size() << " line(s)\n";
    return 0;
}

// Reads --field, with an absent option meaning either field. The words are those the rule list
// prints in its "In" column.
RuleField ruleField(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("any")) return RuleField::Either;
    if (text == QLatin1String("description")) return RuleField::Description;
    if (text == QLatin1String("payee")) return RuleField::Payee;
    throw UsageError{QStringLiteral("--field takes any, description or payee")};
}

// Lists, adds or removes a bank's rules. Adding or removing one runs the matching again, so that
// the open lines are proposed by the rules as they now stand.
int rules(Context &c)
{
    const Place p = takePlace(c.args);
    const QString bank = bankOption(c.args);
    // --bank is already gone, so a first argument without a dash is the action. If an option or
    // nothing comes first, the list is meant, and noMoreArguments then deals with a stray option.
    const QString action =
        c.args.isEmpty() || c.args.first().startsWith(u'-') ? QString() : c.args.takeFirst();
    if (action.isEmpty()) {
        noMoreArguments(c.args);
        const OpenBank open = openBankForBanks(c, p, bank);
        c.out << "Rule\tPattern\tIn\tAccount\tName\tJV description\tLearned\n";
        for (const BankRuleRow &r : listBankRules(*open.db, open.id()))
            c.out << QStringList{QString::number(r.id),
                                 r.entry.pattern,
                                 r.entry.field == RuleField::Payee         ? QStringLiteral("payee")
                                 : r.entry.field == RuleField::Description ? QStringLiteral("description")
                                                                           : QStringLiteral("any"),
                                 r.accountText,
                                 r.accountName,
                                 r.entry.description,
                                 r.learned ? QStringLiteral("yes") : QStringLiteral("no")}
                         .join(u'\t')
                  << '\n';
        return 0;
    }
    if (action == QLatin1String("add")) {
        BankRuleEntry e;
        e.pattern = takeOption(c.args, QStringLiteral("--pattern"));
        e.field = ruleField(takeOption(c.args, QStringLiteral("--field")));
        const QString account = takeOption(c.args, QStringLiteral("--account"));
        const QString sub1 = takeOption(c.args, QStringLiteral("--sub1"));
        const QString sub2 = takeOption(c.args, QStringLiteral("--sub2"));
        const QString sub3 = takeOption(c.args, QStringLiteral("--sub3"));
        e.description = takeOption(c.args, QStringLiteral("--description"));
        noMoreArguments(c.args);
        // Both are needed: the pattern says which lines the rule is for, the account what it
        // proposes for them. A pattern of blanks counts as missing.
        if (e.pattern.trimmed().isEmpty() || account.isEmpty())
            throw UsageError{QStringLiteral("rules add takes --pattern TEXT and --account GLACCOUNT")};
        const OpenBank open = openBankForBanks(c, p, bank);
        // The account and its sub-account codes become a key only here, as looking them up needs
        // the open company.
        e.account = accountKeyOfNumbers(*open.db, account, sub1, sub2, sub3);
        const int id = addBankRule(*open.db, open.id(), e);
        c.out << "Added rule " << id << '\n';
        printMatch(c.out, matchBankLines(*open.db, open.id()));
        return 0;
    }
    if (action == QLatin1String("remove")) {
        const QString idText = takeOption(c.args, QStringLiteral("--id"));
        noMoreArguments(c.args);
        bool ok = false;
        const int id = idText.toInt(&ok);
        // An absent --id is empty text, which toInt refuses, so this covers both a missing and a
        // malformed number.
        if (!ok) throw UsageError{QStringLiteral("rules remove takes --id RULE")};
        const OpenBank open = openBankForBanks(c, p, bank);
        removeBankRule(*open.db, open.id(), id);
        c.out << "Deleted rule " << id << '\n';
        printMatch(c.out, matchBankLines(*open.db, open.id()));
        return 0;
    }
    throw UsageError{QStringLiteral("rules takes nothing (the list), add or remove")};
}

// Writes sample statements into a folder that has to exist already, and prints the name of each
// file written.
int sampleStatements(Context &c)
{
    const Place p = takePlace(c.args);
    if (c.args.size() != 1)
        throw UsageError{QStringLiteral("sample-statements takes the FOLDER to write to")};
    const QString folder = c.args.takeFirst();
    if (!QFileInfo(folder).isDir()) throw Failure{QStringLiteral("%1: no such folder").arg(folder)};
    const auto db = openPlace(p, c, QStringLiteral("Banks"), QStringLiteral("Banks"));
    for (const QString &file : writeSampleStatements(*db, folder))
        c.out << "Wrote " << file << '\n';
    return 0;
}

// Looks the action up in a table and runs its handler, which finds the company's place first among
// the remaining arguments. A new action needs an entry here, a word in the usage error and its
// lines in the help text.
int bankCommand(Context &c)
{
    const QString action = c.args.isEmpty() ? QString() : c.args.takeFirst();
    static const std::map<QString, int (*)(Context &)> actions = {
        {QStringLiteral("list"), list},
        {QStringLiteral("add"), add},
        {QStringLiteral("set"), set},
        {QStringLiteral("remove"), remove},
        {QStringLiteral("mapping"), mapping},
        {QStringLiteral("import"), import},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("match"), match},
        {QStringLiteral("accept"), accept},
        {QStringLiteral("ignore"), ignore},
        {QStringLiteral("rules"), rules},
        {QStringLiteral("sample-statements"), sampleStatements},
        {QStringLiteral("reconcile"), bankReconcile},
        {QStringLiteral("unreconcile"), bankUnreconcile}};
    // No action given is an empty string, which is not in the table, so it gets the same usage
    // error as an unknown one.
    const auto it = actions.find(action);
    if (it == actions.end())
        throw UsageError{
            QStringLiteral("bank takes list, add, set, remove, mapping, import, lines, match, accept, "
                           "ignore, rules, sample-statements, reconcile or unreconcile")};
    try {
        return it->second(c);
    } catch (const StatementFileError &e) {
        // An unreadable statement becomes an ordinary Failure with the command's outcome added.
        // Other exceptions pass through to the caller.
        throw Failure{e.message() + QStringLiteral("; nothing was imported")};
    }
}

} // namespace

// Enters the handler with its help text. The last two entries of the text describe the report
// command's bank reports, which bankCommand itself does not take.
void registerBankCommands(CommandTable &table)
{
    table[QStringLiteral("bank")] = {
        bankCommand,
        QStringLiteral(
            "  bank list DIR             the banks with GL account, currency and account number\n"
            "  bank add DIR --name NAME --account GLACCOUNT [--currency NAME] [--number ACCOUNTNO]\n"
            "                            add a bank (its GL account an Asset or Liability account)\n"
            "  bank set DIR --bank NAME [--name NEW] [--account GLACCOUNT] [--currency NAME]\n"
            "      [--number ACCOUNTNO]  change a bank\n"
            "  bank remove DIR --bank NAME\n"
            "                            delete a bank that has no statement lines or reconciliations\n"
            "  bank mapping DIR --bank NAME [--date-column N --date-format FORMAT\n"
            "      (--amount-column N | --debit-column N --credit-column N) [--decimal-comma]\n"
            "      [--header-rows N] [--delimiter C|tab] [--description-column N] [--payee-column N]\n"
            "      [--reference-column N]]\n"
            "                            show or set how the bank's CSV files are read\n"
            "  bank import DIR --bank NAME FILE [--preview] [--force]\n"
            "                            import a statement (OFX, QFX, CAMT.053 or CSV): only lines\n"
            "                            not imported before; --preview lists them and stores nothing;\n"
            "                            --force takes a file of another account number\n"
            "  bank lines DIR --bank NAME [--state STATE]\n"
            "                            the bank's statement lines by date with their state (unmatched,\n"
            "                            matched, proposed, accepted, ignored) and book record or account\n"
            "  bank match DIR --bank NAME\n"
            "                            match open lines to posted history and unposted JVs on the bank's\n"
            "                            account (same amount, date within 3 days) and propose by rules\n"
            "  bank accept DIR --bank NAME (--all-proposed | --line ID[,ID...] [--account GLACCOUNT\n"
            "      [--sub1 CODE] [--sub2 CODE] [--sub3 CODE]]) [--accept-warnings]\n"
            "                            turn lines into unposted GL JVs, all or none; an account given\n"
            "                            here is learned as a rule\n"
            "  bank ignore DIR --bank NAME --line ID[,ID...] [--undo]\n"
            "                            set lines aside, or bring them back\n"
            "  bank rules DIR --bank NAME [add --pattern TEXT --account GLACCOUNT [--sub1 CODE]\n"
            "      [--sub2 CODE] [--sub3 CODE] [--field any|description|payee] [--description TEXT]\n"
            "      | remove --id RULE]\n"
            "                            list, add or delete the rules that propose counter-accounts\n"
            "  bank sample-statements DIR FOLDER\n"
            "                            write a statement for each bank of the sample company DIR into\n"
            "                            FOLDER, dated for its month\n"
            "  bank reconcile DIR --bank NAME [--date YYYY-MM-DD] [--balance AMOUNT] [--all]\n"
            "      [--clear IDS] [--unclear IDS] [--finish]\n"
            "                            the uncleared records to the statement date (those matched\n"
            "                            to statement lines ticked; --all ticks every one, --clear and\n"
            "                            --unclear tick GLHistIDs); --finish stores it at difference 0.00.\n"
            "                            Date and balance default to the newest statement's\n"
            "  bank unreconcile DIR --bank NAME\n"
            "                            undo the bank's last reconciliation\n"
            "  report bank-book DIR --bank NAME [--period P/YYYY | --from YYYY-MM-DD --to YYYY-MM-DD]\n"
            "             [--a4] --out FILE\n"
            "                            the Bank Book: the bank's records with running balance\n"
            "  report bank-rec DIR --bank NAME [--recn ID] [--a4] --out FILE\n"
            "                            a finished reconciliation (the last one by default)\n")};
}

} // namespace kor::cli
