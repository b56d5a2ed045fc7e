// frmGLAccount and frmGLAccountSub: the modeless account and sub-account
// dialogs, several at once, each on its own record, bound to AccountEditor.
#pragma once

#include "accounts/AccountEditor.h"
#include "widgets/RegisteredWindow.h"

#include <QDialog>
#include <map>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

namespace kor {

class AccountDialog : public RegisteredWindow<QDialog>
{
public:
    // Opens on the record (`id` empty: a new one); destroys itself when closed.
    AccountDialog(Database &db, Prompts &prompts, WindowRegistry &windows, ChartLevel level,
                  std::optional<int> id, QWidget *parent = nullptr);
    ~AccountDialog() override;

    AccountEditor &model() { return m_model; }
    QLineEdit *box(const QString &field) const { return m_boxes.at(field); }
    QRadioButton *typeButton(int code) const { return m_types.at(size_t(code - 1)); }
    QCheckBox *retainedEarnings() const { return m_retained; }
    QCheckBox *suspended() const { return m_suspended; }

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRecord();
    void change(const QString &field, const QVariant &value);

    AccountEditor m_model;
    WindowRegistry &m_windows;
    std::map<QString, QLineEdit *> m_boxes;
    std::vector<QRadioButton *> m_types;
    QCheckBox *m_retained = nullptr;
    QCheckBox *m_suspended = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QTabWidget *m_pages = nullptr;
    QSize m_openingSize;
    bool m_showing = false;
    bool m_closing = false;
};

} // namespace kor
