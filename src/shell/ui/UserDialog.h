// The user dialog: name, masked password and the rights on six tabs, each
// with All and None; not modal, one per New or Edit, bound to UserModel.
#pragma once

#include "shell/UserModel.h"
#include "widgets/RegisteredWindow.h"

#include <QDialog>
#include <functional>
#include <map>

class QCheckBox;
class QLineEdit;

namespace kor {

class UserDialog : public RegisteredWindow<QDialog>
{
public:
    // `stored` is told the user name after OK stored it.
    UserDialog(CompanyContext &company, Prompts &prompts, WindowRegistry &windows, const QString &userName,
               double scaleFactor, std::function<void(const QString &)> stored, QWidget *parent = nullptr);
    ~UserDialog() override;
    UserModel &model() { return m_model; }

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRecord();
    void finish(int result);

    UserModel m_model;
    WindowRegistry &m_windows;
    std::function<void(const QString &)> m_stored;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    std::map<QString, QCheckBox *> m_checks;
    bool m_finished = false;
};

} // namespace kor
