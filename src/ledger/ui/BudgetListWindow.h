// frmGLBudget, "GL Budget": the budget list with its toolbar, menus, filter
// dialog and the entry dialogs it opens; and the "GL/Budget" opener.
#pragma once

#include "ledger/BudgetListModel.h"
#include "session/PrinterCheck.h"
#include "widgets/AreaCommands.h"
#include "widgets/FixedColumnsTable.h"
#include "widgets/RegisteredWindow.h"

#include <QMainWindow>
#include <memory>

namespace kor {

class BudgetAccountModel;
class BudgetFilterDialog;

class BudgetListWindow : public RegisteredWindow<QMainWindow>
{
public:
    BudgetListWindow(AreaEnvironment env, const AreaCommands &areas, QWidget *parent = nullptr);
    ~BudgetListWindow() override;

    BudgetListModel &model() { return *m_model; }
    FixedColumnsTable *grid() const { return m_grid; }
    // Opened from the menu: filter off, re-read, shown on its first row (or
    // the first row of `glAccountId`).
    void showList(std::optional<int> glAccountId);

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
    BudgetListModel *m_model = nullptr;
    FixedColumnsTable *m_grid = nullptr; // the key columns lie over its left edge
    BudgetFilterDialog *m_filter = nullptr;
    QAction *m_filterAction = nullptr;
};

// Adds "GL/Budget".
void registerBudgetWindows(AreaCommands &areas);

} // namespace kor
