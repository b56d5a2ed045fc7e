/*
 * Implements the dialogs the JV list opens to filter, find and post. They work on a value or model
 * handed to them, and the list window reads the outcome after exec(). The find dialog accepts only
 * when the search gives no message. The post dialog does its work inside the OK handler, so it
 * stays up as a progress display until posting ends, and its result tells whether posting
 * succeeded.
 */
#include "journal/ui/JVListDialogs.h"
#include "widgets/BusyCursor.h"
#include "widgets/GuardedConnect.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kor {

JVsFilterDialog::JVsFilterDialog(const JVFilter &current, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmJVsFilter"));
    setWindowTitle(QStringLiteral("JVs Filter"));
    auto *layout = new QFormLayout(this);
    m_source = new QComboBox(this);
    // The empty item takes index 0 and the source names follow. The index is cast to and from
    // JVFilter::Source, so the order of sourceItems() must match the values of that enum.
    m_source->addItem(QString());
    m_source->addItems(JVFilter::sourceItems());
    m_source->setCurrentIndex(int(current.source));
    layout->addRow(QStringLiteral("Source:"), m_source);
    auto *posted = new QGroupBox(QStringLiteral("Posted"), this);
    auto *row = new QHBoxLayout(posted);
    // The shared parent makes the radio buttons exclude one another; filter() relies on that when
    // it tests Yes and No and takes anything else as All.
    m_yes = new QRadioButton(QStringLiteral("Yes"), posted);
    m_no = new QRadioButton(QStringLiteral("No"), posted);
    m_all = new QRadioButton(QStringLiteral("All"), posted);
    row->addWidget(m_yes);
    row->addWidget(m_no);
    row->addWidget(m_all);
    (current.posted == JVFilter::Posted::Yes  ? m_yes
     : current.posted == JVFilter::Posted::No ? m_no
                                              : m_all)
        ->setChecked(true);
    layout->addRow(posted);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *resetButton = buttons->addButton(QStringLiteral("&Reset"), QDialogButtonBox::ResetRole);
    layout->addRow(buttons);
    guardedConnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    guardedConnect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    guardedConnect(resetButton, &QPushButton::clicked, this, &JVsFilterDialog::reset);
}

// Changes the controls only. The dialog stays open, and the list keeps its filter until OK is
// pressed.
void JVsFilterDialog::reset()
{
    m_source->setCurrentIndex(0);
    m_all->setChecked(true);
}

JVFilter JVsFilterDialog::filter() const
{
    JVFilter f;
    // A combo box with nothing selected reports -1, which becomes 0, the index of the empty item.
    f.source = JVFilter::Source(std::max(0, m_source->currentIndex()));
    f.posted = m_yes->isChecked()  ? JVFilter::Posted::Yes
               : m_no->isChecked() ? JVFilter::Posted::No
                                   : JVFilter::Posted::All;
    return f;
}

JVsFindDialog::JVsFindDialog(JVListModel &list, QWidget *parent) : QDialog(parent), m_list(list)
{
    setObjectName(QStringLiteral("frmJVsFind"));
    setWindowTitle(QStringLiteral("Find Journal Voucher"));
    setMinimumWidth(captionWidth(this)); // the whole caption, never "Find Jo...ucher"
    auto *layout = new QFormLayout(this);
    m_number = new QLineEdit(this);
    m_period = new QLineEdit(this);
    // The mask keeps its slash in text(), so a period left empty reaches the search as "/" and not
    // as an empty string.
    m_period->setInputMask(QStringLiteral("99/9999;_"));
    m_period->setToolTip(QStringLiteral("Period/Year (optional)"));
    layout->addRow(QStringLiteral("JV no."), m_number);
    layout->addRow(QStringLiteral("Period"), m_period);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(buttons);
    guardedConnect(buttons, &QDialogButtonBox::accepted, this, &JVsFindDialog::find);
    guardedConnect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Runs after OK as well as Cancel. m_found is left alone, so the row survives the clearing.
    guardedConnect(this, &QDialog::finished, this, [this] {
        m_number->clear();
        m_period->clear();
    });
}

void JVsFindDialog::find()
{
    const JVListModel::FindResult r = m_list.find(m_number->text(), m_period->text());
    // A message keeps the dialog open, with the text of the box at fault selected so that typing
    // replaces it.
    if (!r.message.isEmpty()) {
        QLineEdit *box = r.selectNumber ? m_number : m_period;
        box->setFocus();
        box->selectAll();
        return;
    }
    m_found = r.row;
    accept();
}

JVsPostDialog::JVsPostDialog(Database &db, Prompts &prompts, const WindowRegistry &windows, QWidget *parent)
    : QDialog(parent), m_db(db), m_owner(db.locks().newOwner())
{
    setObjectName(QStringLiteral("frmJVsPost"));
    setWindowTitle(QStringLiteral("Post Journal Vouchers"));
    setMinimumWidth(captionWidth(this));
    m_model = std::make_unique<JVPostModel>(db, prompts, windows, m_owner);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(m_model->countText(), this));
    m_progress = new QProgressBar(this);
    // A range of 0 to 0 would turn the bar into a moving busy indicator, so the maximum is at
    // least 1, also when there is nothing to post.
    m_progress->setRange(0, int(std::max<qint64>(1, m_model->count())));
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);
    guardedConnect(buttons, &QDialogButtonBox::accepted, this, &JVsPostDialog::run);
    guardedConnect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (parent) {
        adjustSize();
        centreOver(this, parent);
    }
}

// The model works under m_owner, so it goes before the owner's locks are released.
JVsPostDialog::~JVsPostDialog()
{
    m_model.reset();
    m_db.locks().releaseOwner(m_owner);
}

void JVsPostDialog::run()
{
    bool ok = false;
    {
        // The inner block ends the busy cursor before done() closes the dialog.
        const BusyCursor busy;
        ok = m_model->run([this](int done, int total) {
            m_progress->setRange(0, std::max(1, total));
            m_progress->setValue(done);
            // Lets the bar repaint during the run. User input is held back, so a second click on
            // OK cannot start another run inside this one.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    done(ok ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace kor
