// "GL Reports": the report selector's window, a three-page wizard bound to
// GLReportsSelector. Lives from its first use until the company changes;
// closing it only hides it.
#pragma once

#include "reports/GLReportsSelector.h"
#include "widgets/AreaCommands.h"
#include "widgets/RegisteredWindow.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace kor {

class GLReportsWindow : public RegisteredWindow<QDialog>
{
public:
    GLReportsWindow(AreaEnvironment env, const AreaCommands &areas, QWidget *parent = nullptr);
    ~GLReportsWindow() override;

    GLReportsSelector &model() { return *m_model; }
    // Each showing starts over on the reports page with the default period.
    void showSelector();
    // The statement list re-read and moved to the statement an editor stored.
    void statementSaved(int stmtId);

    QLineEdit *periodBox() const { return m_period; }
    QLineEdit *yearBox() const { return m_year; }
    QPushButton *nextButton() const { return m_next; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    GLReportsHooks hooks(const AreaCommands &areas, PrintingSystem &printing);
    QWidget *reportsPage();
    QWidget *statementsPage();
    QWidget *optionsPage();
    QWidget *bottomBar();
    int scaled(double value) const { return int(value * m_env.scaleFactor + 0.5); }
    void next();
    void back();
    void showPage();
    void fillStatements();
    void checkBox(QLineEdit *box);
    void endBusy();

    AreaEnvironment m_env;
    std::unique_ptr<GLReportsSelector> m_model;
    QStackedWidget *m_pages = nullptr;
    QListWidget *m_reports = nullptr;
    QListWidget *m_statements = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_periodLabel = nullptr;
    QLineEdit *m_period = nullptr;
    QLineEdit *m_year = nullptr;
    QWidget *m_statementOptions = nullptr;
    std::array<QComboBox *, 3> m_subs{};
    QCheckBox *m_validate = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    bool m_checking = false;
    bool m_busy = false;
};

// Adds "GL/Reports" (access right "GLReports").
void registerReportWindows(AreaCommands &areas);

} // namespace kor
