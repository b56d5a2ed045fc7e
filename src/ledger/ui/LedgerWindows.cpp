/*
 * Registers two openers with AreaCommands, one for the totals window and one for the history
 * window. Each stops unless a company is open and Access agrees, builds its window if none is
 * alive, passes on what the argument holds and brings the window to the front. The openers share
 * one LedgerArea through a shared_ptr, which keeps it alive as long as they are.
 */
#include "ledger/ui/LedgerWindows.h"

#include "ledger/ui/GLHistoryWindow.h"
#include "ledger/ui/GLTotalsWindow.h"
#include "session/Access.h"

#include <QPointer>

namespace kor {

namespace {

// The list windows live until the company changes: the registry destroys
// them then and the next opening builds new ones on the new company.
struct LedgerArea
{
    // A QPointer turns null when its window is destroyed, so the openers' null test tells them to
    // build a new one.
    QPointer<GLTotalsWindow> totals;
    QPointer<GLHistoryWindow> history;
};

void raise(QWidget *w)
{
    // Clears only the minimized bit, so a maximized window comes back maximized.
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

std::optional<int> argumentValue(const QVariant &argument, const QString &key)
{
    if (argument.typeId() == QMetaType::QVariantMap) {
        const QVariant v = argument.toMap().value(key);
        return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
    }
    // A bare value answers only for GLAccountID: 42 gives account 42 and nothing for GLYear or
    // GLPeriod.
    if (key == QLatin1String("GLAccountID") && argument.isValid()) return argument.toInt();
    return std::nullopt;
}

} // namespace

void registerLedgerWindows(AreaCommands &areas)
{
    auto area = std::make_shared<LedgerArea>();
    areas.add(QStringLiteral("GL/Totals"), [area, &areas](AreaEnvironment &env) {
        if (!env.companyOpen() ||
            !Access(env.context, env.prompts)
                 .CheckAccess(QStringLiteral("GLBalances"), QStringLiteral("GL Totals")))
            return;
        if (!area->totals) {
            area->totals = new GLTotalsWindow(env, areas, env.mainWindow);
            // The flag makes the window top-level although it has a parent, which still owns it.
            area->totals->setWindowFlag(Qt::Window);
        }
        // A whole-company figure (Company at a Glance) hands over a year or
        // an account type instead of an account.
        const GLTotalsFilter filter{argumentValue(env.argument, QStringLiteral("AccountType")),
                                    argumentValue(env.argument, QStringLiteral("GLYear"))};
        if (filter.active())
            area->totals->openFiltered(filter);
        else
            area->totals->openOn(argumentValue(env.argument, QStringLiteral("GLAccountID")));
        raise(area->totals);
    });
    areas.add(QStringLiteral("GL/History"), [area, &areas](AreaEnvironment &env) {
        if (!env.companyOpen() ||
            !Access(env.context, env.prompts)
                 .CheckAccess(QStringLiteral("GLHistory"), QStringLiteral("GL History")))
            return;
        if (!area->history) {
            area->history = new GLHistoryWindow(env, areas, env.mainWindow);
            area->history->setWindowFlag(Qt::Window);
        }
        // Year and period count only along with an account; a map without GLAccountID shows all
        // history.
        if (const std::optional<int> account = argumentValue(env.argument, QStringLiteral("GLAccountID")))
            area->history->ShowAccountHistory(*account, argumentValue(env.argument, QStringLiteral("GLYear")),
                                              argumentValue(env.argument, QStringLiteral("GLPeriod")));
        else
            area->history->ShowAllHistory();
        raise(area->history);
    });
}

} // namespace kor
