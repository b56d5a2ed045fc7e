// The Journal Vouchers list window (frmJVs), its filter, find and posting
// dialogs, and the openers the main menu calls.
#pragma once

#include "journal/JVListModel.h"
#include "journal/ui/JournalWindows.h"
#include "session/CompanyContext.h"
#include "session/PrinterCheck.h"
#include "widgets/RegisteredWindow.h"

#include <QMainWindow>
#include <functional>

class QTableView;

namespace kor {

class JVWindow;
class JVWindowModel;

class JVListWindow : public RegisteredWindow<QMainWindow>
{
public:
    // `scaleFactor` (screen pixels per inch / 96) scales the column widths.
    JVListWindow(CompanyContext &company, Prompts &prompts, WindowRegistry &windows, PrintingSystem &printing,
                 double scaleFactor = 1.0, QWidget *parent = nullptr);
    ~JVListWindow() override;

    JVListModel &model() { return *m_model; }
    QTableView *grid() const { return m_grid; }
    // ShowJVList: re-read, filter off, first record, shown.
    void showList();
    void moveToJV(int jvId);

    void newJV();
    void editJV();
    void deleteJV();
    void copyJV();
    void filterJVs();
    void findJV();
    // The posting dialog; true when it ended with OK.
    bool postJVs();

    // The JV reports: the list in this window's order and filter, and one
    // JV. Bound by whoever registers the reports; the printer is checked first.
    std::function<void(Database &, const QString &index, const QString &filter, const QVariantMap &params)>
        printListHook;
    std::function<void(Database &, int jvId)> printJVHook;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // A new JV window over the list, shown once `start` has put a JV in it;
    // a database error is reported and the window dropped.
    void openJVWindow(const std::function<void(JVWindowModel &)> &start);
    int currentRow() const;
    // The column's width scaled to the screen, never narrower than its title.
    int columnWidth(int column) const;
    void printList();
    void printSelected();
    void requirePrinterOrSay();

    CompanyContext &m_company;
    Prompts &m_prompts;
    WindowRegistry &m_windows;
    PrintingSystem &m_printing;
    LockOwnerId m_owner;
    double m_scaleFactor;
    JVListModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
};

} // namespace kor
