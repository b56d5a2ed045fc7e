// The bindings of Welcome, the login dialog, Your Company as a single window
// and the Security window with its user dialog, offscreen. Modal dialogs are
// answered by a timer that acts on whichever dialog is up.
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "session/Access.h"
#include "shell/ui/LoginDialog.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SecurityWindow.h"
#include "shell/ui/ShellWindows.h"
#include "shell/ui/SplashWindow.h"
#include "shell/ui/UserDialog.h"
#include "shell/ui/YourCompanyWindow.h"
#include "widgets/WindowPlacement.h"

#include "companydata/SampleData.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace kor;

namespace {

// Acts on each modal dialog as it comes up, by its object name.
class ModalScript
{
public:
    // A modal dialog blocks the test inside exec(), but its event loop still serves timers, so a
    // poll every 20 ms can reach it. The script must therefore exist before the call that opens
    // the dialog. An action runs with the dialog as its context object, so it is dropped if the
    // dialog is destroyed first.
    explicit ModalScript(std::map<QString, std::function<void(QDialog *)>> actions)
        : m_actions(std::move(actions))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // The timer keeps firing while a dialog stays up. Remembering the last one makes each
            // dialog be acted on once and not at every tick.
            if (!dialog || dialog == m_last) return;
            m_last = dialog;
            // Noted before the lookup, so a dialog that has no action is still recorded. That lets
            // a test notice one it did not expect.
            seen << dialog->objectName();
            // Acting from a fresh event keeps this timer free for a dialog the action opens:
            // Qt never re-enters a timer whose slot is still running.
            if (const auto it = m_actions.find(dialog->objectName()); it != m_actions.end())
                QTimer::singleShot(0, dialog, [action = it->second, dialog] { action(dialog); });
        });
        m_timer.start();
    }
    // Object names in the order in which the dialogs came up.
    QStringList seen;

private:
    std::map<QString, std::function<void(QDialog *)>> m_actions;
    // The connected lambda holds this object's address. As a member the timer dies with the object
    // and takes the connection along, so no tick can arrive afterwards.
    QTimer m_timer;
    // Only compared and never dereferenced, because the dialog may be gone by the next tick.
    QDialog *m_last = nullptr;
};

// An item of File > General by its caption.
QAction *generalItem(MainWindow &w, const QString &caption)
{
    // Found by position: File is the first menu of the bar and General the second entry in it. The
    // caption must include its mnemonic, as in "&Security".
    QMenu *file = w.menuBar()->actions()[0]->menu();
    for (QAction *item : file->actions()[1]->menu()->actions())
        if (item->text() == caption) return item;
    // Records the failure and goes on, since the fatal gtest macros cannot be used in a function
    // that returns a value.
    ADD_FAILURE() << "no item " << caption.toStdString() << " in File > General";
    return nullptr;
}

// Start-up dialogs open in the middle of the screen, not in the corner the
// main window's toolbar takes.
void expectCentredOnScreen(const QDialog *d)
{
    // The available area leaves out panels and docks. The distance adds both axes, so 3 pixels
    // across and 1 down still pass while 3 and 2 do not. That leaves room for rounding and window
    // frames.
    const QRect screen = d->screen()->availableGeometry();
    EXPECT_LE((d->frameGeometry().center() - screen.center()).manhattanLength(), 4)
        << d->objectName().toStdString() << " at " << d->frameGeometry().x() << "," << d->frameGeometry().y();
}

TEST(WelcomeGui, TheSampleChoiceCreatesAndFillsTheSampleWithoutLogin)
{
    QTemporaryDir home;
    const QString program = home.path() + "/";
    const AreaCommands areas;
    kor::test::ScriptedPrompts prompts;
    MainWindow w(program, {}, areas, &prompts);
    w.show();
    // Two dialogs are scripted because accepting Welcome with its preset choice leads straight to
    // the one that creates the sample data.
    ModalScript script({{"frmWelcome",
                         [](QDialog *d) {
                             EXPECT_EQ(d->windowTitle(), "Welcome to Kor General Ledger");
                             expectCentredOnScreen(d);
                             EXPECT_GE(d->width(), captionWidth(d)); // the title bar shows the whole caption
                             auto *sample = d->findChild<QRadioButton *>();
                             ASSERT_TRUE(sample);
                             EXPECT_EQ(sample->text(), "Let's look at a sample company first");
                             EXPECT_TRUE(sample->isChecked());
                             d->accept();
                         }},
                        {"frmCompanyDatabase", [](QDialog *d) {
                             EXPECT_EQ(d->windowTitle(), "Create Sample Data");
                             expectCentredOnScreen(d);
                             d->accept();
                         }}});
    // Returns only after both dialogs have been answered, as they run modally inside it.
    EXPECT_TRUE(w.start());
    // The script records every modal dialog that it catches, so this exact list also shows that no
    // login dialog came up.
    EXPECT_EQ(script.seen, (QStringList{"frmWelcome", "frmCompanyDatabase"}));
    ASSERT_TRUE(w.session().isOpen());
    EXPECT_EQ(w.session().currentDatabasePath(), program + "Data");
    // The title depends on the locale of the machine running the test, so the expected text is
    // worked out the same way and not written down.
    const QString title = sampleCompanyTitle(sampleRegionFromLocale());
    EXPECT_EQ(w.findChild<QLabel *>("lblCompanyName")->text(), title);
    EXPECT_TRUE(w.menuBar()->actions()[0]->menu()->actions()[0]->isEnabled());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(SplashAndAboutGui, TheSplashGoesBeforeWelcomeAndAboutShowsTheVersion)
{
    QTemporaryDir home;
    const QString program = home.path() + "/";
    const AreaCommands areas;
    kor::test::ScriptedPrompts prompts;
    MainWindow w(program, {}, areas, &prompts);
    // A QPointer turns null when its widget is destroyed. That is how the test can tell a deleted
    // splash from one that is merely hidden.
    QPointer<QWidget> splash = new SplashWindow;
    static_cast<SplashWindow *>(splash.data())->showNow();
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash->findChild<QLabel *>("lblProduct")->text(), "Kor General Ledger");
    EXPECT_EQ(splash->findChild<QLabel *>("lblVersion")->text(), "Version 2008.5");
    // Hands the splash to the main window, which must have deleted it by the time Welcome appears.
    w.adoptSplash(splash);
    {
        // The flag is set from inside the Welcome action, the one moment that shows the order of
        // the two windows. The block also ends this script before the one for the About box starts
        // polling.
        bool splashGoneAtWelcome = false;
        ModalScript script({{"frmWelcome", [&](QDialog *d) {
                                 splashGoneAtWelcome = splash.isNull();
                                 d->reject();
                             }}});
        EXPECT_FALSE(w.start()); // Welcome cancelled ends the program
        EXPECT_TRUE(splashGoneAtWelcome);
    }

    // About is the last item of the third menu.
    QAction *about = w.menuBar()->actions()[2]->menu()->actions().last();
    EXPECT_EQ(about->text(), "&About Kor General Ledger");
    ModalScript script({{"frmAbout", [](QDialog *d) {
                             EXPECT_TRUE(d->isModal());
                             EXPECT_EQ(d->findChild<QLabel *>("lblTitle")->text(), "Kor General Ledger");
                             EXPECT_EQ(d->findChild<QLabel *>("lblVersion")->text(), "Version 2008.5");
                             auto *ok = d->findChild<QPushButton *>("btnOK");
                             ASSERT_TRUE(ok);
                             EXPECT_EQ(ok->text(), "OK");
                             ok->click();
                         }}});
    // Blocks until the script clicks OK, so the dialog has come and gone when the next line runs.
    about->trigger();
    EXPECT_EQ(script.seen, QStringList{"frmAbout"});
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(LoginGui, NameAndMaskedPasswordComeBackAndCancelGivesNothing)
{
    // The checks run inside the open dialog, because its fields exist only while showLoginDialog
    // is running.
    ModalScript script({{"frmLogin", [](QDialog *d) {
                             auto *name = d->findChild<QLineEdit *>("editUserName");
                             auto *password = d->findChild<QLineEdit *>("editPassword");
                             ASSERT_TRUE(name && password);
                             EXPECT_EQ(d->windowTitle(), "Database Login");
                             EXPECT_EQ(name->text(), "osuser");
                             EXPECT_EQ(password->echoMode(), QLineEdit::Password);
                             EXPECT_EQ(password->maxLength(), 31);
                             name->setText("Alice");
                             password->setText("Secret1");
                             d->accept();
                         }}});
    // The third argument fills in the user name beforehand. The pair that comes back holds what
    // the script typed over it, name first and password second.
    const auto typed = showLoginDialog(nullptr, "/data/acme", "osuser");
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->first, "Alice");
    EXPECT_EQ(typed->second, "Secret1");

    ModalScript cancel({{"frmLogin", [](QDialog *d) { d->reject(); }}});
    // Cancel gives an empty optional, so a caller can tell it from a login with blank fields.
    EXPECT_FALSE(showLoginDialog(nullptr, "/data/acme", "osuser"));
}

// Starts each test with a main window on an open company for fiscal year 2024, without going
// through start() and its dialogs.
class OpenCompanyGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Database::createFolder(program + "Acme");
        // The window commands are registered before the main window is built on the same table.
        registerShellWindows(areas);
        window = std::make_unique<MainWindow>(program, program + "Acme", areas, &prompts);
        ASSERT_TRUE(window->session().OpenCompany("Acme", program + "Acme"));
        // The record is inserted straight into the database, past the session. The context must
        // then be refreshed to pick it up, and only after that are the company menus enabled.
        Record company = newCompanyRecord(2024);
        company.setValue(u"CompanyName", "Acme");
        window->session().context().database->insert(company);
        window->session().context().refreshCompany();
        window->session().SetCompanyMenusEnabled(true);
    }
    QTemporaryDir home;
    QString program = home.path() + "/";
    AreaCommands areas;
    kor::test::ScriptedPrompts prompts;
    // Declared last and so destroyed first, while the command table and the prompts that it was
    // given still exist.
    std::unique_ptr<MainWindow> window;
};

TEST_F(OpenCompanyGui, YourCompanyIsOneModelessWindowThatGoesAwayWhenClosed)
{
    window->showYourCompany();
    auto *first = dynamic_cast<YourCompanyWindow *>(window->windows().find("frmCompany"));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isModal());
    EXPECT_TRUE(first->isVisible());
    // Asking for the window a second time must bring back the open one. The loop below counts
    // windows of that name, since a lookup alone would not show a duplicate.
    window->showYourCompany();
    int count = 0;
    for (ShellWindow *w : window->windows().windows())
        count += w->windowName() == "frmCompany";
    EXPECT_EQ(count, 1);

    auto *name = first->findChild<QLineEdit *>("editCompanyName");
    name->setText("Acme Two");
    // setText emits textChanged but not textEdited, which Qt reserves for typing. Emitting it by
    // hand makes the form treat the new text as the user's edit.
    Q_EMIT name->textEdited(name->text());
    first->accept();
    // Accepting must also take the window off the manager's list, or the next request would find a
    // closed form. The main window's label picks up the new name without a restart.
    EXPECT_EQ(window->windows().find("frmCompany"), nullptr);
    EXPECT_EQ(window->findChild<QLabel *>("lblCompanyName")->text(), "Acme Two");
}

TEST_F(OpenCompanyGui, YearEndButtonRunsTheLedgersDialogThenMovesTheYearOnYes)
{
    int runs = 0;
    // Stands in for the ledger's year-end command. Its result decides what happens next: false on
    // the first run, true on the second. The main window was built before this assignment, so it
    // must look the command up in the fixture's table when the button is clicked.
    areas.yearEnd = [&](AreaEnvironment &env) {
        EXPECT_TRUE(env.companyOpen());
        // A dialog of its own takes the focus while it shows, as the real one does.
        QDialog dialog(env.mainWindow);
        // Ends the dialog from inside its own event loop; exec() would otherwise never return.
        QTimer::singleShot(20, &dialog, &QDialog::reject);
        dialog.exec();
        return ++runs == 2; // the first run ends with Cancel
    };
    window->showYourCompany();
    auto *form = dynamic_cast<YourCompanyWindow *>(window->windows().find("frmCompany"));
    ASSERT_TRUE(form);
    // The form must hold the focus before the button is used, or the later check that it got the
    // focus back would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QPushButton *yearEnd = nullptr;
    // Looked up by its caption among all the buttons of the form.
    for (QPushButton *b : form->findChildren<QPushButton *>())
        if (b->text() == "Year-End...") yearEnd = b;
    ASSERT_TRUE(yearEnd);
    yearEnd->click(); // cancelled: nothing asked, nothing moved
    EXPECT_TRUE(prompts.shown.empty());
    // Scripted only now, because the cancelled run must not ask anything. The second run reports
    // success, and the form then asks before it moves the year.
    prompts.answers = {Answer::Yes};
    yearEnd->click();
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.startsWith("Year End: Permanently close 2024?"));
    // Both the model's record and the edit field must go from 2024 to 2025; a change in just one
    // would leave the form showing something other than what it saves.
    EXPECT_EQ(form->model().record().integer(u"FiscalYear"), 2025);
    EXPECT_EQ(form->findChild<QLineEdit *>("editFiscalYear")->text(), "2025");
    // The keyboard is back in the company window, not nowhere.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    form->accept();
    // Read from the database after accept(), so the new year has left the form and reached the
    // stored row.
    EXPECT_EQ(window->session().context().database->findByKey(u"Company", {1})->integer(u"FiscalYear"), 2025);
}

TEST_F(OpenCompanyGui, SecurityWindowAddsAUserThroughTheUserDialogAndGuardsClosing)
{
    generalItem(*window, "&Security")->trigger();
    auto *security = dynamic_cast<SecurityWindow *>(window->windows().find("frmUsers"));
    ASSERT_TRUE(security);
    EXPECT_TRUE(security->isVisible());
    auto *grid = security->findChild<QTableWidget *>("grdUsers");
    EXPECT_EQ(grid->rowCount(), 0);

    // The user dialog is modeless: the call returns with it still open, and it is found through
    // the window manager. No modal script is needed.
    security->newUser();
    auto *dialog = dynamic_cast<UserDialog *>(window->windows().find("frmUser"));
    ASSERT_TRUE(dialog);
    auto *name = dialog->findChild<QLineEdit *>("editUserName");
    dialog->activateWindow();
    // focusWidget() is null unless a window of the application is active, so the activation has to
    // be waited for before the focus is checked.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    EXPECT_EQ(QApplication::focusWidget(), name); // the user name is typed first
    name->setText("Alice");
    // As with the company name, setText alone does not count as typing. The title following the
    // name shows that the edit reached the model.
    Q_EMIT name->textEdited("Alice");
    EXPECT_EQ(dialog->windowTitle(), "Alice");
    auto *password = dialog->findChild<QLineEdit *>("editPassword");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    password->setText("pw");
    Q_EMIT password->textEdited("pw");
    // The buttons are numbered like the tabs from zero, so 3 is the GL tab, the same index that
    // the model tests use.
    dialog->findChild<QPushButton *>("btnAll3")->click(); // GL: All
    EXPECT_TRUE(dialog->findChild<QCheckBox *>("chkGLReports")->isChecked());
    // Brought to the front only for the picture. The click above had already set the check boxes
    // while another tab was showing.
    dialog->findChild<QTabWidget *>("tabsRights")->setCurrentIndex(3);
    test::saveSnapshot(dialog, "user");
    dialog->findChild<QTabWidget *>("tabsRights")->setCurrentIndex(0);
    // Saves the user, closes the dialog and updates the list behind it, so the grid gets its row
    // without being asked to reload.
    dialog->findChild<QPushButton *>("btnOK")->click();
    EXPECT_EQ(window->windows().find("frmUser"), nullptr);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), "Alice");
    test::saveSnapshot(security, "security");

    // Alice has no Security right: neither the window nor the program may close.
    security->close();
    EXPECT_TRUE(security->isVisible());
    QCloseEvent close;
    // Sent directly so that the answer can be read from the event. A new QCloseEvent starts out
    // accepted, so the main window must have refused it actively.
    QApplication::sendEvent(window.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    // One message for each attempt, the Security window's and the program's, so both run the check
    // themselves.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_TRUE(prompts.shown[1].text.startsWith("Exit not allowed yet..."));
    // Ends with the stored row: the right set by the All button was saved, and the one on the
    // untouched tab stayed off.
    const auto alice = window->session().context().database->locate(u"Users", {"UserName"}, {"Alice"});
    ASSERT_TRUE(alice);
    EXPECT_TRUE(alice->boolean(u"GLReports"));
    EXPECT_FALSE(alice->boolean(u"Security"));
}

} // namespace
