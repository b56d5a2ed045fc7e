// The GL Totals Filter and GL History Filter dialogs: widgets over
// GLTotalsFilterModel and GLHistoryFilterModel.
#pragma once

#include "ledger/GLHistoryFilterModel.h"
#include "ledger/GLTotalsFilterModel.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace kor {

class AllBoxEdit;

class GLTotalsFilterDialog : public QDialog
{
public:
    GLTotalsFilterDialog(GLTotalsFilterModel &model, Prompts &prompts, QWidget *parent);
    // Shown modal over the window; the filter on OK.
    std::optional<GLTotalsFilter> run();
    // What run() does before showing: the settings to restore, the controls filled.
    void prepare();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    GLTotalsFilterModel &m_model;
    Prompts &m_prompts;
    QComboBox *m_type;
    AllBoxEdit *m_year;
    std::optional<GLTotalsFilter> m_result;
};

class GLHistoryFilterDialog : public QDialog
{
public:
    GLHistoryFilterDialog(GLHistoryFilterModel &model, QWidget *parent);
    std::optional<GLHistoryFilter> run();
    void prepare();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void showAccountName(std::optional<int> id);

    GLHistoryFilterModel &m_model;
    std::vector<HistoryAccountChoice> m_accounts;
    QLineEdit *m_accountNo;
    QComboBox *m_name, *m_type, *m_source;
    AllBoxEdit *m_year, *m_period;
    std::optional<GLHistoryFilter> m_result;
};

} // namespace kor
