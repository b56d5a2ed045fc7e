/*
 * Lets the user choose one day from a month view, by mouse, by keyboard or with the Today button.
 * The model holds the date and the private show() copies it to the calendar and the title, so the
 * month buttons and the keys change the model first and then call show(). pick() sets the starting
 * date, places the dialog, runs it modally and reads the model once the dialog is accepted.
 */
#include "journal/ui/CalendarDialog.h"
#include "widgets/GuardedConnect.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kor {

CalendarDialog::CalendarDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral("Calendar"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *previous = new QPushButton(QStringLiteral("<"), this);
    auto *next = new QPushButton(QStringLiteral(">"), this);
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    top->addWidget(previous);
    top->addWidget(m_title, 1);
    top->addWidget(next);
    layout->addLayout(top);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->installEventFilter(this);
    // The calendar hands its focus to an inner view, which then gets the key presses, so the
    // filter has to sit on the children too.
    for (QWidget *child : m_calendar->findChildren<QWidget *>())
        child->installEventFilter(this);
    layout->addWidget(m_calendar);
    m_today = new QPushButton(m_model.todayText(), this);
    layout->addWidget(m_today);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);

    guardedConnect(previous, &QPushButton::clicked, this, [this] {
        m_model.previousMonth();
        show(m_model.date());
    });
    guardedConnect(next, &QPushButton::clicked, this, [this] {
        m_model.nextMonth();
        show(m_model.date());
    });
    guardedConnect(m_today, &QPushButton::clicked, this, [this] {
        m_model.setDate(QDate::currentDate());
        accept();
    });
    // A click on a day is a complete choice. The model takes the day before accept(), because
    // pick() reads the model after the dialog closes.
    guardedConnect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate d) {
        m_model.setDate(d);
        accept();
    });
    guardedConnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    guardedConnect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CalendarDialog::show(const QDate &date)
{
    m_model.setDate(date);
    // Selecting a date from code emits no clicked(), so this does not run the handler that accepts
    // the dialog.
    m_calendar->setSelectedDate(date);
    m_calendar->setCurrentPage(date.year(), date.month());
    m_title->setText(m_model.title());
}

bool CalendarDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A key the model takes stops here; passed on, it would reach the calendar as well.
        if (m_model.key(key->key(), key->modifiers() & Qt::ControlModifier)) {
            show(m_model.date());
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<QDate> CalendarDialog::pick(const QString &caption, const QDate &date, const QWidget *anchor)
{
    setWindowTitle(caption);
    m_today->setText(m_model.todayText());
    show(date.isValid() ? date : QDate::currentDate());
    // The size must be settled before the clamping below uses width() and height().
    adjustSize();
    if (anchor) {
        QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
        if (const QScreen *screen = anchor->screen()) {
            const QRect area = screen->availableGeometry();
            // On a screen from 0 to 1919 with a dialog 300 wide, an anchor at 1800 gives min(1800,
            // 1619) = 1619. The max is applied last, so a dialog larger than the screen keeps its
            // left and top edges visible.
            at.setX(std::max(area.left(), std::min(at.x(), area.right() - width())));
            at.setY(std::max(area.top(), std::min(at.y(), area.bottom() - height())));
        }
        move(at);
    }
    // The arrow keys are for the days from the first key on.
    m_calendar->setFocus();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return m_model.date();
}

} // namespace kor
