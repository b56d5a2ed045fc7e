// The Company at a Glance window: four charts of one fiscal year on one
// page, the year chooser, the figure under the pointer, a click opening the
// history or totals behind it, and Save as... for the page.
#pragma once

#include "glance/GlanceModel.h"
#include "widgets/AreaCommands.h"
#include "widgets/RegisteredWindow.h"

#include <QMainWindow>

class QComboBox;
class QGridLayout;

namespace kor {

class GlanceWindow : public RegisteredWindow<QMainWindow>
{
public:
    GlanceWindow(AreaEnvironment env, const AreaCommands &areas, QWidget *parent = nullptr);
    ~GlanceWindow() override;

    GlanceModel &model() { return m_model; }
    // Shows the year's charts (the year chooser follows).
    void showYear(int year);
    // Re-reads the years and the figures.
    void refresh();
    // Runs what a click on the model's bar or point opens.
    void open(ChartKind kind, int series, int index);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildCharts();
    void fillYears();
    void saveAs();
    void chooseCashAccounts();

    AreaEnvironment m_env;
    const AreaCommands &m_areas;
    GlanceModel m_model;
    QComboBox *m_years;
    QGridLayout *m_grid;
    QAction *m_cashAction = nullptr;
};

} // namespace kor
