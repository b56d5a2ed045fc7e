// The date picker without widgets: the shown date, its month title and the
// keys that move it.
#pragma once

#include <QDate>
#include <QString>

namespace kor {

class CalendarModel
{
public:
    // Starts on `date`, or today when it is empty.
    explicit CalendarModel(const QDate &date = {});
    QDate date() const { return m_date; }
    void setDate(const QDate &date) { m_date = date; }
    QString title() const;     // "March, 2004"
    QString todayText() const; // "Today: " + today in the short date format
    void previousMonth() { m_date = m_date.addMonths(-1); }
    void nextMonth() { m_date = m_date.addMonths(1); }
    // Left/Right one day (with Ctrl one month), Up/Down seven days; true
    // when the key was one of these.
    bool key(int qtKey, bool control);

private:
    QDate m_date;
};

} // namespace kor
