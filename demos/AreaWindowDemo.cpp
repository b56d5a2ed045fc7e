// Opens one area's window on a company folder the way the main menu does,
// then runs a few steps on it: for screenshots and looking by eye, not run
// by ctest.
// Usage: area_window_demo DIR COMMAND [STEP...]
//   COMMAND  GL/Totals, GL/History, GL/Budget, GL/JVs, GL/Reports, ... or
//            YearEnd, Import, Pack, Backup for those dialogs; COMMAND=N hands
//            it the number N as its argument (General/BankLines=1: bank 1)
//   STEP     key:ctrl+end (a key to the focused control), menu:TEXT (the
//            active window's action of that text), type:TEXT (typed into
//            the focused control), click:TEXT (the shown button of that
//            text), list:TEXT (that item of a shown list), wait (half a second)
#include "accounts/LookUps.h"
#include "app/AreaRegistry.h"
#include "companydata/ui/BackupWindow.h"
#include "companydata/ui/ImportWindow.h"
#include "companydata/ui/PackWindow.h"
#include "database/Database.h"
#include "widgets/QtPrompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QListWidget>
#include <QTest>
#include <QTextStream>
#include <QTimer>

namespace {

void runStep(const QString &step)
{
    QWidget *window = QApplication::activeWindow();
    if (step.startsWith(QLatin1String("key:"))) {
        const QKeySequence keys = QKeySequence::fromString(step.mid(4));
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        if (target && !keys.isEmpty())
            QTest::keyClick(target, keys[0].key(), keys[0].keyboardModifiers());
    } else if (step.startsWith(QLatin1String("click:"))) {
        for (QWidget *top : QApplication::topLevelWidgets())
            for (QAbstractButton *b : top->findChildren<QAbstractButton *>())
                if (top->isVisible() && QString(b->text()).remove(u'&') == step.mid(6)) {
                    QTimer::singleShot(0, b, &QAbstractButton::click); // a box it opens must not stop the steps
                    return;
                }
    } else if (step.startsWith(QLatin1String("list:"))) {
        for (QWidget *top : QApplication::topLevelWidgets())
            for (QListWidget *list : top->findChildren<QListWidget *>())
                for (QListWidgetItem *item : list->findItems(step.mid(5), Qt::MatchExactly))
                    list->setCurrentItem(item);
    } else if (step.startsWith(QLatin1String("type:"))) {
        if (QWidget *target = QApplication::focusWidget()) QTest::keyClicks(target, step.mid(5));
    } else if (step.startsWith(QLatin1String("menu:")) && window) {
        for (QAction *a : window->findChildren<QAction *>())
            if (QString(a->text()).remove(u'&') == step.mid(5)) {
                a->trigger();
                break;
            }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: area_window_demo DIR COMMAND [STEP...]" << Qt::endl;
        return 2;
    }
    kor::CompanyContext context;
    context.database = kor::Database::openFolder(args[1]);
    context.databasePath = args[1];
    context.refreshCompany();
    kor::QtPrompts prompts;
    kor::WindowRegistry windows;
    kor::LookUps lookups(context);
    lookups.attach(windows);
    context.lookups = &lookups;
    kor::AreaCommands areas;
    kor::registerAreaCommands(areas);
    kor::QtPrintingSystem printers;
    kor::AreaEnvironment env{context, false, prompts, windows, printers, nullptr};
    std::unique_ptr<QDialog> dialog;
    if (args[2] == QLatin1String("Import")) dialog = std::make_unique<kor::ImportWindow>(context, windows, prompts);
    if (args[2] == QLatin1String("Pack")) dialog = std::make_unique<kor::PackWindow>(context, windows, prompts);
    if (args[2] == QLatin1String("Backup")) dialog = std::make_unique<kor::BackupWindow>(context, windows, prompts);
    if (dialog) {
        dialog->show();
    } else if (args[2] == QLatin1String("YearEnd")) {
        QTimer::singleShot(0, [&] {
            areas.yearEnd(env);
            QApplication::quit();
        });
    } else {
        const QString name = args[2].section(u'=', 0, 0);
        if (args[2].contains(u'=')) env.argument = args[2].section(u'=', 1).toInt();
        const kor::AreaCommand *command = areas.find(name);
        if (!command) return 1;
        (*command)(env);
    }
    int delay = 500;
    for (const QString &step : args.mid(3)) {
        delay += 500;
        QTimer::singleShot(delay, [step] { runStep(step); });
    }
    const int rc = QApplication::exec();
    context.lookups = nullptr;
    return rc;
}
