// kor yearend: the carry-forward of Your Company's Year-End button, and with
// --close the move of the fiscal year that follows a Yes.
#include "cli/Commands.h"

#include "common/Money.h"
#include "ledger/YearEnd.h"
#include "session/CompanyContext.h"
#include "shell/YourCompany.h"

namespace kor::cli {

namespace {

QString oneLine(QString text)
{
    return text.replace(u'\r', u' ').simplified();
}

// The close-for-good question is answered Yes: --close asked for it. Any
// error box fails the command with its text.
class CloseYearPrompts final : public Prompts
{
public:
    void message(Icon icon, const QString &, const QString &text) override
    {
        if (icon == Icon::Error) throw Failure{oneLine(text)};
    }
    // Only the close question: any other (a record locked by another user)
    // is answered No, so the command ends instead of trying for ever.
    Answer question(Icon, const QString &, const QString &text, Buttons) override
    {
        return text.startsWith(QLatin1String("Year End: Permanently close")) ? Answer::Yes : Answer::No;
    }
};

int yearEnd(Context &c)
{
    const bool close = takeFlag(c.args, QStringLiteral("--close"));
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    CompanyContext context;
    context.database = openPlace(p, c, QStringLiteral("YourCompany"), QStringLiteral("Your Company"));
    context.refreshCompany();
    const int fiscalYear = context.company ? context.company->integer(u"FiscalYear").value_or(0) : 0;
    if (fiscalYear <= 0) throw Failure{QStringLiteral("the company has no fiscal year set")};

    Database &db = *context.database;
    YearEndResult result;
    if (close) {
        // The carry-forward and the move of the fiscal year are one
        // transaction: the company window's OK stores the record through it.
        CloseYearPrompts prompts;
        YourCompany form(context, prompts);
        form.closeYear = [&](int year, const std::function<void()> &store) {
            return closeFiscalYear(db, year, store, &result);
        };
        form.yearEnd([] { return true; });
        if (!form.ok()) throw Failure{QStringLiteral("the company record could not be stored")};
    } else {
        YearEnd run(db, db.sessionOwner());
        run.lock();
        try {
            result = run.run(fiscalYear);
        } catch (const YearEndRefusal &e) {
            throw Failure{oneLine(e.message())};
        }
    }
    if (result.retainedEarnings)
        c.out << "Year-end " << fiscalYear << ": carried " << result.carried << " row(s) into "
              << fiscalYear + 1 << "; retained earnings opening balance "
              << Money::fromUnits(*result.retainedEarnings).toExactString() << '\n';
    else
        c.out << "Year-end " << fiscalYear << ": nothing to carry forward\n";
    if (close)
        c.out << "Fiscal year " << fiscalYear << " closed; the fiscal year is now " << fiscalYear + 1 << '\n';
    return 0;
}

} // namespace

void registerYearEndCommands(CommandTable &table)
{
    table[QStringLiteral("yearend")] = {
        yearEnd,
        QStringLiteral("  yearend DIR [--close]     carry the fiscal year's balances into the next year;\n"
                       "                            --close then moves the fiscal year forward\n")};
}

} // namespace kor::cli
