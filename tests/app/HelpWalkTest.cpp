// Every Help item of the ledger's windows and dialogs opens its page. Under
// the offscreen platform nothing can show a page, so each item answers with
// the box that names the page's file: the walk reads the topic from it.
#include "ScriptedPrompts.h"
#include "accounts/LookUps.h"
#include "app/AreaRegistry.h"
#include "shell/CompanySession.h"
#include "widgets/QtPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kor;
using namespace kor::test;

namespace {

// Opens six ledger windows through their registered commands, triggers New where a Records menu
// offers it, then presses the Help items and buttons found in the visible top-level windows. A
// timer closes the modal box each press raises and keeps its text, from which the page number is
// taken. The resulting caption and topic pairs are compared with one fixed list. The context, its
// lookups and the timer must be in place before the first command runs.
bool isHelp(const QString &text)
{
    // The match is on part of the text and respects case, so "&Help" counts as well as "Help".
    return text.contains(QLatin1String("Help"));
}

TEST(HelpWalk, EveryHelpItemOpensItsPage)
{
    QTemporaryDir tmp;
    CompanyContext context;
    context.databasePath = tmp.filePath("Company");
    context.database = Database::createFolder(context.databasePath);
    context.database->insert(newCompanyRecord(2004));
    context.refreshCompany();
    LookUps lookups(context);
    context.lookups = &lookups;
    AreaCommands areas;
    registerAreaCommands(areas);
    ScriptedPrompts prompts;
    WindowRegistry windows;
    QWidget mainWindow;
    QtPrintingSystem printing;
    AreaEnvironment env{context, false, prompts, windows, printing, &mainWindow};

    // Each box a Help item raises is read and closed; any other modal window
    // is closed too and named, so the walk never stops.
    QStringList shown;
    QTimer watchdog;
    // A modal box runs its own event loop inside the call that raised it. The timer fires in that
    // loop, and closing the box is what lets the call return.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            shown << box->text();
        else
            shown << QStringLiteral("modal window: ") + modal->windowTitle();
        modal->close();
    });
    watchdog.start(20);

    for (const char *command : {"GL/Accounts", "GL/JVs", "GL/Budget", "GL/Totals", "GL/History", "GL/Glance"})
        (*areas.find(command))(env);
    QCoreApplication::processEvents();
    // The dialogs with a Help button: a new account, a new JV, a new budget.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // topLevelWidgets returns a copy of the list, so dialogs opened during this loop do not
        // disturb it and are met in the next walk.
        auto *window = qobject_cast<QMainWindow *>(w);
        if (!window || !w->isVisible()) continue;
        for (QAction *menu : window->menuBar()->actions())
            if (menu->menu() && menu->text() == QLatin1String("&Records"))
                for (QAction *item : menu->menu()->actions())
                    if (item->text() == QLatin1String("&New") || item->text() == QLatin1String("&New JV")) {
                        item->trigger();
                        // One New item for each menu is enough, so the search stops at the first
                        // match.
                        break;
                    }
    }
    QCoreApplication::processEvents();

    QStringList walked; // "window caption: topic"
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Menus are top-level widgets too; their items are reached through the menu bar instead.
        if (!w->isVisible() || qobject_cast<QMenu *>(w)) continue;
        // Items are gathered first and pressed afterwards, so a press cannot change a list that is
        // still being read.
        std::vector<std::pair<QString, std::function<void()>>> items;
        if (auto *window = qobject_cast<QMainWindow *>(w))
            for (QAction *menu : window->menuBar()->actions())
                if (menu->menu())
                    for (QAction *item : menu->menu()->actions())
                        if (isHelp(item->text()))
                            items.push_back({item->text(), [item] { item->trigger(); }});
        for (QAbstractButton *button : w->findChildren<QAbstractButton *>())
            if (button->isVisible() && isHelp(button->text()))
                items.push_back({button->text(), [button] { button->click(); }});
        for (const auto &[text, press] : items) {
            // Clearing here drops texts from earlier presses and from opening the windows, so the
            // count of 1 below covers this press alone.
            shown.clear();
            press();
            QCoreApplication::processEvents();
            // A text containing "/310.html" gives "310". value(0) is an empty string when no box
            // came, so the topic becomes "none" instead of reading past the list.
            const QRegularExpressionMatch page =
                QRegularExpression(QStringLiteral("/(\\d+)\\.html")).match(shown.value(0));
            EXPECT_EQ(shown.size(), 1) << w->windowTitle().toStdString() << " " << text.toStdString() << ": "
                                       << shown.join(" | ").toStdString();
            EXPECT_TRUE(shown.value(0).startsWith("No program was found to show the help."))
                << shown.value(0).toStdString();
            walked << w->windowTitle() + ": " + (page.hasMatch() ? page.captured(1) : QStringLiteral("none"));
        }
    }
    // Sorting makes the result independent of window order. A window with both a Help menu item
    // and a Help button gives the same entry twice, which becomes one; two different topics for
    // one window would stay apart and fail. The nine entries are the six windows and three New
    // dialogs.
    walked.sort();
    walked.removeDuplicates();
    EXPECT_EQ(walked, (QStringList{"Budget: 330", "Company at a Glance: 370", "GL Accounts: 310",
                                   "GL Budget: 330", "GL History: 350", "GL Totals: 340",
                                   "Journal Vouchers: 320", "New Account: 310", "New Journal Voucher: 320"}))
        << walked.join(", ").toStdString();
    // The loop works on a copy because remove changes the registry. Each window leaves the
    // registry before it is destroyed, so no pointer to a dead window stays there.
    const std::vector<ShellWindow *> open = windows.windows();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        windows.remove(*it);
        (*it)->destroyWindow();
    }
    // lookups is declared after context and so is destroyed first; the pointer is cleared before
    // that happens.
    context.lookups = nullptr;
}

} // namespace
