// frmGLBudget, "GL Budget": the budget list with its toolbar, menus, filter
// dialog and the entry dialogs it opens; and the "GL/Budget" opener.
#pragma once

#include "ledger/BudgetListModel.h"
#include "session/PrinterCheck.h"
#include "widgets/AreaCommands.h"
#include "widgets/FixedColumnsTable.h"

#include <QMainWindow>
#include <memory>

namespace kor {

class BudgetAccountModel;
class BudgetFilterDialog;

class BudgetListWindow : public QMainWindow, public ShellWindow
{
public:
    BudgetListWindow(AreaEnvironment env, const AreaCommands &areas, PrintingSystem &printing,
                     QWidget *parent = nullptr);
    ~BudgetListWindow() override;

    BudgetListModel &model() { return *m_model; }
    FixedColumnsTable *grid() const { return m_grid; }
    // Opened from the menu: filter off, re-read, shown on its first row (or
    // the first row of `glAccountId`).
    void showList(std::optional<int> glAccountId);

    QString windowName() const override { return QStringLiteral("frmGLBudget"); }
    bool isShown() const override { return isVisible(); }
    void requestClose() override { close(); }
    void destroyWindow() override { delete this; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int currentRow() const;
    void moveTo(int row);
    void newBudget();
    void editBudget();
    void deleteBudget();
    void filterBudget();
    void findAccount(QChar firstKey = {});
    void runArea(const QString &command);
    void refresh();
    void print();
    void openDialog(std::unique_ptr<BudgetAccountModel> model);

    AreaEnvironment m_env;
    const AreaCommands &m_areas;
    PrintingSystem &m_printing;
    BudgetListModel *m_model = nullptr;
    FixedColumnsTable *m_grid = nullptr; // the key columns lie over its left edge
    BudgetFilterDialog *m_filter = nullptr;
    QAction *m_filterAction = nullptr;
};

// Adds "GL/Budget".
void RegisterBudgetWindows(AreaCommands &areas);

} // namespace kor
