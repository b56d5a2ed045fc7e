// frmBankBook, "Bank Book": one bank's register with its filter, the
// statement import, the statement lines (when that window is built in), the
// reconciliation and the report; a single window, hidden rather than closed.
#pragma once

#include "banking/BankBookModel.h"
#include "session/WindowRegistry.h"
#include "widgets/AreaCommands.h"
#include "widgets/RegisteredWindow.h"

#include <QMainWindow>

class QComboBox;
class QLineEdit;
class QTableView;
class QLabel;
class QPushButton;

namespace kor {

class PrintingSystem;

class BankBookWindow : public RegisteredWindow<QMainWindow>
{
public:
    BankBookWindow(AreaEnvironment env, const AreaCommands &areas, PrintingSystem &printing,
                   QWidget *parent = nullptr);
    ~BankBookWindow() override;
    BankBookModel &model() { return m_model; }
    QTableView *grid() const { return m_grid; }

    void openOn(std::optional<int> bankId);
    void applyFilter();
    void clearFilter();
    void importStatement();
    void statementLines();
    void reconcile();
    void print();
    void exportFile();

private:
    void showBanks();
    void showCaptions();
    void runWithBank(const QString &command);

    AreaEnvironment m_env;
    const AreaCommands &m_areas;
    PrintingSystem &m_printing;
    BankBookModel m_model;
    QComboBox *m_bank = nullptr;
    QLineEdit *m_period = nullptr, *m_from = nullptr, *m_to = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace kor
