// The GL History window (frmGLHistory): posted transactions newest first,
// the filter, the JV or source of a line, print and export.
#pragma once

#include "ledger/GLHistoryFilterModel.h"
#include "ledger/GLHistoryModel.h"
#include "widgets/AreaCommands.h"
#include "widgets/RegisteredWindow.h"

#include <QMainWindow>

class QTableView;

namespace kor {

class GLHistoryFilterDialog;

class GLHistoryWindow : public RegisteredWindow<QMainWindow>
{
public:
    GLHistoryWindow(AreaEnvironment env, const AreaCommands &areas, QWidget *parent = nullptr);
    ~GLHistoryWindow() override;

    GLHistoryModel &model() { return *m_model; }
    QTableView *grid() const { return m_grid; }
    void ShowAllHistory();
    // The account's history, in `year` when given, and within it in
    // `period` when given.
    void ShowAccountHistory(int glAccountId, std::optional<int> year, std::optional<int> period = {});

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void showFirst();
    void filter();
    void openJV(bool sourceOnly);
    void print();
    void exportFile();
    int currentRow() const;

    AreaEnvironment m_env;
    // Opens a JV through the journal area ("GL/JV"), which this window does not know.
    const AreaCommands &m_areas;
    GLHistoryModel *m_model;
    // What the dialog edits; the filter in force is the one in m_model.
    GLHistoryFilterModel m_filterModel;
    // Null until the first Filter, then reused.
    GLHistoryFilterDialog *m_filterDialog = nullptr;
    QTableView *m_grid;
    // Null until BuildMenus has run.
    QAction *m_filterAction = nullptr;
};

} // namespace kor
