// frmUsers, "Security": the list of users with New, Edit and Delete; a single
// window that is hidden rather than closed, and refuses to close while no
// user is left with the Security right.
#pragma once

#include "shell/SecurityModel.h"
#include "widgets/RegisteredWindow.h"

#include <QMainWindow>

class QTableWidget;

namespace kor {

class SecurityWindow : public RegisteredWindow<QMainWindow>
{
public:
    SecurityWindow(CompanyContext &company, Prompts &prompts, WindowRegistry &windows, double scaleFactor,
                   QWidget *parent = nullptr);
    ~SecurityWindow() override;
    SecurityModel &model() { return m_model; }

    // Shows the window again from the menu: re-read, first user, to the front.
    void reshow();
    void newUser();
    void editUser();
    void deleteUser();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showList();
    void openUser(const QString &userName);

    CompanyContext &m_company;
    Prompts &m_prompts;
    WindowRegistry &m_windows;
    double m_scale;
    SecurityModel m_model;
    QTableWidget *m_grid = nullptr;
    QSize m_firstSize;
};

} // namespace kor
