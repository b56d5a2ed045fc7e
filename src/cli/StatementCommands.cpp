// kor statement list|autocreate|validate|export|import, and the statement
// report behind `kor report statement`: the same services as the statement
// editor, its validation window and the report selector.
#include "cli/Commands.h"
#include "cli/FieldText.h"
#include "cli/ReportOutput.h"
#include "common/Echo.h"
#include "common/SafeFiles.h"
#include "database/OutputFile.h"

#include "reports/ledger/StatementReport.h"
#include "statements/AutoCreate.h"
#include "statements/StatementComputation.h"
#include "statements/StatementStore.h"
#include "statements/StatementText.h"
#include "statements/StatementValidation.h"

namespace kor::cli {

namespace {

// Right is the Users field that the login is tested for, and Area is the wording of the refusal.
// The subcommands and the report kind below share both, so they ask for the same right.
const QString Right = QStringLiteral("GLReports");
const QString Area = QStringLiteral("GL Reports");

// Which statement a command works on: --id as `statement list` shows it,
// or --title when that title (compared ignoring case) names exactly one.
struct StatementChoice
{
    // After takeStatementChoice exactly one of the two is filled, and an empty id means that the
    // title decides.
    QString id;
    QString title;
};

StatementChoice takeStatementChoice(QStringList &args)
{
    StatementChoice choice{takeOption(args, QStringLiteral("--id")),
                           takeOption(args, QStringLiteral("--title"))};
    // The two sides are equal when neither option was given and also when both were, so either
    // case is refused.
    if (choice.id.isEmpty() == choice.title.isEmpty())
        throw UsageError{QStringLiteral("give --title TITLE or --id ID")};
    return choice;
}

// Turns the choice into the ID of a statement that exists, or throws. It reads the list of
// statements both ways, so an ID typed by the user is returned only if the list holds it.
int chosenStatementId(Database &db, const StatementChoice &choice)
{
    const std::vector<StatementSummary> all = StatementStore(db).list();
    if (!choice.id.isEmpty()) {
        bool ok = false;
        const int id = choice.id.toInt(&ok);
        // Text that is no number leaves id at 0; testing ok keeps such text from matching a
        // statement with the ID 0.
        for (const StatementSummary &s : all)
            if (ok && s.stmtId == id) return id;
        throw Failure{QStringLiteral("no statement has the ID '%1'").arg(echo(choice.id))};
    }
    // The pointers go into `all`, which has to stay unchanged while they are in use.
    std::vector<const StatementSummary *> named;
    for (const StatementSummary &s : all)
        if (s.title.compare(choice.title, Qt::CaseInsensitive) == 0) named.push_back(&s);
    if (named.empty()) throw Failure{QStringLiteral("no statement is titled '%1'").arg(echo(choice.title))};
    if (named.size() > 1) {
        // The message lists every match with its ID and format, so the user can repeat the command
        // with --id. Titles that differ only in case, such as "Budget" and "BUDGET", count as the
        // same here.
        QStringList ids;
        for (const StatementSummary *s : named)
            ids << QStringLiteral("%1 ('%2', %3)").arg(s->stmtId).arg(s->title, s->format);
        throw Failure{QStringLiteral("%1 statements are titled '%2': %3; choose one with --id")
                          .arg(named.size())
                          .arg(echo(named.front()->title), ids.join(QStringLiteral(", ")))};
    }
    return named.front()->stmtId;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // A write that stores fewer bytes than it was given counts as a failure, as does the -1 of an
    // error, since neither equals the size.
    const QString error =
        writeOutputFile(path, [&](QIODevice &file) { return file.write(bytes) == bytes.size(); });
    if (!error.isEmpty()) throw Failure{QStringLiteral("cannot write '%1': %2").arg(path, error)};
}

int list(Context &c)
{
    const Place p = takePlace(c.args);
    // Comes before openPlace, so a wrong command line is refused without opening the company or
    // asking for a password.
    noMoreArguments(c.args);
    auto db = openPlace(p, c, Right, Area);
    for (const StatementSummary &s : StatementStore(*db).list())
        c.out << s.stmtId << '\t' << s.title << '\t' << s.format << '\t' << s.lineCount << " line(s)\n";
    return 0;
}

int create(Context &c)
{
    const QString kind = takeOption(c.args, QStringLiteral("--kind"));
    // A missing --kind is an empty string and is refused by the same test; there is no default.
    if (kind != QLatin1String("income") && kind != QLatin1String("balance"))
        throw UsageError{QStringLiteral("--kind takes income or balance")};
    const QString title = takeOption(c.args, QStringLiteral("--title"));
    const QString format = takeOption(c.args, QStringLiteral("--format"));
    // An empty format is let through and handed to generateStatement as it is. One that was given
    // has to be a known column format, and the message lists them.
    if (!format.isEmpty() && !isColumnFormat(format))
        throw UsageError{QStringLiteral("--format takes one of: ") +
                         statementColumnFormats().join(QStringLiteral("; "))};
    if (!title.isEmpty()) checkFieldText(title, u"FStmt", u"StmtTitle", QStringLiteral("Statement Title"));
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, Right, Area);
    GeneratedStatement g = generateStatement(kind == QLatin1String("income") ? StatementKind::IncomeStatement
                                                                             : StatementKind::BalanceSheet,
                                             title, format, readChart(*db));
    // The title asked for is the one wanted; the editor's rule of replacing a
    // title that does not suit the kind is for a statement already named.
    if (!title.isEmpty()) g.definition.title = title;
    const int id = StatementStore(*db).create(g.definition);
    // Title and format are printed from the definition, not from the options, so the user also
    // sees what was filled in when they were left out.
    c.out << "Created " << id << " '" << g.definition.title << "' (" << g.definition.format << ") with "
          << g.definition.lines.size() << " line(s)\n";
    return 0;
}

// The caption is printed even when the list is empty, so the three lists always appear in the same
// places.
void printList(QTextStream &out, const char *caption, const std::vector<ValidationEntry> &entries)
{
    out << caption << '\n';
    for (const ValidationEntry &e : entries)
        out << "  " << e.account << '\t' << e.name << '\t' << e.typeName << '\n';
}

// The validation window's three lists; true when the statement passes.
bool printValidation(Database &db, int stmtId, QTextStream &out)
{
    const StatementValidation v = validateStatement(db, stmtId);
    // A statement that passes prints nothing: `statement validate` adds its own line, and the
    // report goes on without one.
    if (v.passed()) return true;
    out << v.caption << '\n';
    printList(out, "Accounts missing:", v.missing);
    printList(out, "Accounts occurring more than once:", v.moreThanOnce);
    printList(out, "Account type discrepancy:", v.typeDiscrepancy);
    return false;
}

int validate(Context &c)
{
    const StatementChoice choice = takeStatementChoice(c.args);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, Right, Area);
    // A failed validation is a result and not an error, so it returns exit code 1 after the lists
    // have been printed and throws nothing.
    if (!printValidation(*db, chosenStatementId(*db, choice), c.out)) return 1;
    c.out << "The statement passed validation.\n";
    return 0;
}

int exportFile(Context &c)
{
    // The order matters: the option and its value are taken first and the place next, so that the
    // first argument still left is FILE.
    const StatementChoice choice = takeStatementChoice(c.args);
    const Place p = takePlace(c.args);
    if (c.args.isEmpty()) throw UsageError{QStringLiteral("missing FILE")};
    const QString file = utf8Argument(c.args.takeFirst(), QStringLiteral("the file name"));
    noMoreArguments(c.args);
    auto db = openPlace(p, c, Right, Area);
    // The choice can only be resolved once the database is open, so an unknown title or ID is
    // reported after the login.
    const StatementDefinition def = StatementStore(*db).load(chosenStatementId(*db, choice));
    writeFile(file, writeStatementText(def).toUtf8());
    c.out << "Wrote '" << def.title << "' to " << file << '\n';
    return 0;
}

// The file is read, checked and parsed in full before the company is opened, so a bad file fails
// without touching the database.
int importFile(Context &c)
{
    const Place p = takePlace(c.args);
    if (c.args.isEmpty()) throw UsageError{QStringLiteral("missing FILE")};
    const QString file = c.args.takeFirst();
    noMoreArguments(c.args);
    StatementDefinition def;
    // A definition is a few hundred short lines; anything near this size is
    // not one, and is refused before it is read whole.
    constexpr qint64 MaxStatementFile = 1024 * 1024;
    const auto input = openInputFile(file);
    // Asks for one byte more than the limit: 1048577 bytes read means the file is too large, while
    // a file of exactly 1048576 bytes is accepted.
    const QByteArray bytes = input->read(MaxStatementFile + 1);
    if (bytes.size() > MaxStatementFile)
        throw Failure{QStringLiteral("%1: a statement file holds at most 1 MB").arg(file)};
    try {
        // Has to come before fromUtf8, which replaces invalid bytes without reporting them. The
        // result is the number of the first bad line, or 0 when there is none.
        if (const int bad = firstNonUtf8Line(bytes); bad != 0)
            throw Failure{file + QStringLiteral(": ") + notUtf8Message(bad)};
        def = readStatementText(QString::fromUtf8(bytes));
    } catch (const StatementTextError &e) {
        // The parser knows only the text, so the file's name is put in front of its message here.
        throw Failure{file + QStringLiteral(": ") + e.message()};
    }
    auto db = openPlace(p, c, Right, Area);
    // Stores the definition through the same create call as `statement autocreate`. The new ID is
    // not printed; `statement list` shows it.
    StatementStore(*db).create(def);
    c.out << "Imported '" << def.title << "' with " << def.lines.size() << " line(s)\n";
    return 0;
}

int statement(Context &c)
{
    // A missing word becomes an empty string, which matches none of the names and ends in the same
    // usage error as an unknown word.
    const QString which = c.args.isEmpty() ? QString() : c.args.takeFirst();
    if (which == QLatin1String("list")) return list(c);
    if (which == QLatin1String("autocreate")) return create(c);
    if (which == QLatin1String("validate")) return validate(c);
    if (which == QLatin1String("export")) return exportFile(c);
    if (which == QLatin1String("import")) return importFile(c);
    throw UsageError{QStringLiteral("statement takes list, autocreate, validate, export or import")};
}

// Takes the required period of the report. Unlike the window options of `company set`, it has no
// empty form that means no bound.
FiscalPeriod takeStatementPeriod(QStringList &args)
{
    const QString text = takeOption(args, QStringLiteral("--period"));
    if (text.isEmpty()) throw UsageError{QStringLiteral("--period P/YYYY is required")};
    const QStringList parts = text.split(u'/');
    bool okP = false, okY = false;
    // The year comes first in FiscalPeriod but second in the text: "3/2004" gives year 2004 and
    // period 3. value() returns an empty string for a missing part, so "3" alone leaves okY false
    // and does not read past the list.
    FiscalPeriod period{GLYear(parts.value(1).toInt(&okY)), GLPeriod(parts.value(0).toInt(&okP))};
    // The count of parts is tested as well, because "3/2004/1" would otherwise pass on its first
    // two. The limits on the year keep it to four digits.
    if (parts.size() != 2 || !okP || !okY || !period.isValid() || period.year < 1000 || period.year > 9999)
        throw UsageError{
            QStringLiteral("'%1' is not a period; write P/YYYY, for example 3/2004").arg(echo(text))};
    return period;
}

// The sub-account chosen on one level by its code: its ID and name.
std::pair<int, QString> subAccount(Database &db, int level, const QString &code)
{
    // No code means no choice on this level, given back as ID 0 with no name.
    if (code.isEmpty()) return {0, QString()};
    // Each level has its own table, so level 2 is looked up in GLAcSub2. A code that is not found
    // is an error, since treating it as no choice would report on other accounts than those asked
    // for.
    const auto r = db.locate(QStringLiteral("GLAcSub%1").arg(level), {QStringLiteral("SubAccount")}, {code});
    if (!r) throw Failure{QStringLiteral("no sub-account %1 on level %2").arg(code).arg(level)};
    return {r->integer(u"SubAccountID").value_or(0), r->text(u"SubAccountName")};
}

} // namespace

// Works in three stages: the outer function reads the options, the one it returns validates and
// computes on the open database, and the two in ReportForms turn the result into pages or CSV.
// Option errors therefore appear before any work on the data.
ReportKind statementReportKind()
{
    return {Right, Area, [](QStringList &args) -> MakeReport {
                const StatementChoice choice = takeStatementChoice(args);
                const FiscalPeriod period = takeStatementPeriod(args);
                const QString subs[3] = {takeOption(args, QStringLiteral("--sub1")),
                                         takeOption(args, QStringLiteral("--sub2")),
                                         takeOption(args, QStringLiteral("--sub3"))};
                // The flag switches validation off, hence the negation. Inside this function the
                // name hides the validate command above.
                const bool validate = !takeFlag(args, QStringLiteral("--no-validate"));
                // Captures by copy, because the choice, the period and the codes are locals of the
                // outer function, which has returned by the time this runs.
                return [=](Database &db, const ReportSettings &settings, Context &c) -> ReportForms {
                    StatementRun run{
                        chosenStatementId(db, choice), period.period, period.year, {0, 0, 0}, QString()};
                    QStringList names;
                    // The array counts from 0 and the levels from 1: the code of --sub1 is subs[0]
                    // and is looked up on level 1.
                    for (int level = 0; level < 3; ++level) {
                        const auto [id, name] = subAccount(db, level + 1, subs[level]);
                        run.subAccountIds[level] = id;
                        if (id > 0) names << name;
                    }
                    // Only the levels that were chosen add a name, so "North" on level 1 and
                    // "Retail" on level 3 give "North - Retail". With none chosen the caption is
                    // empty.
                    run.subAccountCaption = names.join(QStringLiteral(" - "));
                    // The lists go where `statement validate` prints them; the failure gets
                    // its one line on stderr, so a script that keeps only errors sees why.
                    if (validate && !printValidation(db, run.stmtId, c.out))
                        throw Failure{
                            QStringLiteral("the statement did not pass validation (listed on standard "
                                           "output); no report was written: --no-validate writes it "
                                           "anyway")};
                    // Both functions below share this one result and move it out when they run.
                    // Only one of them may be called, and only once; writeReport keeps to that by
                    // asking for either the CSV or the pages.
                    auto statement = std::make_shared<ComputedStatement>();
                    *statement = computeStatement(db, run);
                    // The company's name is read now and copied into the pages function, which has
                    // no database to ask. Without a company record the name is empty and the
                    // report is still made.
                    const auto company = db.findByKey(u"Company", {1});
                    const QString companyName = company ? company->text(u"CompanyName") : QString();
                    return {[statement, companyName, settings] {
                                return statementReport(std::move(*statement), companyName, settings);
                            },
                            [statement] { return statementCsv(std::move(*statement)); }};
                };
            }};
}

// One table entry serves all five subcommands, and statement() picks among them by the next word.
// The report itself is not registered here but handed out by statementReportKind.
void registerStatementCommands(CommandTable &table)
{
    table[QStringLiteral("statement")] = {
        statement,
        QStringLiteral(
            "  statement list DIR          IDs, titles, formats and line counts of the statements\n"
            "  statement autocreate DIR --kind income|balance [--title TITLE] [--format FORMAT]\n"
            "                            a new statement generated from the chart of accounts\n"
            "  statement validate DIR --title TITLE|--id ID\n"
            "                            accounts missing, counted twice or of the wrong type;\n"
            "                            exit 1 when any\n"
            "  statement export DIR --title TITLE|--id ID FILE\n"
            "  statement import DIR FILE   a statement definition as a readable text file\n"
            "                            (at most 1 MB)\n"
            "                            (--title refuses a title that names two statements:\n"
            "                            give the ID that statement list shows)\n")};
}

} // namespace kor::cli
