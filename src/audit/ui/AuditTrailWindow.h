// "Audit Trail": the trail's entries newest first with the list's filters,
// the chosen entry's fields before and after side by side, and Print,
// Export and Verify. One window per company, hidden rather than closed.
#pragma once

#include "audit/AuditTrailModel.h"
#include "session/CompanyContext.h"
#include "widgets/RegisteredWindow.h"

#include <QMainWindow>

class QLabel;
class QLineEdit;
class QTableView;
class QTableWidget;

namespace kor {

class PrintingSystem;

class AuditTrailWindow : public RegisteredWindow<QMainWindow>
{
public:
    AuditTrailWindow(CompanyContext &company, Prompts &prompts, WindowRegistry &windows,
                     PrintingSystem &printing, QWidget *parent = nullptr);
    ~AuditTrailWindow() override;

    // Shown again from the menu: the newest entries, to the front.
    void reshow();

private:
    QWidget *filterBar();
    void filter();
    void showDetail();
    void print();
    void exportFile();
    void verify();

    CompanyContext &m_company;
    Prompts &m_prompts;
    WindowRegistry &m_windows;
    PrintingSystem &m_printing;
    AuditTrailModel m_model;
    QLineEdit *m_since = nullptr, *m_user = nullptr, *m_table = nullptr, *m_jv = nullptr, *m_period = nullptr;
    QTableView *m_grid = nullptr;
    QTableWidget *m_detail = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace kor
