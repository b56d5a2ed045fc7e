// frmCompany, "Your Company": the company record's fields, two-digit year
// boxes and the notes tab, bound to the YourCompany model.
#pragma once

#include "shell/YourCompany.h"

#include <QDialog>
#include <map>

class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace kor {

class YourCompanyWindow : public QDialog
{
public:
    YourCompanyWindow(CompanyContext &company, Prompts &prompts, QWidget *parent = nullptr);
    YourCompany &model() { return m_model; }
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *TextBox(QStringView field, int length);
    QLineEdit *YearBox(QStringView field);
    QSpinBox *PeriodBox(QStringView field);
    void ShowYear(QLineEdit *box, bool editing);

    YourCompany m_model;
    std::map<QLineEdit *, QString> m_yearFields;
    QPlainTextEdit *m_notes = nullptr;
    QWidget *m_cancel = nullptr;
    bool m_closing = false;
};

} // namespace kor
