// TfrmKor, the main window: menus, the four-button toolbar, the company name
// under it, the company list, start-up and closing. Behaviour lives in the
// shell models; this class binds them to widgets.
#pragma once

#include "shell/CompanyDatabaseModel.h"
#include "shell/CompanySession.h"
#include "shell/KorIni.h"
#include "shell/MainWindowModel.h"
#include "widgets/AreaCommands.h"
#include "widgets/QtPrompts.h"

#include <QMainWindow>
#include <QPointer>

#include <span>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace kor {

class MainWindow : public QMainWindow
{
public:
    // `databaseArgument` is the first command-line argument (may be empty);
    // `areas` holds the openers of the areas' windows. `prompts` replaces the
    // real message boxes (tests answer from a script).
    MainWindow(const QString &programFolder, const QString &databaseArgument, const AreaCommands &areas,
               Prompts *prompts = nullptr, QWidget *parent = nullptr);
    // Destroys the company windows while the company they show still exists.
    ~MainWindow() override;

    // The start-up choice once the window shows: open the last company or
    // show Welcome. False when Welcome was cancelled: the program ends.
    bool start();
    void RebuildCompanyMenu();
    CompanySession &session() { return m_session; }
    MainWindowModel &model() { return m_model; }
    QMenu *companiesMenu() const { return m_companiesMenu; }
    WindowRegistry &windows() { return m_windows; }
    void showYourCompany();
    // The start-up splash, which this window destroys when the first company
    // has been opened (or failed to open) or just before Welcome shows.
    void adoptSplash(QWidget *splash);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildFileMenu();
    void buildViewMenu();
    void buildHelpMenu();
    struct AreaItem;
    void addAreaItems(QMenu *menu, std::span<const AreaItem> items);
    void organizeCompanyList();
    bool editCompanyEntry(const QString &name);
    bool addCompanyEntry();
    bool runCompanyDatabaseDialog(CompanyDatabaseModel &model);
    void ArrangeToolbar();
    void applySize();
    void selectCompany(const QString &caption);
    void openChosenCompany(const QString &name);
    void dismissSplash();
    void newCompany(CompanyDatabaseModel::Mode mode);
    void runWizard(const QString &name);
    void SetCompanyMenusEnabled(bool enabled);
    // The windows the company asks to show once it is open.
    void companyOpened();
    void showCompanyName();
    bool login();
    void runArea(const QString &command);
    AreaEnvironment areaEnvironment();
    void backupOnExit();

    const AreaCommands &m_areas;
    // Before the settings: a settings file that cannot be used is reported
    // while the model reads it at start-up.
    QtPrompts m_qtPrompts;
    QtPrintingSystem m_printing; // stateless: asks Qt each time
    Prompts &m_prompts;
    KorIni m_ini;
    MainWindowModel m_model;
    WindowRegistry m_windows;
    CompanySession m_session;
    QMenu *m_glMenu = nullptr;
    QMenu *m_generalMenu = nullptr;
    QMenu *m_companiesMenu = nullptr;
    QList<QAction *> m_companyItems;
    QList<QToolButton *> m_toolButtons;
    QWidget *m_toolbarPanel = nullptr;
    QWidget *m_namePanel = nullptr;
    QLabel *m_companyName = nullptr;
    QPointer<QWidget> m_splash;
    bool m_databaseNamed = false; // a database argument was given
};

} // namespace kor
