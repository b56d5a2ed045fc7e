// The shell windows' bindings, offscreen: the main window's captions, menus,
// toolbar, company items, View toggles and company name; Your Company's year boxes.
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "session/ProgramTexts.h"
#include "shell/NewCompanyWizard.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/NewCompanyWizardDialog.h"
#include "shell/ui/YourCompanyWindow.h"
#include "widgets/HelpTopics.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace kor;

namespace {

// Lists the captions of hidden items too, leaving out separators only. Visibility therefore has to
// be checked separately.
QStringList columnCaptions(const QList<QAction *> &actions)
{
    QStringList list;
    for (QAction *a : actions)
        if (!a->isSeparator()) list << a->text();
    return list;
}

TEST(MainWindowGui, MenusToolbarAndTheCompanyList)
{
    QTemporaryDir home;
    const QString program = home.path() + "/";
    {
        // The settings are written before the window is built, because its company list and links
        // come from them.
        KorIni ini(program + "Kor.ini");
        for (int i = 1; i <= 6; ++i)
            ini.writeString("Companies", QStringLiteral("Company %1").arg(i),
                            program + QStringLiteral("C%1").arg(i));
        ini.writeString("General", "ToolbarText", "1");
        ini.writeString("WebLinks", "HomePage", "https://example.org/kor");
        ini.writeString("WebLinks", "Contact", "file:///etc/passwd"); // not a web address
    }
    // Only the JV list is built in: the other areas' items are hidden.
    AreaCommands areas;
    // An empty command is enough: an item is shown when its area has a command, whatever the
    // command does.
    areas.add("GL/JVs", [](AreaEnvironment &) {});
    MainWindow w(program, {}, areas);
    EXPECT_EQ(columnCaptions(w.menuBar()->actions()), (QStringList{"&File", "&View", "&Help"}));
    QMenu *file = w.menuBar()->actions()[0]->menu();
    EXPECT_EQ(columnCaptions(file->actions()), (QStringList{"&GL", "Ge&neral", "&Companies", "E&xit"}));
    EXPECT_EQ(columnCaptions(file->actions()[0]->menu()->actions()),
              (QStringList{"&Accounts", "&JVs", "&Budget", "&Totals", "&History", "&Reports",
                           "Company at a &Glance"}));
    QStringList shownItems;
    for (QAction *a : file->actions()[0]->menu()->actions())
        if (a->isVisible()) shownItems << a->text();
    EXPECT_EQ(shownItems, QStringList{"&JVs"});
    EXPECT_FALSE(file->actions()[0]->isEnabled()); // no company open yet
    // Six companies plus the sample: five names and "&More...".
    const QStringList companies = columnCaptions(w.companiesMenu()->actions());
    // Two commands, five names and "&More..." make 8. Separators are not counted.
    ASSERT_EQ(companies.size(), 8);
    EXPECT_EQ(companies.mid(0, 2), (QStringList{"&New Company...", "&Organize Companies..."}));
    EXPECT_EQ(companies.last(), "&More...");

    QList<QToolButton *> buttons;
    for (const char *name : {"btnAccounts", "btnJVs", "btnBudget", "btnReports", "btnGlance"})
        buttons << w.findChild<QToolButton *>(name);
    // findChild() gives null for a name it does not find, so this stops the test before a pointer
    // is used.
    ASSERT_FALSE(buttons.contains(nullptr));
    // The window has not been shown yet, so isVisible() would be false for every button.
    // isVisibleTo() tells whether a button would appear along with the window.
    EXPECT_TRUE(buttons[1]->isVisibleTo(&w));
    EXPECT_FALSE(buttons[0]->isVisibleTo(&w));
    EXPECT_EQ(buttons[1]->text(), "JVs");
    EXPECT_EQ(buttons[1]->width(), w.model().scaled(56));
    EXPECT_FALSE(buttons[0]->isEnabled());
    // Compares each pair once, ten pairs for five buttons. The icons are drawn to images first,
    // since only the pixels can show that two pictures differ.
    for (int i = 0; i < buttons.size(); ++i) // five different pictures
        for (int j = i + 1; j < buttons.size(); ++j)
            EXPECT_NE(buttons[i]->icon().pixmap(32).toImage(), buttons[j]->icon().pixmap(32).toImage())
                << i << " " << j;
    EXPECT_GE(w.width(), captionWidth(&w)); // the title bar shows the whole caption

    QMenu *view = w.menuBar()->actions()[1]->menu();
    QAction *companyName = view->actions()[0];
    EXPECT_TRUE(companyName->isChecked());
    companyName->trigger();
    // A fresh KorIni reads the file again, which shows that the toggle was stored at once and not
    // when the window closes.
    EXPECT_EQ(KorIni(program + "Kor.ini").readString("General", "ViewCompanyName"), "0");
    EXPECT_FALSE(view->actions()[1]->isVisible()); // Toolbar Text is changed in Kor.ini only

    QMenu *help = w.menuBar()->actions()[2]->menu();
    EXPECT_EQ(columnCaptions(help->actions()),
              (QStringList{"&Help Topics", "&Technical Support", "&Web Links", "&Source Code",
                           "&About Kor General Ledger"}));
    const QList<QAction *> links = help->actions()[2]->menu()->actions();
    ASSERT_EQ(links.size(), 6);
    EXPECT_TRUE(links.first()->isEnabled());
    EXPECT_FALSE(links[1]->isEnabled()); // no address set
    EXPECT_FALSE(links.last()->isEnabled());

    // F1 on an item opens its own page, whatever items stand before it.
    std::map<QString, int> topics;
    // Gathers the topic of each item that has one, by its caption. Comparing whole maps then
    // catches a missing or an extra item as well as a wrong number.
    for (QMenu *menu : {file->actions()[0]->menu(), file->actions()[1]->menu()})
        for (QAction *a : menu->actions())
            if (a->property("helpTopic").isValid()) topics[a->text()] = a->property("helpTopic").toInt();
    EXPECT_EQ(topics, (std::map<QString, int>{{"&Accounts", 310},
                                              {"&JVs", 320},
                                              {"&Budget", 330},
                                              {"&Totals", 340},
                                              {"&History", 350},
                                              {"&Reports", 301},
                                              {"Company at a &Glance", 370},
                                              {"&Your Company", 410},
                                              {"&Banks", 420},
                                              {"Bank B&ook", 425},
                                              {"Bank &Reconciliation", 426},
                                              {"&Security", 470}}));
}

// A settings file the program cannot use stops nothing at start-up: the
// program says so once and keeps its settings in memory.
TEST(MainWindowGui, StartsWhenTheSettingsFileCannotBeUsed)
{
    // Each case prepares the home folder in its own way and returns the program folder to start
    // from, with its closing slash.
    const struct
    {
        const char *name;
        std::function<QString(const QString &home)> programFolder;
    } cases[] = {
        {"a folder named Kor.ini",
         [](const QString &home) {
             QDir(home).mkdir("Kor.ini");
             return home + "/";
         }},
        {"a settings file that cannot be created",
         [](const QString &home) {
             // Since "plain" is an ordinary file, no Kor.ini can be created beneath it.
             QFile file(home + "/plain");
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             return home + "/plain/"; // a file where the folder should be
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString program = c.programFolder(home.path());
        test::ScriptedPrompts prompts;
        const AreaCommands areas;
        MainWindow w(program, {}, areas, &prompts);
        // ASSERT, because the next check reads the first message and needs one to be there.
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_TRUE(
            prompts.shown[0].text.startsWith("Cannot write the settings file '" + program + "Kor.ini'"))
            << prompts.shown[0].text.toStdString();
        // The sample company is listed and a View toggle holds, both in memory.
        EXPECT_EQ(columnCaptions(w.companiesMenu()->actions()).size(), 3);
        QAction *companyName = w.menuBar()->actions()[1]->menu()->actions()[0];
        companyName->trigger();
        // The default passed is true, so false can only come from the value the toggle has just
        // set.
        EXPECT_FALSE(w.model().ini().readBool("General", "ViewCompanyName", true));
        // Still one message: changing a setting afterwards does not repeat the warning.
        EXPECT_EQ(prompts.shown.size(), 1u);
    }
}

// Start-up with only the sample company registered: a database named on
// the command line is opened as asked; the one stored from the last run
// still gives way to Welcome.
TEST(MainWindowGui, StartOpensTheDatabaseNamedOnTheCommandLine)
{
    QTemporaryDir home;
    const QString program = home.path() + "/", acme = program + "Acme";
    {
        // The block ends the connection before the windows below open the same folder.
        auto db = Database::createFolder(acme);
        Record company(Database::layout(u"Company"));
        company.setValue(u"CompanyNo", 1);
        company.setValue(u"CompanyName", QStringLiteral("Acme Ltd"));
        company.setValue(u"FiscalYear", 2026);
        // The record carries the current version, as a company from an earlier one would be
        // refused with a message and the first two cases would fail.
        company.setValue(u"ApplicationVersion", programVersion());
        db->insert(company);
    }
    // The argument is what the command line names and stored is what Kor.ini holds from the last
    // run. With both given, the argument wins: in the second case "Other" does not exist, yet no
    // error is shown.
    const struct
    {
        const char *name;
        QString argument, stored;
        bool opens;
        int errors; // boxes shown
    } cases[] = {
        {"named on the command line", acme, {}, true, 0},
        {"named, another one stored", acme, program + "Other", true, 0},
        {"stored from the last run", {}, acme, false, 0},
        {"named but missing", program + "Missing", {}, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a settings file, so that a database stored by the case before
        // cannot decide what this one opens.
        QFile::remove(program + "Kor.ini");
        if (!c.stored.isEmpty()) KorIni(program + "Kor.ini").writeString("General", "Database", c.stored);
        test::ScriptedPrompts prompts;
        const AreaCommands areas;
        MainWindow w(program, c.argument, areas, &prompts);
        ASSERT_EQ(columnCaptions(w.companiesMenu()->actions()).size(), 3); // the sample alone
        w.show();
        // Welcome, when it shows, is cancelled: start-up then reports false.
        QString modal;
        // A modal dialog keeps start() from returning while it runs its own event loop. The timer
        // fires inside that loop, notes the dialog's name and rejects it, so the test goes on by
        // itself.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                modal = dialog->objectName();
                dialog->reject();
            }
        });
        poll.start(20);
        const bool started = w.start();
        poll.stop();
        // Only the third case gets Welcome, having neither an opened company nor an error. In the
        // others no dialog was seen and the name stays empty.
        EXPECT_EQ(modal, c.opens || c.errors ? QString() : QStringLiteral("frmWelcome"));
        // A missing database still counts as started: the user is told, and the window stays with
        // no company open. Only the cancelled Welcome gives false.
        EXPECT_EQ(started, c.opens || c.errors > 0);
        EXPECT_EQ(w.session().isOpen(), c.opens);
        EXPECT_EQ(w.findChild<QLabel *>("lblCompanyName")->text(), c.opens ? "Acme Ltd" : "");
        EXPECT_EQ(w.menuBar()->actions()[0]->menu()->actions()[0]->isEnabled(), c.opens);
        EXPECT_EQ(int(prompts.shown.size()), c.errors);
        if (c.errors) {
            EXPECT_TRUE(prompts.shown[0].text.startsWith("Error opening database '" + c.argument + "'..."))
                << prompts.shown[0].text.toStdString();
        }
    }
}

TEST(MainWindowGui, OpeningACompanyShowsItsNameAndEnablesTheMenus)
{
    QTemporaryDir home;
    const QString program = home.path() + "/";
    // The new folder holds a database but no company record yet. The wizard below supplies it.
    Database::createFolder(program + "Acme");
    const AreaCommands areas;
    MainWindow w(program, program + "Acme", areas);
    ASSERT_TRUE(w.session().OpenCompany("Acme", program + "Acme"));
    NewCompanyWizard wizard(w.session().context());
    wizard.companyName = "Acme Ltd";
    // next() returns a refusal or nothing. The first call accepts the company page and the second
    // finishes, storing the record.
    ASSERT_FALSE(wizard.next());
    ASSERT_FALSE(wizard.next());
    // The wizard is driven here without its dialog, so the test itself makes the call after which
    // the name and the menus are checked.
    w.session().SetCompanyMenusEnabled(true);
    EXPECT_EQ(w.findChild<QLabel *>("lblCompanyName")->text(), "Acme Ltd");
    EXPECT_TRUE(w.menuBar()->actions()[0]->menu()->actions()[0]->isEnabled());
    w.show();
    test::saveSnapshot(&w, "main");
    w.close();
    // Closing the window stores the open company's path, the value a later start finds as the last
    // database.
    EXPECT_EQ(KorIni(program + "Kor.ini").readString("General", "Database"), program + "Acme");
}

} // namespace

namespace {

TEST(YourCompanyGui, YearBoxesShowTwoDigitsWhileEditedAndStoreTheFullYear)
{
    QTemporaryDir home;
    kor::test::ScriptedPrompts prompts;
    WindowRegistry windows;
    CompanySession session(prompts, windows);
    Database::createFolder(home.filePath("Acme"));
    ASSERT_TRUE(session.OpenCompany("Acme", home.filePath("Acme")));
    // The record is inserted straight into the database, so the year starts from a known 2008.
    Record company = newCompanyRecord(2008);
    company.setValue(u"CompanyName", "Acme");
    session.context().database->insert(company);

    YourCompanyWindow w(session.context(), prompts);
    auto *year = w.findChild<QLineEdit *>("editFiscalYear");
    ASSERT_TRUE(year);
    EXPECT_EQ(year->text(), "2008");
    // Focus events are sent by hand, so the box reacts although the window is not shown or active
    // yet.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(year, &in);
    EXPECT_EQ(year->text(), "08");
    year->setText("12");
    // setText() clears the modified flag. Setting it again makes the change look typed by the
    // user.
    year->setModified(true);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(year, &out);
    // Leaving the box turns the two digits back into a full year: "12" becomes 2012.
    EXPECT_EQ(year->text(), "2012");
    auto *name = w.findChild<QLineEdit *>("editCompanyName");
    name->setText("Acme Two");
    // setText() does not emit textEdited, which Qt keeps for the user's own typing, so the signal
    // is emitted here.
    Q_EMIT name->textEdited(name->text());
    w.show();
    test::saveSnapshot(&w, "company");
    w.accept();
    EXPECT_TRUE(prompts.shown.empty());
    // Nothing refreshes the context in between, so accept() must both store the record and leave
    // the context showing it.
    EXPECT_EQ(session.context().companyName(), "Acme Two");
    EXPECT_EQ(session.context().company->integer(u"FiscalYear"), 2012);
}

// A fiscal year the store refuses sends the focus to its box, where the
// correction is typed.
TEST(YourCompanyGui, RefusedFiscalYearTakesTheFocus)
{
    QTemporaryDir home;
    kor::test::ScriptedPrompts prompts;
    WindowRegistry windows;
    CompanySession session(prompts, windows);
    Database::createFolder(home.filePath("Acme"));
    ASSERT_TRUE(session.OpenCompany("Acme", home.filePath("Acme")));
    Record company = newCompanyRecord(2008);
    company.setValue(u"CompanyName", "Acme");
    session.context().database->insert(company);

    YourCompanyWindow w(session.context(), prompts);
    w.show();
    w.activateWindow();
    // Keyboard focus belongs to the active window only, so the focus steps below have to wait for
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto *year = w.findChild<QLineEdit *>("editFiscalYear");
    year->setFocus();
    // With everything selected, the typed digits replace the year shown instead of being added to
    // it.
    year->selectAll();
    QTest::keyClicks(year, "88"); // 1988
    // Focus moves to another box first, so finding it on the year box afterwards proves that the
    // refusal put it there.
    w.findChild<QLineEdit *>("editCompanyName")->setFocus();
    w.accept();
    ASSERT_EQ(prompts.texts(), QStringList{"Fiscal Year must be between 1989 and 2050"});
    // A refused accept() leaves the window open, with the user's entries still in it.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), year);
    w.reject();
}

// Help Topics opens the page's file; with no page, or nothing to show it,
// the user is told where the file is.
TEST(HelpTopicsGui, WithoutABrowserTheMessageNamesThePage)
{
    const QString index = QDir::toNativeSeparators(QDir(helpFolder()).filePath("index.html"));
    const struct
    {
        int topic;
        bool opens;
        QString message;
    } cases[] = {{0, true, {}},
                 {0, false, "No program was found to show the help.\r\rThe help page is \"" + index + "\"."},
                 {99999, true,
                  "The help page \"" + QDir::toNativeSeparators(QDir(helpFolder()).filePath("99999.html")) +
                      "\" was not found."}};
    for (const auto &c : cases) {
        kor::test::ScriptedPrompts prompts;
        QUrl opened;
        const bool shown = openHelpTopic(c.topic, prompts, [&](const QUrl &url) {
            opened = url;
            return c.opens;
        });
        EXPECT_EQ(shown, c.message.isEmpty());
        EXPECT_EQ(prompts.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // The address is checked even where the browser fails, as the page is still looked up and
        // offered to it first.
        if (c.topic == 0) {
            EXPECT_EQ(QDir::toNativeSeparators(opened.toLocalFile()), index);
        }
    }
}

} // namespace
