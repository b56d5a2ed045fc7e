// kor budget import, kor budget list: budget records from CSV through the
// entry dialog's checks, and the GL Budget list's rows.
#include "cli/Commands.h"

#include "common/AccountType.h"
#include "common/AmountFormatter.h"
#include "ledger/BudgetImport.h"
#include "ledger/BudgetRows.h"

namespace kor::cli {

// Options that are absent leave their filter fields at the defaults. An unknown type or a
// malformed year throws a UsageError rather than widening the list.
BudgetListFilter takeBudgetFilter(QStringList &args)
{
    BudgetListFilter filter;
    const QString type = takeOption(args, QStringLiteral("--type"));
    if (!type.isEmpty()) {
        filter.accountType = accountTypeCode(type);
        if (!filter.accountType)
            throw UsageError{QStringLiteral("--type takes asset, liability, revenue, expense or equity")};
    }
    const QString year = takeOption(args, QStringLiteral("--year"));
    if (!year.isEmpty()) {
        bool ok = false;
        filter.year = year.toInt(&ok);
        // The length test refuses numbers that parse but are not written with four characters,
        // such as 24 or 02024.
        if (!ok || year.size() != 4) throw UsageError{QStringLiteral("--year needs a four-digit year")};
    }
    return filter;
}

// Account number is the default order. The words are compared exactly, so "Name" with a capital is
// refused.
BudgetOrder takeBudgetOrder(QStringList &args)
{
    const QString order = takeOption(args, QStringLiteral("--order"));
    if (order.isEmpty() || order == QLatin1String("number")) return BudgetOrder::Number;
    if (order == QLatin1String("name")) return BudgetOrder::Name;
    throw UsageError{QStringLiteral("--order takes number or name")};
}

namespace {

// Shares its name with the ledger function it calls; the three arguments in the call below select
// that one.
int importBudget(Context &c)
{
    const bool acceptWarnings = takeFlag(c.args, QStringLiteral("--accept-warnings"));
    const Place p = takePlace(c.args);
    const QString file = takeImportFile(c.args);
    // The input file is opened before the database, so a file that cannot be opened stops the
    // command first.
    const auto input = openInputFile(file);
    auto db = openPlace(p, c, QStringLiteral("GLBudget"), QStringLiteral("GL Budget"));
    const BudgetImportResult r = importBudget(*db, *input, acceptWarnings);
    // A fault of the file as a whole is raised as a Failure, while refused records go to
    // reportRefusedImport, whose result becomes the exit code. The count is printed only when
    // neither occurred.
    if (!r.fileError.isEmpty()) throw Failure{file + QStringLiteral(": ") + r.fileError};
    if (!r.refused.empty()) return reportRefusedImport(file, r.refused, c);
    c.out << "Imported " << r.records << " budget record(s)\n";
    return 0;
}

// Prints one header line and then a line per budget row, tab-separated, writing each row as
// forEachBudgetRow hands it over.
int listBudget(Context &c)
{
    const BudgetListFilter filter = takeBudgetFilter(c.args);
    const BudgetOrder order = takeBudgetOrder(c.args);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c, QStringLiteral("GLBudget"), QStringLiteral("GL Budget"));
    QStringList header{QStringLiteral("Account no."), QStringLiteral("Name"), QStringLiteral("Year"),
                       QStringLiteral("Opening Balance")};
    // Adds twelve period columns to the four above, sixteen in all.
    for (int period = 1; period <= 12; ++period)
        header << QStringLiteral("Period %1").arg(period);
    c.out << header.join(u'\t') << '\n';
    const AmountFormatter money;
    forEachBudgetRow(*db, filter, order, [&](const BudgetRow &r) {
        QStringList fields{r.accountWithSubs(), r.nameWithSubs(),
                           r.year ? QString::number(*r.year) : QString()};
        // The amounts fill the columns from Opening Balance onward in the order the row holds
        // them. A missing amount becomes an empty field, so later periods do not shift left.
        for (const std::optional<Money> &a : r.amounts)
            fields << (a ? money.cr(*a) : QString());
        c.out << fields.join(u'\t') << '\n';
        return true;
    });
    return 0;
}

int budget(Context &c)
{
    // The emptiness test is needed because takeFirst must not be called on an empty list. Taking
    // the action out leaves only its own arguments for the handler, and a missing action falls
    // through to the usage error.
    const QString action = c.args.isEmpty() ? QString() : c.args.takeFirst();
    if (action == QLatin1String("import")) return importBudget(c);
    if (action == QLatin1String("list")) return listBudget(c);
    throw UsageError{QStringLiteral("budget takes import or list")};
}

} // namespace

// Stores the handler and its help text under the command word. The help lists the options and the
// accepted words by hand, so it has to be changed along with takeBudgetFilter, takeBudgetOrder and
// importBudget.
void registerBudgetCommands(CommandTable &table)
{
    table[QStringLiteral("budget")] = {
        budget,
        QStringLiteral(
            "  budget import DIR FILE.csv [--accept-warnings]\n"
            "                            add budget records: columns GLAccount, Sub1, Sub2, Sub3,\n"
            "                            Year, OpeningBal, Amount1 ... Amount12 (Sub columns optional)\n"
            "  budget list DIR [--type asset|liability|revenue|expense|equity] [--year YYYY]\n"
            "              [--order number|name]\n"
            "                            the GL Budget list's rows\n")};
}

} // namespace kor::cli
