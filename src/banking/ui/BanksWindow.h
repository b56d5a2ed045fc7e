// frmBanks, "Banks": the company's banks with New, Edit, Delete and Import
// Statement; a single window, hidden rather than closed, like the other
// list windows.
#pragma once

#include "banking/BanksModel.h"
#include "session/CompanyContext.h"
#include "widgets/RegisteredWindow.h"

#include <QMainWindow>
#include <functional>

class QTableWidget;

namespace kor {

class BanksWindow : public RegisteredWindow<QMainWindow>
{
public:
    // `openLines` opens a bank's Statement Lines window.
    BanksWindow(CompanyContext &company, Prompts &prompts, WindowRegistry &windows, QWidget *parent = nullptr,
                std::function<void(int bankId)> openLines = {});
    ~BanksWindow() override;
    BanksModel &model() { return m_model; }

    void reshow();
    void newBank();
    void editBank();
    void deleteBank();
    void importStatement();
    void statementLines();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showList();
    void openBank(std::optional<int> bankId);

    CompanyContext &m_company;
    Prompts &m_prompts;
    WindowRegistry &m_windows;
    BanksModel m_model;
    QTableWidget *m_grid = nullptr;
    std::function<void(int)> m_openLines;
};

} // namespace kor
