// kor accounts, kor subaccounts: the chart of accounts.
#include "cli/Commands.h"

#include "accounts/ChartImport.h"
#include "common/AccountType.h"
#include "common/Echo.h"

namespace kor::cli {

namespace {

// Takes --level out of the arguments and returns 1 to 3, or 0 when it is absent and not required.
// As a typed 0 is refused, 0 can only mean that no level was given, which callers use for the main
// chart.
int takeLevel(QStringList &args, bool required)
{
    const QString text = takeOption(args, QStringLiteral("--level"));
    if (text.isEmpty()) {
        if (required) throw UsageError{QStringLiteral("--level N is required (1, 2 or 3)")};
        return 0;
    }
    bool ok = false;
    const int level = text.toInt(&ok);
    if (!ok || level < 1 || level > 3) throw UsageError{QStringLiteral("--level takes 1, 2 or 3")};
    return level;
}

// Imports one CSV file into the chart of the given level, 0 being the main accounts. Returns 0
// when the rows were stored and 1 when rows were refused; a fault of the file as a whole is thrown
// as Failure.
int importChart(Context &c, int level)
{
    // The place is taken first, so that just the file name should remain. With a.csv and b.csv
    // left over, value(1) names b.csv as the unexpected one.
    const Place p = takePlace(c.args);
    if (c.args.size() != 1)
        throw UsageError{c.args.isEmpty()
                             ? QStringLiteral("missing FILE.csv")
                             : QStringLiteral("unexpected argument '%1'").arg(echo(c.args.value(1)))};
    const QString file = c.args.first();
    // The input is opened before the company, so a file that cannot be opened is reported without
    // touching the database.
    const auto input = openInputFile(file);
    auto db = openPlace(p, c, QStringLiteral("GLAccounts"), QStringLiteral("GL Accounts"));
    const ChartImportResult r = importChart(*db, ChartLevel{level}, *input);
    if (!r.fileError.isEmpty()) throw Failure{file + QStringLiteral(": ") + r.fileError};
    // One refused row stops the whole import. Each is listed as file:line: message on the error
    // stream, so all can be corrected in one go.
    if (!r.refused.empty()) {
        for (const ImportRefusal &no : r.refused)
            c.err << file << ':' << no.line << ": " << no.message << '\n';
        c.err << "kor: nothing was imported (" << r.refused.size() << " refused row"
              << (r.refused.size() == 1 ? "" : "s") << ")\n";
        return 1;
    }
    // Warnings do not stop the import: these rows are reported and the count below still follows.
    for (const ImportRefusal &cut : r.warnings)
        c.err << file << ':' << cut.line << ": warning: " << cut.message << '\n';
    c.out << "Imported " << r.stored << (level ? " sub-account" : " account") << (r.stored == 1 ? "" : "s")
          << '\n';
    return 0;
}

int accounts(Context &c)
{
    const QString action = c.args.isEmpty() ? QString() : c.args.takeFirst();
    if (action == QLatin1String("import")) {
        // Caught here for a clearer message, as importChart would only see --level as one argument
        // too many.
        if (c.args.contains(QStringLiteral("--level")))
            throw UsageError{QStringLiteral("use 'kor subaccounts import' for sub-accounts")};
        return importChart(c, 0);
    }
    if (action != QLatin1String("list"))
        throw UsageError{QStringLiteral("accounts takes 'import' or 'list'")};
    const int level = takeLevel(c.args, false);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("GLAccounts"), QStringLiteral("GL Accounts"));
    const ChartLevel chart{level};
    // Walks the chart through its code index, which gives number order. Main accounts print four
    // tab-separated columns; sub-accounts print three, as the account type and the retained
    // earnings flag are read for the main chart only. The flags column is printed even when empty.
    db->forEach(Selection{.table = chart.table(), .index = chart.codeField()}, [&](const Record &r) {
        QStringList flags;
        if (chart.isMain() && r.boolean(u"RetainedEarnings")) flags << QStringLiteral("retained-earnings");
        if (r.boolean(u"Suspended")) flags << QStringLiteral("suspended");
        c.out << r.text(chart.codeField()) << '\t' << r.text(chart.nameField());
        if (chart.isMain()) c.out << '\t' << accountTypeCaption(r.integer(u"AccountType").value_or(0));
        c.out << '\t' << flags.join(u',') << '\n';
        return true;
    });
    return 0;
}

int subaccounts(Context &c)
{
    const QString action = c.args.isEmpty() ? QString() : c.args.takeFirst();
    if (action != QLatin1String("import")) throw UsageError{QStringLiteral("subaccounts takes 'import'")};
    // takeLevel runs before importChart starts and removes its option: from DIR --level 2
    // FILE.csv, importChart gets DIR FILE.csv.
    return importChart(c, takeLevel(c.args, true));
}

} // namespace

void registerAccountsCommands(CommandTable &table)
{
    table[QStringLiteral("accounts")] = {
        accounts,
        QStringLiteral(
            "  accounts import DIR FILE.csv\n"
            "                            add accounts: columns GLAccount, AccountName, AccountType,\n"
            "                            optional RetainedEarnings, Suspended, Notes\n"
            "  accounts list DIR [--level N]\n"
            "                            accounts (or sub-accounts of level N) in number order\n")};
    table[QStringLiteral("subaccounts")] = {
        subaccounts,
        QStringLiteral("  subaccounts import DIR --level N FILE.csv\n"
                       "                            add sub-accounts: columns SubAccount, SubAccountName,\n"
                       "                            optional Suspended\n")};
}

} // namespace kor::cli
