// The date picker (frmCalendar): a month of days with a title, previous and
// next month buttons, a Today button, OK and Cancel.
#pragma once

#include "journal/CalendarModel.h"

#include <QDialog>
#include <optional>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace kor {

class CalendarDialog : public QDialog
{
public:
    explicit CalendarDialog(QWidget *parent = nullptr);
    // Opens on `date` (today when empty) below `anchor`; the chosen date or
    // nothing on Cancel/Esc.
    std::optional<QDate> pick(const QString &caption, const QDate &date, const QWidget *anchor);
    CalendarModel &model() { return m_model; }
    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *todayButton() const { return m_today; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const QDate &date);

    CalendarModel m_model;
    QLabel *m_title = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QPushButton *m_today = nullptr;
};

} // namespace kor
