// frmGLBudgetAccount, "Budget for Account": a modeless dialog over one
// budget record bound to the BudgetAccountModel: the account number box and
// pick list, three sub-account lists, the two-digit year box and thirteen
// amount boxes each with a slider. It deletes itself when it closes.
#pragma once

#include "ledger/BudgetAccountModel.h"

#include <QDialog>
#include <array>
#include <memory>

class QComboBox;
class QLineEdit;
class QSlider;

namespace kor {

class BudgetAccountDialog : public QDialog
{
public:
    // Takes the model; `openAccounts` opens the GL Accounts window on an
    // account (empty when that area is not built in).
    BudgetAccountDialog(std::unique_ptr<BudgetAccountModel> model, std::function<void(int)> openAccounts,
                        QWidget *parent = nullptr);
    BudgetAccountModel &model() { return *m_model; }

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *pickList(const QString &table, const QString &idField, const QString &nameField,
                        const QString &codeField);
    void showRecord();
    void showAmount(int index);
    void focusRefused();
    // Each takes its box's text as leaving the box does; false when refused.
    bool leaveNumber();
    bool leaveYear();
    bool leaveAmount(int index);
    // The box that has the focus gives up its text, however OK was pressed.
    bool leaveFocusedBox();

    std::unique_ptr<BudgetAccountModel> m_model;
    QLineEdit *m_number = nullptr;
    QComboBox *m_account = nullptr;
    std::array<QComboBox *, 3> m_subs{};
    QLineEdit *m_year = nullptr;
    std::array<QLineEdit *, 13> m_amounts{};
    std::array<QSlider *, 13> m_sliders{};
    bool m_closing = false;
    // A box's text is being checked: the focus its message box takes is no
    // second leaving of the box.
    bool m_checking = false;
    QSize m_firstSize;
};

} // namespace kor
