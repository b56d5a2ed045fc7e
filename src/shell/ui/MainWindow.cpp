/*
 * Runs the program's main window, a fixed-size strip of menus, toolbar and company name from which
 * companies are opened and the areas' windows are launched. Choosing a listed company opens it in
 * the session, asks for the login, enables the menus, which also runs the areas' companyOpened
 * commands, and starts the wizard if the company is empty. Menu items and buttons find their
 * commands by name and are hidden where no area has registered one. The session holds the open
 * company, while the model holds the company list, the view settings and the toolbar layout.
 * Closing first asks, then closes the other windows, saves and backs up.
 */
#include "shell/ui/MainWindow.h"

#include "companydata/ui/BackupProgressDialog.h"
#include "session/Access.h"
#include "session/ProgramTexts.h"
#include "session/ShellError.h"
#include "shell/CompanyDatabaseModel.h"
#include "shell/ExitBackup.h"
#include "shell/NewCompanyWizard.h"
#include "shell/OrganizeCompanies.h"
#include "shell/SessionUser.h"
#include "shell/ui/AboutDialog.h"
#include "shell/ui/CompanyDatabaseDialog.h"
#include "shell/ui/CompanyListDialogs.h"
#include "shell/ui/LoginDialog.h"
#include "shell/ui/NewCompanyWizardDialog.h"
#include "shell/ui/WelcomeDialog.h"
#include "shell/ui/YourCompanyWindow.h"
#include "widgets/BusyCursor.h"
#include "widgets/GuardedConnect.h"
#include "widgets/HelpTopics.h"
#include "widgets/WindowPlacement.h"

#include <optional>

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressDialog>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

#include <QVBoxLayout>
#include <span>

namespace kor {

namespace {
// The settings file of this run. One that cannot be read or written is
// reported once, from the first use at start-up on; the settings then live
// in memory until the program ends.
KorIni sessionSettings(const QString &path, Prompts &prompts)
{
    KorIni ini(path);
    // The handler keeps a reference to the prompts, so they must outlive the settings returned
    // here.
    ini.onUnusable = [&prompts](const QString &message) {
        prompts.error(programTitle(),
                      QString(message + QStringLiteral("\rThe settings of this session are kept until the "
                                                       "program ends.")));
    };
    return ini;
}

// Logical dots per inch over 96: 96 gives 1.0 and 144 gives 1.5. With no screen the sizes stay
// unscaled.
double screenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
}
} // namespace

// Each member is built from earlier ones: the settings need the prompts, the model and the session
// need the settings. C++ initialises members in the order the class declares them, so that order
// must not change. The folder must end with a separator, because Kor.ini is appended to it
// directly. Without prompts from the caller the window uses its own.
MainWindow::MainWindow(const QString &programFolder, const QString &databaseArgument,
                       const AreaCommands &areas, Prompts *prompts, QWidget *parent)
    : QMainWindow(parent), m_areas(areas), m_prompts(prompts ? *prompts : m_qtPrompts),
      m_ini(sessionSettings(programFolder + QStringLiteral("Kor.ini"), m_prompts)),
      m_model(m_ini, programFolder, screenScale()),
      m_session(m_prompts, m_windows, m_ini.readString("General", "RemoteHost"))
{
    setObjectName(QStringLiteral("frmKor"));
    setWindowTitle(programTitle());
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint);
    // Kept for start, where the model is told whether the path was named by the caller or came
    // from the settings.
    m_databaseNamed = !databaseArgument.isEmpty();
    m_session.setCurrentDatabasePath(databaseArgument.isEmpty() ? m_ini.readString("General", "Database")
                                                                : databaseArgument);
    // SetCompanyMenusEnabled uses the GL and General menus, so the session must not report a
    // change before buildMenus has run.
    m_session.onMenusEnabledChanged = [this](bool enabled) { SetCompanyMenusEnabled(enabled); };
    m_session.pendingEvents = [] { QCoreApplication::processEvents(); };
    // A repaired company whose record was lost is typed again at once.
    m_session.onCompanyDataLost = [this] { showYourCompany(); };

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFixedHeight(2);
    layout->addWidget(rule);
    m_toolbarPanel = new QWidget;
    m_toolbarPanel->setFixedHeight(m_model.scaled(44));
    // The desktop theme's icon where it has one, else a distinct one of the style's.
    const struct
    {
        const char *hint, *themeIcon;
        QStyle::StandardPixmap styleIcon;
    } tools[] = {{"Accounts", "x-office-address-book", QStyle::SP_FileDialogListView},
                 {"JVs", "accessories-text-editor", QStyle::SP_FileDialogContentsView},
                 {"Budget", "x-office-spreadsheet", QStyle::SP_FileDialogDetailedView},
                 {"Reports", "document-print-preview", QStyle::SP_FileDialogInfoView},
                 {"Glance", "x-office-presentation", QStyle::SP_ComputerIcon}};
    // The order of this table must match the model's ArrangeToolbar, whose entries are applied to
    // the buttons by index. Buttons without a command are hidden but still added, so that the
    // indexes stay in step.
    for (const auto &tool : tools) {
        const char *hint = tool.hint;
        auto *b = new QToolButton(m_toolbarPanel);
        b->setObjectName(QStringLiteral("btn") + QString::fromLatin1(hint));
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIcon(
            QIcon::fromTheme(QString::fromLatin1(tool.themeIcon), style()->standardIcon(tool.styleIcon)));
        // The hint names both the widget and the command: "JVs" gives btnJVs and GL/JVs.
        const QString command = QStringLiteral("GL/") + QLatin1String(hint);
        guardedConnect(b, &QToolButton::clicked, this, [this, command] { runArea(command); });
        b->setVisible(m_areas.find(command) != nullptr);
        m_toolButtons << b;
    }
    layout->addWidget(m_toolbarPanel);
    m_namePanel = new QWidget;
    auto *nameLayout = new QHBoxLayout(m_namePanel);
    nameLayout->setContentsMargins(4, 0, 4, 0);
    m_companyName = new QLabel;
    m_companyName->setObjectName(QStringLiteral("lblCompanyName"));
    nameLayout->addWidget(m_companyName);
    m_namePanel->setFixedHeight(m_model.scaled(22));
    layout->addWidget(m_namePanel);
    setCentralWidget(central);

    // The order matters: the company entries go into a menu that buildMenus creates, and arranging
    // the toolbar fixes the window's size, which depends on the menu bar and on whether the name
    // panel is shown. The menus are disabled last, when the menus, buttons and name label all
    // exist.
    buildMenus();
    RebuildCompanyMenu();
    m_namePanel->setVisible(m_model.viewCompanyName());
    ArrangeToolbar();
    SetCompanyMenusEnabled(false);
    move(0, 0);
}

MainWindow::~MainWindow()
{
    // The windows are destroyed here, while the session, prompts and registry still exist; left to
    // Qt, child widgets would be deleted only after this class's members are gone. The loop walks
    // a copy of the list, since each turn removes a window from the registry.
    const std::vector<ShellWindow *> open = m_windows.windows();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        m_windows.remove(*it);
        (*it)->destroyWindow();
    }
    // Windows that closed but await their deferred deletion go now too.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (dynamic_cast<ShellWindow *>(child)) delete child;
}

AreaEnvironment MainWindow::areaEnvironment()
{
    return AreaEnvironment{
        m_session.context(),  m_session.serverMode(), m_prompts, m_windows, m_printing, this,
        m_model.scaleFactor()};
}

void MainWindow::runArea(const QString &command)
{
    // Items of areas that are not built in are hidden, so none reaches here.
    const AreaCommand *open = m_areas.find(command);
    if (!open) return;
    AreaEnvironment environment = areaEnvironment();
    // A database error ends the command with a message and leaves the main window usable. Other
    // exceptions go on to the caller.
    try {
        (*open)(environment);
    } catch (const DbError &e) {
        m_prompts.error(programTitle(), e.message());
    }
}

// An item of the GL or General menu that runs an area's command, with the
// help topic F1 opens on it (0: none of its own).
struct MainWindow::AreaItem
{
    const char *caption;
    const char *command;
    int helpTopic;
};

void MainWindow::addAreaItems(QMenu *menu, std::span<const AreaItem> items)
{
    for (const AreaItem &item : items) {
        const QString command = QString::fromLatin1(item.command);
        QAction *action =
            menu->addAction(tr(item.caption), this, guarded([this, command] { runArea(command); }));
        action->setVisible(m_areas.find(command) != nullptr);
        // Topic 0 is not stored, so F1 on such an item finds no property and is handled as an
        // ordinary key.
        if (item.helpTopic) action->setProperty("helpTopic", item.helpTopic);
    }
}

void MainWindow::buildMenus()
{
    buildFileMenu();
    buildViewMenu();
    buildHelpMenu();
}

void MainWindow::buildFileMenu()
{
    static const AreaItem GLItems[] = {{"&Accounts", "GL/Accounts", 310},
                                       {"&JVs", "GL/JVs", 320},
                                       {"&Budget", "GL/Budget", 330},
                                       {"&Totals", "GL/Totals", 340},
                                       {"&History", "GL/History", 350},
                                       {"&Reports", "GL/Reports", 301},
                                       {"Company at a &Glance", "GL/Glance", 370}};
    static const AreaItem GeneralItems[] = {{"&Banks", "General/Banks", 420},
                                            {"Bank B&ook", "General/BankBook", 425},
                                            {"Bank &Reconciliation", "General/BankRec", 426},
                                            {"&Pack/Repair", "General/PackRepair", 0},
                                            {"&Import", "General/Import", 0},
                                            {"&Security", "General/Security", 470},
                                            {"&Audit Trail", "General/AuditTrail", 0}};
    static const AreaItem BackupItems[] = {{"&Options...", "General/BackupOptions", 0},
                                           {"&Backup...", "General/Backup", 0}};

    QMenu *file = menuBar()->addMenu(tr("&File"));
    m_glMenu = file->addMenu(tr("&GL"));
    addAreaItems(m_glMenu, GLItems);
    m_generalMenu = file->addMenu(tr("Ge&neral"));
    m_generalMenu->addAction(tr("&Your Company"), this, guarded(this, &MainWindow::showYourCompany))
        ->setProperty("helpTopic", 410);
    addAreaItems(m_generalMenu, GeneralItems);
    QMenu *backup = m_generalMenu->addMenu(tr("Back&up"));
    addAreaItems(backup, BackupItems);
    // No backups are taken of a server database from here.
    backup->setEnabled(!m_session.serverMode());
    m_companiesMenu = file->addMenu(tr("&Companies"));
    m_companiesMenu->addAction(tr("&New Company..."), this,
                               guarded([this] { newCompany(CompanyDatabaseModel::Mode::Add); }));
    m_companiesMenu->addAction(tr("&Organize Companies..."), this,
                               guarded(this, &MainWindow::organizeCompanyList));
    // The companies come below this line: RebuildCompanyMenu appends them at the end of the menu
    // and later takes out just those.
    m_companiesMenu->addSeparator();
    file->addSeparator();
    file->addAction(tr("E&xit"), this, guarded(this, &QWidget::close));

    // F1 on a highlighted menu item opens its help topic.
    const std::pair<QMenu *, int> menuTopics[] = {{m_glMenu, 300}, {m_generalMenu, 400}};
    for (const auto &[menu, topic] : menuTopics) {
        menu->menuAction()->setProperty("helpTopic", topic);
        menu->installEventFilter(this);
    }
    // GL and General are themselves items of File, so F1 on them, for topics 300 and 400, arrives
    // as a key press in this menu.
    file->installEventFilter(this);
}

void MainWindow::buildViewMenu()
{
    QMenu *view = menuBar()->addMenu(tr("&View"));
    QAction *name = view->addAction(tr("&Company Name"));
    name->setCheckable(true);
    name->setChecked(m_model.viewCompanyName());
    // The check mark was set from the model above, and triggered comes only from the user's
    // action, so flipping the model each time keeps the two in step.
    guardedConnect(name, &QAction::triggered, this, [this] {
        m_model.toggleCompanyName();
        m_namePanel->setVisible(m_model.viewCompanyName());
        // Showing or hiding the name panel changes the height the window needs, and a fixed size
        // does not follow by itself.
        applySize();
    });
    QAction *text = view->addAction(tr("Toolbar &Text"));
    text->setCheckable(true);
    text->setChecked(m_model.toolbarText());
    text->setVisible(false); // changed in Kor.ini only
    guardedConnect(text, &QAction::triggered, this, [this] {
        m_model.toggleToolbarText();
        ArrangeToolbar();
    });
    QAction *confirm = view->addAction(tr("Confirm E&xit"));
    confirm->setCheckable(true);
    confirm->setChecked(m_model.confirmExit());
    guardedConnect(confirm, &QAction::triggered, this, [this] { m_model.toggleConfirmExit(); });
}

void MainWindow::buildHelpMenu()
{
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&Help Topics"), this, guarded([] { openHelpTopic(0); }));
    help->addAction(tr("&Technical Support"), this, guarded([] { openHelpTopic(510); }));
    // The maker's web pages. Their addresses are settings ([WebLinks] in
    // Kor.ini) rather than built in; only web addresses are opened, and an
    // item without one stays disabled.
    QMenu *web = help->addMenu(tr("&Web Links"));
    const std::pair<const char *, const char *> links[] = {{"&Home Page", "HomePage"},
                                                           {"&Kor Accounting Home", "AccountingHome"},
                                                           {"D&ownload Latest Version", "Download"},
                                                           {"Kor Support &Newsgroup", "Newsgroup"},
                                                           {"C&ustomization", "Customization"},
                                                           {"&Contact", "Contact"}};
    for (const auto &[caption, key] : links) {
        // Read once while the menu is built, so a changed address takes effect at the next start.
        const QUrl url(m_ini.readString(QStringLiteral("WebLinks"), QString::fromLatin1(key)).trimmed());
        QAction *item = web->addAction(tr(caption), this, guarded([url] { QDesktopServices::openUrl(url); }));
        item->setEnabled(url.isValid() &&
                         (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")));
    }
    help->addAction(tr("&Source Code"), this, guarded([] { openHelpTopic(520); }));
    help->addAction(tr("&About ") + programTitle(), this, guarded([this] {
                        AboutDialog about(this);
                        about.exec();
                    }));
}

// Companies > Organize Companies: the list with its Edit and New buttons.
void MainWindow::organizeCompanyList()
{
    OrganizeCompanies organize(m_model.companies(), m_prompts);
    const bool changed = showOrganizeCompanies(
        this, organize, [this](const QString &name) { return editCompanyEntry(name); },
        [this] { return addCompanyEntry(); });
    // Edits and additions made in the dialog reach the Companies menu here, once it has closed.
    if (changed) RebuildCompanyMenu();
}

// Organize's Edit: the entry's name and database; a sample company whose
// folder is gone is made again. True when the entry was stored.
bool MainWindow::editCompanyEntry(const QString &name)
{
    const QString dir = m_model.companies().directory(name);
    // Outside server mode, a sample with no folder on record, or with a folder that holds no
    // company, counts as missing. The dialog then opens in Sample mode and only the original name
    // is filled in; otherwise the entry's name and folder are shown for editing.
    const bool sampleMissing = name == sampleCompanyName() && !m_session.serverMode() &&
                               (dir.isEmpty() || !Database::folderHoldsCompany(dir));
    CompanyDatabaseModel model(
        sampleMissing ? CompanyDatabaseModel::Mode::Sample : CompanyDatabaseModel::Mode::Edit,
        m_model.companies(), m_prompts, m_model.programFolder(), m_session.remoteHost());
    model.originalName = name;
    if (!sampleMissing) {
        model.name = name;
        model.database = dir;
        // The sample is recognised by its name throughout this window, so that name must not be
        // edited.
        model.nameReadOnly = name == sampleCompanyName();
    }
    return runCompanyDatabaseDialog(model);
}

// Organize's New: a company added to the list. True when one was added.
bool MainWindow::addCompanyEntry()
{
    CompanyDatabaseModel model(CompanyDatabaseModel::Mode::Add, m_model.companies(), m_prompts,
                               m_model.programFolder(), m_session.remoteHost());
    return runCompanyDatabaseDialog(model);
}

bool MainWindow::runCompanyDatabaseDialog(CompanyDatabaseModel &model)
{
    CompanyDatabaseDialog dialog(model, this);
    // True means that the dialog was accepted, whatever becomes of opening the company afterwards.
    // The Companies menu is not rebuilt here, because organizeCompanyList does it after its own
    // dialog closes.
    if (dialog.exec() != QDialog::Accepted) return false;
    model.createAndOpen(
        m_session, [this] { return login(); }, [this](const QString &n) { runWizard(n); });
    showCompanyName();
    return true;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *menu = qobject_cast<QMenu *>(watched);
    if (menu && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        // Only items that carry a topic use up F1; on others the key goes on to the menu.
        if (QAction *item = menu->activeAction(); item && item->property("helpTopic").isValid()) {
            openHelpTopic(item->property("helpTopic").toInt());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showYourCompany()
{
    Access access(m_session.context(), m_prompts);
    if (!access.CheckAccess(QStringLiteral("YourCompany"), tr("Your Company"))) return;
    // The window is looked up by its registered name, so a second call brings the existing one to
    // the front. The setup below runs only for a new window, which keeps its connections from
    // being made twice.
    auto *window = dynamic_cast<YourCompanyWindow *>(m_windows.find(QStringLiteral("frmCompany")));
    if (!window) {
        window =
            new YourCompanyWindow(m_session.context(), m_prompts, &m_windows, m_model.scaleFactor(), this);
        window->setWindowFlag(Qt::Window);
        centreOver(window, this);
        // Year end belongs to an area, so the window gets these two hooks only where the area has
        // supplied them.
        if (m_areas.yearEnd)
            window->setYearEndDialog([this] {
                AreaEnvironment environment = areaEnvironment();
                return m_areas.yearEnd(environment);
            });
        if (m_areas.closeYear)
            window->model().closeYear = [this](int fiscalYear, const std::function<void()> &storeRecord) {
                // The database is taken from the session when the year is closed, not when the
                // window is made.
                return m_areas.closeYear(*m_session.context().database, fiscalYear, storeRecord);
            };
        guardedConnect(window, &QDialog::finished, this, [this] { showCompanyName(); });
    }
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

void MainWindow::ArrangeToolbar()
{
    // Painting is held back until every button has its place, so no half-arranged toolbar shows.
    setUpdatesEnabled(false);
    const std::vector<ToolbarButton> layout = m_model.ArrangeToolbar();
    for (int i = 0; i < m_toolButtons.size(); ++i) {
        QToolButton *b = m_toolButtons[i];
        const ToolbarButton &t = layout[size_t(i)];
        // Leaves 2 pixels free above and below: a panel 44 high gives buttons 40 high.
        b->setGeometry(t.left, 2, t.width, m_toolbarPanel->height() - 4);
        b->setText(t.caption);
        // An empty caption from the model means no text under the icon, and the button then shows
        // the icon alone.
        b->setToolButtonStyle(t.caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
        b->setToolTip(t.hintPopsUp ? t.hint : QString());
    }
    applySize();
    setUpdatesEnabled(true);
}

void MainWindow::applySize()
{
    // The 2 is the height of the rule above the toolbar, set in the constructor. The menu bar's
    // size hint is used because the bar may not have been laid out yet when the constructor calls
    // this.
    const int height = m_model.clientHeight(m_toolbarPanel->height(), 2) + menuBar()->sizeHint().height();
    // Wide enough for the toolbar and for the caption not to be cut.
    setFixedSize(std::max(m_model.clientWidth(), captionWidth(this)), height);
}

void MainWindow::RebuildCompanyMenu()
{
    for (QAction *a : m_companyItems) {
        m_companiesMenu->removeAction(a);
        // Deleted later rather than at once, because the rebuild can run inside the triggered
        // signal of one of these very actions: choosing a missing sample leads through newCompany
        // back to here.
        a->deleteLater();
    }
    m_companyItems.clear();
    for (const QString &caption : companyMenuCaptions(m_model.companies().names())) {
        // Names never hold "&" (the dialog refuses it), so the caption is the name.
        QAction *a = m_companiesMenu->addAction(caption);
        guardedConnect(a, &QAction::triggered, this, [this, caption] { selectCompany(caption); });
        m_companyItems << a;
    }
}

void MainWindow::selectCompany(const QString &caption)
{
    const QString name = captionToCompanyName(caption);
    // Both captions go through the same conversion, so the entry for the full list is recognised
    // however captions differ from names. It opens Select Company, which shows every name.
    if (name == captionToCompanyName(moreCaption())) {
        // Select Company creates a missing sample in server mode too.
        showSelectCompany(this, m_model.companies().names(), m_prompts, [this](const QString &chosen) {
            const QString folder = m_model.companies().directory(chosen);
            if (chosen == sampleCompanyName() && (folder.isEmpty() || !Database::folderHoldsCompany(folder)))
                newCompany(CompanyDatabaseModel::Mode::Sample);
            else
                openChosenCompany(chosen);
        });
        return;
    }
    const QString directory = m_model.companies().directory(name);
    // A missing sample is created instead of opened; in server mode the entry is opened without
    // looking at its folder.
    if (!m_session.serverMode() && name == sampleCompanyName() &&
        (directory.isEmpty() || !Database::folderHoldsCompany(directory))) {
        newCompany(CompanyDatabaseModel::Mode::Sample);
        return;
    }
    openChosenCompany(name);
}

// The company menu and Select Company open a chosen entry alike.
void MainWindow::openChosenCompany(const QString &name)
{
    // The login is asked for only after the company has opened. If either step fails, the menus go
    // off, even if they were on for the company used before.
    if (!m_session.OpenCompany(name, m_model.companies().directory(name)) || !login()) {
        SetCompanyMenusEnabled(false);
        return;
    }
    SetCompanyMenusEnabled(true);
    showCompanyName();
    // The wizard comes last, after the areas' companyOpened commands have run.
    if (m_session.companyEmpty()) runWizard(name);
}

void MainWindow::newCompany(CompanyDatabaseModel::Mode mode)
{
    CompanyDatabaseModel model(mode, m_model.companies(), m_prompts, m_model.programFolder(),
                               m_session.remoteHost());
    CompanyDatabaseDialog dialog(model, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The menu is rebuilt before the company is opened, so the new entry is listed even if opening
    // it fails.
    RebuildCompanyMenu();
    model.createAndOpen(
        m_session, [this] { return login(); }, [this](const QString &name) { runWizard(name); });
    showCompanyName();
}

void MainWindow::runWizard(const QString &name)
{
    NewCompanyWizard wizard(m_session.context());
    // The name is empty when start opened the database by its path alone.
    wizard.companyName = name;
    NewCompanyWizardDialog dialog(wizard, m_prompts, this);
    centreOver(&dialog, nullptr); // on the screen: the main window is only a toolbar
    dialog.exec();
    showCompanyName();
}

void MainWindow::SetCompanyMenusEnabled(bool enabled)
{
    m_glMenu->menuAction()->setEnabled(enabled);
    m_generalMenu->menuAction()->setEnabled(enabled);
    for (QToolButton *b : m_toolButtons)
        b->setEnabled(enabled);
    showCompanyName();
    // Each call with true runs the areas' commands again, even when the menus were already
    // enabled.
    if (enabled) companyOpened();
}

void MainWindow::companyOpened()
{
    AreaEnvironment environment = areaEnvironment();
    for (const AreaCommand &command : m_areas.companyOpened) {
        // Caught inside the loop, so that a database error in one area's command does not keep the
        // rest from running.
        try {
            command(environment);
        } catch (const DbError &e) {
            m_prompts.error(programTitle(), e.message());
        }
    }
}

bool MainWindow::login()
{
    Access access(m_session.context(), m_prompts);
    // The dialog is passed as a callback, so Access decides when to ask; the callback returns
    // nothing on Cancel.
    return access.LoginUser(
        [this](const QString &db, const QString &user) { return showLoginDialog(this, db, user); },
        sessionUserName());
}

void MainWindow::showCompanyName()
{
    m_companyName->setText(m_session.context().companyName());
}

void MainWindow::adoptSplash(QWidget *splash)
{
    // From here on the window owns the splash and deletes it in dismissSplash.
    m_splash = splash;
}

void MainWindow::dismissSplash()
{
    if (!m_splash) return;
    m_splash->hide();
    delete m_splash;
}

bool MainWindow::start()
{
    const QString path = m_session.currentDatabasePath();
    if (m_model.openAtStart(path, m_databaseNamed)) {
        const bool opened = m_session.OpenCompany({}, path);
        // The splash stays up while the database opens and goes before the login dialog can
        // appear.
        dismissSplash();
        if (opened && login()) {
            SetCompanyMenusEnabled(true);
            if (m_session.companyEmpty()) runWizard({});
        } else {
            SetCompanyMenusEnabled(false);
        }
        // True even when opening or login failed: the main window then stays with its company
        // menus disabled, and another company can be chosen. False is returned only when Welcome
        // ends without being accepted.
        return true;
    }
    WelcomeDialog welcome(
        [this](bool sample) {
            // Without the sample, this takes the same steps as newCompany but must also report the
            // outcome: false when the company dialog is cancelled, true once it has been accepted.
            if (!sample) {
                CompanyDatabaseModel model(CompanyDatabaseModel::Mode::Add, m_model.companies(), m_prompts,
                                           m_model.programFolder(), m_session.remoteHost());
                CompanyDatabaseDialog dialog(model, this);
                if (dialog.exec() != QDialog::Accepted) return false;
                RebuildCompanyMenu();
                model.createAndOpen(
                    m_session, [this] { return login(); }, [this](const QString &n) { runWizard(n); });
                return true;
            }
            const QString dir = m_model.companies().directory(sampleCompanyName());
            if (!dir.isEmpty() && Database::folderHoldsCompany(dir)) {
                // An existing sample needs a successful opening and login; failing either gives
                // false and leaves the menus disabled.
                const bool ok = m_session.OpenCompany(sampleCompanyName(), dir) && login();
                SetCompanyMenusEnabled(ok);
                return ok;
            }
            CompanyDatabaseModel model(CompanyDatabaseModel::Mode::Sample, m_model.companies(), m_prompts,
                                       m_model.programFolder(), m_session.remoteHost());
            CompanyDatabaseDialog dialog(model, this);
            if (dialog.exec() != QDialog::Accepted) return false;
            // No login and no wizard are passed for a sample made here, unlike in the branch for a
            // new company.
            model.createAndOpen(m_session, {}, {});
            showCompanyName();
            return true;
        },
        this);
    dismissSplash();
    return welcome.exec() == QDialog::Accepted;
}

// The order is deliberate: whatever can keep the program open comes first, and settings are saved
// and the backup started only once nothing can call the closing off. Each early return ignores the
// event, which leaves the window open.
void MainWindow::closeEvent(QCloseEvent *event)
{
    // While the Security window is shown, someone must be left who can reach it.
    const ShellWindow *security = m_windows.find(QStringLiteral("frmUsers"));
    if (security && security->isShown() && m_session.isOpen() &&
        !Access(m_session.context(), m_prompts).HasSecurityUser()) {
        event->ignore();
        return;
    }
    if (!m_model.confirmClose(m_prompts)) {
        event->ignore();
        return;
    }
    // The other windows go first, each with its own question about unsaved
    // changes; one that stays open keeps the program open.
    try {
        m_windows.closeCompanyWindows(m_session.pendingEvents);
    } catch (const ShellError &) {
        event->ignore();
        return;
    }
    // Saved before the backup, so the settings are kept whatever becomes of it.
    m_model.saveOnClose(m_session.currentDatabasePath());
    backupOnExit();
    event->accept();
}

void MainWindow::backupOnExit()
{
    // The backup windows belong to the company utilities; without them the
    // program still backs up when the company says Always.
    const auto modal = [this](const QString &command) -> std::function<void()> {
        const AreaCommand *open = m_areas.find(command);
        // An empty function stands for a window that no area has registered.
        if (!open) return {};
        return [this, open] {
            AreaEnvironment environment = areaEnvironment();
            (*open)(environment);
        };
    };
    std::unique_ptr<QProgressDialog> progress;
    std::optional<BusyCursor> busy;
    const BackupProgress copying = [this, &progress, &busy](qint64 done, qint64 total) {
        // The dialog and the busy cursor are made at the first report, so nothing appears when no
        // copying takes place.
        if (!progress) {
            progress.reset(newBackupProgress(this, 1000));
            busy.emplace();
        }
        // Progress is in thousandths: 512 of 2048 bytes gives 250. The product is formed in 64
        // bits before it is narrowed, and a total of 0 shows 0 instead of dividing by it.
        progress->setValue(total > 0 ? int(done * 1000 / total) : 0);
        // Without this the dialog would neither repaint nor notice a click on Cancel, which the
        // next line passes to the copying as false.
        QCoreApplication::processEvents();
        return !progress->wasCanceled();
    };
    runExitBackup(m_session, {modal(QStringLiteral("General/BackupOptions")),
                              modal(QStringLiteral("General/Backup")), copying});
}

} // namespace kor
