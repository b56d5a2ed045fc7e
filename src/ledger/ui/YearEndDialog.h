// frmYearEnd, "Year-End": the progress label and bar of a year-end run,
// bound to the YearEndModel; OK runs it, Cancel closes with no change.
#pragma once

#include "ledger/YearEndModel.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace kor {

class AreaCommands;

class YearEndDialog : public QDialog
{
public:
    YearEndDialog(Database &db, Prompts &prompts, int fiscalYear, QWidget *parent = nullptr);
    YearEndModel &model() { return m_model; }

private:
    void runOk();
    void showProgress();

    YearEndModel m_model;
    QLabel *m_label;
    QProgressBar *m_bar;
};

// Sets AreaCommands::yearEnd: the dialog for the open company's fiscal year.
void registerYearEndWindows(AreaCommands &areas);

} // namespace kor
