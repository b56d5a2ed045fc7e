// frmBanks, "Banks": the company's banks with New, Edit, Delete and Import
// Statement; a single window, hidden rather than closed, like the other
// list windows.
#pragma once

#include "banking/BanksModel.h"
#include "session/CompanyContext.h"
#include "session/WindowRegistry.h"

#include <QMainWindow>

class QTableWidget;

namespace kor {

class BanksWindow : public QMainWindow, public ShellWindow
{
public:
    BanksWindow(CompanyContext &company, Prompts &prompts, WindowRegistry &windows,
                QWidget *parent = nullptr);
    ~BanksWindow() override;
    BanksModel &model() { return m_model; }

    void Reshow();
    void NewBank();
    void EditBank();
    void DeleteBank();
    void ImportStatement();

    QString windowName() const override { return objectName(); }
    bool isShown() const override { return isVisible(); }
    void requestClose() override { close(); }
    void destroyWindow() override { delete this; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowList();
    void OpenBank(std::optional<int> bankId);

    CompanyContext &m_company;
    Prompts &m_prompts;
    WindowRegistry &m_windows;
    BanksModel m_model;
    QTableWidget *m_grid = nullptr;
};

} // namespace kor
