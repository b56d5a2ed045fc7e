/*
 * Shows a small fixed-size dialog whose OK runs the model's work inside accept(), on the GUI
 * thread, and closes the window when that returns. Meanwhile the model's changed hook moves the
 * bar and lets the window repaint.
 */
#include "companydata/ui/PackWindow.h"

#include "widgets/BusyCursor.h"
#include "widgets/GuardedConnect.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kor {

PackWindow::PackWindow(CompanyContext &company, WindowRegistry &windows, Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_model(company, windows, prompts)
{
    setObjectName(PackModel::windowName());
    setWindowTitle(tr("Pack/Repair Tables"));
    auto *text = new QLabel(tr("Compact data and re-index"));
    text->setAlignment(Qt::AlignCenter);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setTextVisible(false);
    m_progress->setRange(0, m_model.progressMaximum());
    m_progress->setValue(0);
    auto *ok = new QPushButton(tr("OK")), *cancel = new QPushButton(tr("Cancel"));
    ok->setObjectName(QStringLiteral("btnOK"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    ok->setDefault(true);
    guardedConnect(ok, &QPushButton::clicked, this, &QDialog::accept);
    guardedConnect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(text);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    // 282 by 79 is a floor for each dimension by itself: a hint of 240 by 90 gives 282 by 90, so
    // larger fonts aren't clipped.
    setFixedSize(QSize(282, 79).expandedTo(sizeHint()));

    // The maximum is read again each time and set before the value, which the bar would ignore if
    // out of range. User input waits during this call, so a click on Cancel can't close the window
    // in the middle of ok().
    m_model.changed = [this] {
        m_progress->setRange(0, m_model.progressMaximum());
        m_progress->setValue(m_model.progress());
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_model.busy = showBusy;
}

void PackWindow::accept()
{
    m_model.ok();
    QDialog::accept();
}

} // namespace kor
