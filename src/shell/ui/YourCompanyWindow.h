// frmCompany, "Your Company": the company record's fields, two-digit year
// boxes and the notes tab, bound to the YourCompany model. Opened from the
// menu it is a single window beside the others, destroyed when it closes.
#pragma once

#include "shell/YourCompany.h"
#include "widgets/RegisteredWindow.h"

#include <QDialog>
#include <functional>
#include <map>

class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace kor {

class YourCompanyWindow : public RegisteredWindow<QDialog>
{
public:
    // With `windows` it registers itself as the single "frmCompany" and
    // deletes itself when it closes.
    YourCompanyWindow(CompanyContext &company, Prompts &prompts, WindowRegistry *windows = nullptr,
                      double scaleFactor = 1.0, QWidget *parent = nullptr);
    ~YourCompanyWindow() override;
    YourCompany &model() { return m_model; }
    // Shows the Year-End dialog; true when it ended with OK. The ledger
    // provides it, so the shell does not depend on the ledger.
    void setYearEndDialog(std::function<bool()> dialog) { m_yearEndDialog = std::move(dialog); }

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void dispose();
    void showRecord();
    QLineEdit *textBox(QStringView field, int length);
    QLineEdit *yearBox(QStringView field);
    QSpinBox *periodBox(QStringView field);
    void showYear(QLineEdit *box, bool editing);

    YourCompany m_model;
    std::map<QLineEdit *, QString> m_yearFields;
    QPlainTextEdit *m_notes = nullptr;
    QWidget *m_cancel = nullptr;
    bool m_closing = false;
    WindowRegistry *m_windows;
    QSize m_firstSize;
    std::function<bool()> m_yearEndDialog;
};

} // namespace kor
