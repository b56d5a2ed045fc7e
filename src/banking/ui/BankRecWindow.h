// frmBankRec, "Bank Reconciliation": the bank, statement date and ending
// balance, the uncleared records ticked with Space, the cleared balance and
// difference as they change, Finish at 0.00, Undo Last and the report.
#pragma once

#include "banking/BankRecModel.h"
#include "session/CompanyContext.h"
#include "session/WindowRegistry.h"
#include "widgets/RegisteredWindow.h"

#include <QMainWindow>

class QComboBox;
class QLineEdit;
class QTableView;
class QLabel;
class QPushButton;

namespace kor {

class PrintingSystem;

class BankRecWindow : public RegisteredWindow<QMainWindow>
{
public:
    BankRecWindow(CompanyContext &company, Prompts &prompts, WindowRegistry &windows,
                  PrintingSystem &printing, QWidget *parent = nullptr);
    ~BankRecWindow() override;
    BankRecModel &model() { return m_model; }
    QTableView *grid() const { return m_grid; }

    void openOn(std::optional<int> bankId);
    void list();
    void finish();
    void undo();
    void print();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showBank();
    void showFigures();

    Prompts &m_prompts;
    WindowRegistry &m_windows;
    PrintingSystem &m_printing;
    BankRecModel m_model;
    QComboBox *m_bank = nullptr;
    QLineEdit *m_date = nullptr, *m_balance = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_last = nullptr, *m_cleared = nullptr, *m_difference = nullptr, *m_count = nullptr;
    QPushButton *m_finish = nullptr, *m_undo = nullptr;
};

} // namespace kor
