/*
 * Shows the company record in tabs and passes edits to m_model. Texts, periods and notes reach the
 * model at each change, while a year is handed over only when its box loses the focus, through
 * eventFilter. Boxes are named "edit" plus the field name, and showRecord relies on that to refill
 * them from the record. The three ways out, accept, reject and closeEvent, set m_closing first and
 * end in dispose, which unregisters and deletes a window that was given a registry. Without a
 * registry the lifetime stays with the creator.
 */
#include "shell/ui/YourCompanyWindow.h"

#include "widgets/FocusReturn.h"

#include "widgets/GuardedConnect.h"
#include "widgets/HelpTopics.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace kor {

YourCompanyWindow::YourCompanyWindow(CompanyContext &company, Prompts &prompts, WindowRegistry *windows,
                                     double scaleFactor, QWidget *parent)
    : RegisteredWindow(parent), m_model(company, prompts), m_windows(windows)
{
    setObjectName(QStringLiteral("frmCompany"));
    setWindowTitle(tr("Your Company"));
    auto *general = new QWidget;
    auto *form = new QFormLayout(general);
    form->addRow(tr("Company Name:"), textBox(u"CompanyName", 40));
    form->addRow(tr("Address:"), textBox(u"AddressLine1", 35));
    form->addRow(QString(), textBox(u"AddressLine2", 35));
    auto *line3 = new QHBoxLayout;
    line3->addWidget(textBox(u"AddressLine3", 35));
    line3->addWidget(new QLabel(tr("Phone:")));
    line3->addWidget(textBox(u"Phone", 20));
    form->addRow(QString(), line3);
    form->addRow(tr("Tax/Business no.:"), textBox(u"TaxNo", 35));
    auto *fiscal = new QHBoxLayout;
    fiscal->addWidget(yearBox(u"FiscalYear"));
    auto *yearEnd = new QPushButton(tr("Year-End..."));
    yearEnd->setToolTip(tr("Year-End..."));
    fiscal->addWidget(yearEnd);
    fiscal->addWidget(new QLabel(tr("Default Period:")));
    fiscal->addWidget(periodBox(u"DefaultPeriodPP"));
    fiscal->addWidget(yearBox(u"DefaultPeriodYYYY"));
    form->addRow(tr("Fiscal Year:"), fiscal);
    const std::pair<QString, const char16_t *> periodWindows[] = {{tr("Warn if before:"), u"WPeriodFrom"},
                                                                  {tr("Warn if after:"), u"WPeriodTo"},
                                                                  {tr("Error if before:"), u"EPeriodFrom"},
                                                                  {tr("Error if after:"), u"EPeriodTo"}};
    // Each prefix gives two fields: WPeriodFrom becomes WPeriodFromPP for the period and
    // WPeriodFromYYYY for the year. The first letter also selects the tool tip, W for the warning
    // and E for the error range.
    for (const auto &[label, prefix] : periodWindows) {
        auto *row = new QHBoxLayout;
        const QString name = QString::fromUtf16(prefix);
        const QString pp = name + QStringLiteral("PP"), yy = name + QStringLiteral("YYYY");
        QSpinBox *period = periodBox(pp);
        period->setToolTip(name.startsWith(u'W')
                               ? tr("Enable warning message to prevent keypunch errors (see Help) ")
                               : tr("Set allowed period range to prevent keypunch errors (see Help) "));
        row->addWidget(period);
        row->addWidget(yearBox(yy));
        row->addStretch();
        form->addRow(label, row);
    }
    m_notes = new QPlainTextEdit(m_model.record().text(u"Notes"));
    m_notes->setContextMenuPolicy(Qt::CustomContextMenu);
    // Connected after the text was loaded, so filling the box is not written back as an edit.
    guardedConnect(m_notes, &QPlainTextEdit::textChanged, this,
                   [this] { m_model.setField(u"Notes", m_notes->toPlainText()); });
    guardedConnect(m_notes, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        QAction *wrap = menu.addAction(tr("Word Wrap"));
        wrap->setCheckable(true);
        wrap->setChecked(m_notes->lineWrapMode() == QPlainTextEdit::WidgetWidth);
        // exec() returns null when the menu is dismissed, and the mode then stays. When the entry
        // is picked its check mark has already flipped, so isChecked() is the new state.
        if (menu.exec(m_notes->mapToGlobal(at)) == wrap)
            m_notes->setLineWrapMode(wrap->isChecked() ? QPlainTextEdit::WidgetWidth
                                                       : QPlainTextEdit::NoWrap);
    });
    auto *tabs = new QTabWidget;
    tabs->addTab(general, tr("General"));
    tabs->addTab(m_notes, tr("Notes"));
    auto *ok = new QPushButton(tr("&OK")), *cancel = new QPushButton(tr("&Cancel")),
         *help = new QPushButton(tr("&Help"));
    ok->setDefault(true);
    m_cancel = cancel;
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel, help})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    // accept and reject are virtual, so these base class pointers still reach the overrides below.
    guardedConnect(ok, &QPushButton::clicked, this, &QDialog::accept);
    guardedConnect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    yearEnd->setEnabled(m_model.yearEndEnabled());
    guardedConnect(yearEnd, &QPushButton::clicked, this, [this] {
        const FocusReturn back(this); // after the dialog and the question that follows it
        // The dialog function is read at the click, so setYearEndDialog may be called after
        // construction. The boxes are refilled afterwards whatever the outcome.
        m_model.yearEnd(m_yearEndDialog);
        showRecord();
    });
    guardedConnect(help, &QPushButton::clicked, this, [] { openHelpTopic(410); });

    // Scales from the layout's own size hint: 400 by 300 at a factor of 1.25 opens as 500 by 375.
    if (scaleFactor != 1.0) {
        const QSize natural = sizeHint();
        resize(int(std::lround(natural.width() * scaleFactor)),
               int(std::lround(natural.height() * scaleFactor)));
    }
    m_firstSize = size();
    // Capturing the bare pointer is enough, since the model is a member and does not outlive the
    // window.
    m_model.onReread = [this] { showRecord(); };
    if (m_windows) m_windows->add(this);
}

// Covers a window destroyed without dispose, for example by its parent. After dispose the pointer
// is null, so it is not removed twice.
YourCompanyWindow::~YourCompanyWindow()
{
    if (m_windows) m_windows->remove(this);
}

void YourCompanyWindow::showRecord()
{
    // The search also finds the line edits that Qt places inside the spin boxes. Their names do
    // not start with "edit", so the name test passes over them.
    for (QLineEdit *box : findChildren<QLineEdit *>()) {
        const QSignalBlocker block(box);
        if (m_yearFields.count(box))
            showYear(box, false);
        else if (box->objectName().startsWith(u"edit"))
            box->setText(m_model.record().text(box->objectName().mid(4)));
    }
    for (QSpinBox *box : findChildren<QSpinBox *>()) {
        // Without the blocker setValue would emit valueChanged, and the refill would go back to
        // the model as an edit.
        const QSignalBlocker block(box);
        box->setValue(m_model.record().integer(box->objectName().mid(4)).value_or(0));
    }
    const QSignalBlocker block(m_notes);
    m_notes->setPlainText(m_model.record().text(u"Notes"));
}

void YourCompanyWindow::dispose()
{
    // A null m_windows means either no registry or already disposed, so a second call does
    // nothing. Deletion is deferred because the callers are still running inside this window's own
    // methods and events.
    if (!m_windows) return;
    m_windows->remove(this);
    m_windows = nullptr;
    deleteLater();
}

void YourCompanyWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double-click beside the buttons brings back the size it opened with.
    resize(m_firstSize);
    QDialog::mouseDoubleClickEvent(event);
}

// Listens to textEdited, which setText does not emit, so only typing by the user reaches the
// model. An emptied box is stored as null, not as an empty string.
QLineEdit *YourCompanyWindow::textBox(QStringView field, int length)
{
    auto *box = new QLineEdit(m_model.record().text(field));
    box->setMaxLength(length);
    const QString name = field.toString();
    box->setObjectName(QStringLiteral("edit") + name);
    guardedConnect(box, &QLineEdit::textEdited, this, [this, name](const QString &text) {
        m_model.setField(name, text.isEmpty() ? QVariant() : QVariant(text));
    });
    return box;
}

QLineEdit *YourCompanyWindow::yearBox(QStringView field)
{
    auto *box = new QLineEdit;
    box->setMaxLength(4);
    box->setMaximumWidth(60);
    const QString name = field.toString();
    box->setObjectName(QStringLiteral("edit") + name);
    if (name == QLatin1String("FiscalYear"))
        box->setToolTip(tr("Current Fiscal Year: the calendar year of your last fiscal period"));
    // The box must be in the map before showYear, which looks up its field name there. No change
    // signal is connected: the event filter does the committing.
    m_yearFields[box] = name;
    box->installEventFilter(this);
    showYear(box, false);
    return box;
}

// 0 on screen stands for null in the record, in both directions. The signal is connected after the
// first setValue, so opening the window changes no field.
QSpinBox *YourCompanyWindow::periodBox(QStringView field)
{
    auto *box = new QSpinBox;
    box->setRange(0, 12);
    box->setSpecialValueText(QStringLiteral(" ")); // 0 shows as empty
    const QString name = field.toString();
    box->setObjectName(QStringLiteral("edit") + name);
    box->setValue(m_model.record().integer(name).value_or(0));
    if (name == QLatin1String("DefaultPeriodPP"))
        box->setToolTip(tr("Default period for new transactions (see Help)"));
    guardedConnect(box, &QSpinBox::valueChanged, this,
                   [this, name](int v) { m_model.setField(name, v == 0 ? QVariant() : QVariant(v)); });
    return box;
}

// Shows the model's editing form while the box has the focus and the stored year otherwise, with
// null as an empty box. setText also clears the modified flag, so entering and leaving a box
// without typing commits nothing.
void YourCompanyWindow::showYear(QLineEdit *box, bool editing)
{
    const QVariant year = m_model.record().value(m_yearFields[box]);
    box->setText(editing ? YourCompany::editText(year) : (year.isNull() ? QString() : year.toString()));
}

// Switches a year box to its editing form on entry and offers a typed year to the model on
// leaving. A refused year sends the focus back to the box. While the window is closing the loss of
// focus is ignored, so hiding the window does not start another check.
bool YourCompanyWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && m_yearFields.count(box)) {
        if (event->type() == QEvent::FocusIn) {
            showYear(box, true);
        } else if (event->type() == QEvent::FocusOut && !m_closing) {
            // Leaving for Cancel abandons the typing: no forward-year refusal then.
            const bool cancelFocused = focusWidget() == m_cancel;
            if (box->isModified() && !m_model.typeYear(m_yearFields[box], box->text(), cancelFocused)) {
                box->setFocus();
                return false;
            }
            box->setModified(false);
            showYear(box, false);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void YourCompanyWindow::accept()
{
    // Enter triggers the default button without moving the focus, so the FocusOut that commits the
    // year has to be forced before the model is asked.
    if (QWidget *f = focusWidget()) f->clearFocus(); // commits a year being typed
    // A refusal keeps the window open. For a reason other than the name or the fiscal year no box
    // is focused.
    if (!m_model.ok()) {
        // The refused box takes the focus, so the correction is typed there.
        const char *refused = m_model.focus() == YourCompany::Focus::Name         ? "editCompanyName"
                              : m_model.focus() == YourCompany::Focus::FiscalYear ? "editFiscalYear"
                                                                                  : nullptr;
        if (auto *box = refused ? findChild<QLineEdit *>(QLatin1String(refused)) : nullptr) box->setFocus();
        return;
    }
    // Must come before QDialog::accept, because hiding the window takes the focus from its boxes
    // and would run the year check again.
    m_closing = true;
    QDialog::accept();
    dispose();
}

void YourCompanyWindow::reject()
{
    // Unlike closeEvent, this path does not ask the model whether it may close.
    m_closing = true;
    QDialog::reject();
    dispose();
}

void YourCompanyWindow::closeEvent(QCloseEvent *event)
{
    // The model can veto closing by the title bar, and the window then stays as it was.
    if (!m_model.close()) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->accept();
    // QDialog::closeEvent is not called, as it would go through reject(). The finished signal is
    // therefore emitted here, before the window is disposed of.
    Q_EMIT finished(result());
    dispose();
}

} // namespace kor
