// The GL Totals window (frmGLBalances): the totals grid with its account,
// name and year columns fixed and shaded, the filter, find, order and data
// choices, history and budget of the current account, print and export.
#pragma once

#include "ledger/GLTotalsFilterModel.h"
#include "ledger/GLTotalsModel.h"
#include "widgets/AreaCommands.h"
#include "widgets/FixedColumnsTable.h"
#include "widgets/RegisteredWindow.h"

#include <QMainWindow>

namespace kor {

class GLAccountSearchDialog;
class GLTotalsFilterDialog;

class GLTotalsWindow : public RegisteredWindow<QMainWindow>
{
public:
    GLTotalsWindow(AreaEnvironment env, const AreaCommands &areas, QWidget *parent = nullptr);
    ~GLTotalsWindow() override;

    GLTotalsModel &model() { return *m_model; }
    FixedColumnsTable *grid() const { return m_grid; }
    // The openers: filter off, re-read, on the account's first row (or the first row).
    void openOn(std::optional<int> glAccountId);
    // Opened on a whole-company figure: the filter dialog shows `filter`
    // and the rows are read under it.
    void openFiltered(const GLTotalsFilter &filter);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void showCurrent();
    void takeCurrent();
    void filter();
    void find(QChar firstKey = {});
    void history();
    void budget();
    void print();
    void exportFile();

    AreaEnvironment m_env;
    const AreaCommands &m_areas;
    GLTotalsModel *m_model;
    GLTotalsFilterModel m_filterModel;
    GLTotalsFilterDialog *m_filterDialog = nullptr;
    GLAccountSearchDialog *m_findDialog = nullptr;
    FixedColumnsTable *m_grid; // the fixed columns lie over its left edge
    QAction *m_filterAction = nullptr;
};

} // namespace kor
