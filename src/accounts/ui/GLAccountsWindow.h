// frmGLAccounts, "GL Accounts": the list of accounts or of one sub-account
// level with its toolbar, menus and keys, bound to GLAccountsList; and
// frmGLAccountsFilter, its filter dialog.
#pragma once

#include "accounts/GLAccountsList.h"
#include "widgets/AreaCommands.h"
#include "widgets/RegisteredWindow.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QButtonGroup;
class QComboBox;
class QTableView;
class QToolBar;

namespace kor {

class FirstSize;
class GLAccountSearchDialog;
class RecordsTableModel;

class GLAccountsFilterDialog : public QDialog
{
public:
    explicit GLAccountsFilterDialog(QWidget *parent = nullptr);
    AccountsFilter settings() const;
    // The Reset button: no type, "All"; nothing applied.
    void reset();
    QComboBox *typeBox() const { return m_type; }
    QButtonGroup *suspendedGroup() const { return m_suspended; }
    int exec() override; // Cancel puts the controls back as they were

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showFilter(const AccountsFilter &filter);
    QComboBox *m_type = nullptr;
    QButtonGroup *m_suspended = nullptr;
};

class GLAccountsWindow : public RegisteredWindow<QMainWindow>
{
public:
    GLAccountsWindow(AreaEnvironment env, const AreaCommands &areas, QWidget *parent = nullptr);
    ~GLAccountsWindow() override;

    GLAccountsList &model() { return m_model; }
    QTableView *grid() const { return m_grid; }
    QComboBox *levelBox() const { return m_level; }
    QAction *action(const QString &name) const;
    QToolBar *toolBar() const { return m_toolBar; }
    const FirstSize &firstSize() const { return *m_firstSize; }

    // The menu's Accounts command on an existing window: Main, unfiltered.
    void resetForMenu();
    // Puts the current row on the account with this GLAccountID, when shown.
    void showAccount(int glAccountId);
    void runShowStep();

    void newRecord();
    void editRecord();
    void deleteRecord();
    void findAccount(QChar firstKey = {});
    void filter();
    void print();
    void totals();
    void history();
    // Runs another area's command with the current GLAccountID as its argument.
    void runWithCurrentAccount(const QString &command);
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void showLevel(int level);
    void showCurrent();
    void showColumns();
    void openDialog(const EditTarget &target);
    void saved(ChartLevel level, int id);
    // The column's width scaled to the screen.
    int columnWidth(int column) const;

    AreaEnvironment m_env;
    const AreaCommands &m_areas;
    GLAccountsList m_model;
    RecordsTableModel *m_rows = nullptr;
    QTableView *m_grid = nullptr;
    QComboBox *m_level = nullptr;
    QAction *m_filterAction = nullptr;
    QAction *m_sortNumber = nullptr;
    QAction *m_sortName = nullptr;
    std::map<QString, QAction *> m_actions;
    GLAccountsFilterDialog *m_filterDialog = nullptr;
    GLAccountSearchDialog *m_findDialog = nullptr;
    QToolBar *m_toolBar = nullptr;
    FirstSize *m_firstSize = nullptr;
};

} // namespace kor
