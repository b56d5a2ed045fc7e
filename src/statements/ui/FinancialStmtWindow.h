// "Financial Statement": the statement editor. The title and format, the
// lines grid, and for a detail line its account ranges and the totals it
// adds into; every rule lives in StatementEditorModel.
#pragma once

#include "statements/StatementEditorModel.h"
#include "widgets/RegisteredWindow.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace kor {

class GLAccountSearchDialog;

class FinancialStmtWindow final : public RegisteredWindow<QWidget>
{
public:
    // Opens the statement (a new one when `stmtId` is empty); throws when
    // that fails, and then no window exists.
    FinancialStmtWindow(Database &db, std::optional<int> stmtId, Prompts &prompts, WindowRegistry &windows,
                        double scaleFactor, QWidget *parent);
    ~FinancialStmtWindow() override;

    StatementEditorModel &model() { return *m_model; }
    // Called after OK when the header was stored: the selector moves to it.
    std::function<void(int stmtId)> onSaved;

    QTableWidget *linesGrid() const { return m_lines; }
    QTableWidget *rangesGrid() const { return m_ranges; }
    QTableWidget *totalsGrid() const { return m_totals; }

    void newLine();
    void deleteLine();
    void moveLine(bool up);
    void newRange();
    void deleteRange();
    void newLink();
    void deleteLink();
    void autoCreate();
    // Opens the account search for a cell of the ranges grid, with the typed key.
    void searchAccount(int row, int column, QChar firstKey = {});

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTop(QVBoxLayout *layout);
    void buildGrids(QVBoxLayout *layout);
    void buildBottom(QVBoxLayout *layout);
    void addMenu(QTableWidget *grid, bool withMoves);
    void refreshLines(int selectRow);
    void refreshProperties();
    void lineEdited(int row, int column);
    int currentLine() const;
    bool typeKey(QKeyEvent *event);
    void finish(bool save);

    Database &m_db;
    Prompts &m_prompts;
    WindowRegistry &m_windows;
    LockOwnerId m_owner;
    std::unique_ptr<StatementEditorModel> m_model;
    double m_scale;
    bool m_filling = false;
    bool m_closing = false;

    QLineEdit *m_title = nullptr;
    QComboBox *m_format = nullptr;
    QTableWidget *m_lines = nullptr;
    QGroupBox *m_properties = nullptr;
    QLabel *m_lineHeading = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTableWidget *m_ranges = nullptr;
    QTableWidget *m_totals = nullptr;
    GLAccountSearchDialog *m_search = nullptr;
};

} // namespace kor
