/*
 * Runs the year-end model behind a modal dialog and registers the two year-end entry points with
 * AreaCommands. OK calls the model, whose onProgress callback redraws the label and bar. The
 * model's result then decides whether the caller of yearEnd gets true.
 */
#include "ledger/ui/YearEndDialog.h"

#include "widgets/AreaCommands.h"
#include "widgets/BusyCursor.h"
#include "widgets/GuardedConnect.h"
#include "widgets/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kor {

YearEndDialog::YearEndDialog(Database &db, Prompts &prompts, int fiscalYear, QWidget *parent)
    : QDialog(parent), m_model(db, prompts, fiscalYear), m_label(new QLabel), m_bar(new QProgressBar)
{
    setObjectName(QStringLiteral("frmYearEnd"));
    setWindowTitle(tr("Year-End"));
    m_label->setMinimumWidth(320);
    m_bar->setTextVisible(false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);
    guardedConnect(buttons, &QDialogButtonBox::accepted, this, [this] { runOk(); });
    guardedConnect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_model.onProgress = [this] { showProgress(); };
    showProgress();
    // In the middle of the screen: the main window is only a toolbar at its top.
    centreOver(this, nullptr);
}

void YearEndDialog::showProgress()
{
    m_label->setText(m_model.label());
    // With a maximum of 0 the bar would turn into Qt's endless busy indicator, so it is kept at 1
    // or more.
    m_bar->setMaximum(std::max(1, m_model.progressMaximum()));
    m_bar->setValue(m_model.progressPosition());
    // The run blocks the event loop, so repaints are let through here. User input has to wait, or
    // a second click on OK could start another run inside the first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void YearEndDialog::runOk()
{
    bool ends = false;
    {
        const BusyCursor busy;
        ends = m_model.ok();
    }
    // When ok() returned false the dialog stays open; otherwise any result but Ok counts as
    // Rejected.
    if (ends) done(m_model.result() == YearEndModel::Result::Ok ? Accepted : Rejected);
}

void registerYearEndWindows(AreaCommands &areas)
{
    areas.yearEnd = [](AreaEnvironment &env) {
        if (!env.companyOpen()) return false;
        env.context.refreshCompany();
        // The year is 0 when there is no company record or its FiscalYear has no value.
        const int fiscalYear =
            env.context.company ? env.context.company->integer(u"FiscalYear").value_or(0) : 0;
        YearEndDialog dialog(*env.context.database, env.prompts, fiscalYear, env.mainWindow);
        return dialog.exec() == QDialog::Accepted;
    };
    areas.closeYear = [](Database &db, int fiscalYear, const std::function<void()> &storeRecord) {
        return closeFiscalYear(db, fiscalYear, storeRecord);
    };
}

} // namespace kor
