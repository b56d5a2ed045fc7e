// "Statement Lines": one bank's imported statement lines with their state
// against the books, and the commands that match, accept, ignore and bring
// back lines, choose an account for a line by the account search, import
// another statement and open the JV list to post what was accepted. One
// window per bank; it lives until the company changes.
#pragma once

#include "banking/BankLinesModel.h"
#include "widgets/AreaCommands.h"
#include "widgets/RegisteredWindow.h"

#include <QMainWindow>

class QComboBox;
class QLabel;
class QTableView;

namespace kor {

class RecordsTableModel;

class BankLinesWindow : public RegisteredWindow<QMainWindow>
{
public:
    BankLinesWindow(const AreaEnvironment &env, AreaCommands &areas, int bankId, QWidget *parent = nullptr);
    ~BankLinesWindow() override;

    static QString nameFor(int bankId) { return QStringLiteral("frmBankLines%1").arg(bankId); }
    BankLinesModel &model() { return m_model; }
    QTableView *grid() const { return m_grid; }
    QComboBox *filterBox() const { return m_filter; }

    void reshow();
    void match();
    void accept();
    void acceptAllProposals();
    void chooseAccount();
    void ignore(bool ignore);
    void importStatement();
    void openJVList();

private:
    std::vector<int> selectedRows() const;
    void showLines(int keepRow = 0);

    AreaEnvironment m_env;
    AreaCommands &m_areas;
    BankLinesModel m_model;
    RecordsTableModel *m_rows = nullptr;
    QTableView *m_grid = nullptr;
    QComboBox *m_filter = nullptr;
    QLabel *m_summary = nullptr;
};

} // namespace kor
