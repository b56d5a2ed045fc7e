// The two small modal pick lists that find an account or a sub-account by the
// first characters of its number or name: frmGLAccountSearch (shared by the JV
// window, the account list, totals, budget and statement editor) and
// frmGLAccountSubSearch (JV window only). Callers create one and keep it.
#pragma once

#include "accounts/AccountSearch.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableView;

namespace kor {

class RecordsTableModel;

class GLAccountSearchDialog : public QDialog
{
public:
    explicit GLAccountSearchDialog(Database &db, QWidget *parent = nullptr);
    ~GLAccountSearchDialog() override;

    // "GL Account" and a tool window from the JV grid; "Find Account" and
    // dialog borders from the lists.
    void setCaption(const QString &caption, bool toolWindow);
    // Places the dialog's top-left corner below a grid cell (global
    // coordinates), or centres it over a window; kept on the screen.
    void placeBelow(const QRect &globalCell);
    void centreOver(const QWidget *window);

    // A type condition set by the caller: "(AccountType = n)", or a list's
    // filter expression (AccountsFilter::expression()); empty for none.
    void setBaseFilter(const QString &filter);
    void setOrder(AccountSearchOrder order);
    // Moves to the account with this ID (the first one when 0 or not found).
    void SetCurrentAccountID(int accountId);
    // The same by account number, compared exactly.
    void SetCurrentAccountNo(const QString &accountNo);
    // A character the user typed in the caller's window, entered into the
    // focused find box when the dialog shows; QChar() for none.
    void setFirstKey(QChar key);

    // After exec() returned QDialog::Accepted: the selected row; 0 / "" when
    // the list was empty.
    int ChosenAccountID() const;
    QString ChosenAccountNo() const;

    AccountSearch &model() { return m_model; }
    QLineEdit *numberBox() const { return m_number; }
    QLineEdit *nameBox() const { return m_name; }
    QComboBox *typeBox() const { return m_type; }
    QTableView *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCurrent();
    // Searches with the box's text plus `typed`; on a match the box takes it.
    bool search(QLineEdit *box, const QString &typed);

    AccountSearch m_model;
    RecordsTableModel *m_rows = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_type = nullptr;
    QTableView *m_grid = nullptr;
    QChar m_firstKey;
};

class GLAccountSubSearchDialog : public QDialog
{
public:
    explicit GLAccountSubSearchDialog(Database &db, QWidget *parent = nullptr);
    ~GLAccountSubSearchDialog() override;

    // Level 1..3: the caption "GL Subaccount n" and table GLAcSub n.
    void setLevel(int level);
    void placeBelow(const QRect &globalCell);
    // With an ID: move to it (the first one when not found) and check the box;
    // without: move to the first one and clear the box.
    void SetCurrentSubAccount(std::optional<int> subAccountId);
    void setFirstKey(QChar key);
    // After OK: the selected SubAccountID when the box is checked, nothing
    // when it is not (the line has no sub-account at this level).
    std::optional<int> ChosenSubAccount() const;

    SubAccountSearch &model() { return m_model; }
    QLineEdit *codeBox() const { return m_code; }
    QLineEdit *nameBox() const { return m_name; }
    QCheckBox *usedBox() const { return m_used; }
    QTableView *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCurrent();

    SubAccountSearch m_model;
    RecordsTableModel *m_rows = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QCheckBox *m_used = nullptr;
    QTableView *m_grid = nullptr;
    QChar m_firstKey;
};

} // namespace kor
