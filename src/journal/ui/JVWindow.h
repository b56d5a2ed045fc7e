// The Journal Voucher window (frmJV): header fields, the line grid with its
// keys, the totals line and the buttons, bound to a JVWindowModel.
#pragma once

#include "journal/JVWindowModel.h"
#include "widgets/RegisteredWindow.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kor {

class CalendarDialog;
class FirstSize;
class GLAccountSearchDialog;
class GLAccountSubSearchDialog;
class JVCellDelegate;
class JVLinesTable;
class LookUps;

// The model is held by an owning pointer, while the database, prompts and window registry are
// references and have to outlive the window. The widget pointers below start as null.
class JVWindow : public RegisteredWindow<QWidget>
{
public:
    // `scaleFactor` widens the grid's columns with the user's screen scale.
    JVWindow(Database &db, std::optional<Record> company, Prompts &prompts, WindowRegistry &windows,
             LookUps &lookups, double scaleFactor = 1.0, QWidget *parent = nullptr);
    ~JVWindow() override;

    // The reference points into the model this window owns, so it must not be kept longer than the
    // window.
    JVWindowModel &model() { return *m_model; }
    // Call one of the model's start functions, then this, then show().
    void refresh();

    QTableView *grid() const { return m_grid; }
    QLineEdit *periodBox() const { return m_period; }
    QLineEdit *yearBox() const { return m_year; }
    QLineEdit *dateBox() const { return m_date; }
    QLineEdit *numberBox() const { return m_number; }
    QLineEdit *descriptionBox() const { return m_description; }
    QLabel *totalsLabel() const { return m_totals; }
    QPushButton *unpostButton() const { return m_unpost; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QWidget *bottomPanel() const { return m_bottomPanel; }
    // Dereferences m_firstSize, which starts as null, so it may be called only after that pointer
    // has been set.
    const FirstSize &firstSize() const { return *m_firstSize; }

protected:
    // Qt calls this before the event reaches an object the filter is installed on. Returning true
    // keeps the event from that object, false lets it through.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void refreshHeader();
    void showDate(bool editing);
    void commitHeader(QLineEdit *box);
    void focusOn(JVFocus focus);
    void goTo(int row, int column);
    void enterLines();
    bool gridKey(QKeyEvent *key);
    void enterInGrid(int row, int column);
    bool amountEntered(QWidget *editor);
    void search(int row, int column, const QString &typed);
    void searchSoon(int row, int column);
    // An empty optional and an optional holding a null QVariant are different results, so test the
    // optional before reading the variant.
    std::optional<QVariant> runSearch(const AccountSearchRequest &request);
    void pickDate();
    void onOk();
    void onCancel();

    Database &m_db;
    Prompts &m_prompts;
    WindowRegistry &m_windows;
    LockOwnerId m_owner;
    double m_scaleFactor = 1.0;
    // Members are initialised in the order declared here, so the references and the lock owner
    // above are ready when the model is made. The model is destroyed before the QWidget base
    // deletes the child widgets, so a child must not use it while being deleted.
    std::unique_ptr<JVWindowModel> m_model;
    JVLinesTable *m_lines = nullptr;
    JVCellDelegate *m_cells = nullptr;
    bool m_closing = false;
    bool m_refreshing = false;
    bool m_searchPending = false;

    QLineEdit *m_period = nullptr;
    QLineEdit *m_year = nullptr;
    QLineEdit *m_date = nullptr;
    QPushButton *m_calendarButton = nullptr;
    QLineEdit *m_number = nullptr;
    QCheckBox *m_autoReverse = nullptr;
    QLineEdit *m_description = nullptr;
    QLabel *m_postedLabel = nullptr;
    QPushButton *m_unpost = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_totals = nullptr;
    QWidget *m_bottomPanel = nullptr;
    FirstSize *m_firstSize = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    CalendarDialog *m_calendar = nullptr;
    GLAccountSearchDialog *m_accountSearch = nullptr;
    GLAccountSubSearchDialog *m_subSearch = nullptr;
};

} // namespace kor
