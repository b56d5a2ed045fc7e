/*
 * Keeps one date, moves it by day, week or month in answer to Qt key codes, and formats it and
 * today's date in the default locale.
 */
#include "journal/CalendarModel.h"

#include <QLocale>
#include <qnamespace.h>

namespace kor {

CalendarModel::CalendarModel(const QDate &date) : m_date(date.isValid() ? date : QDate::currentDate()) {}

QString CalendarModel::title() const
{
    return QLocale().toString(m_date, QStringLiteral("MMMM, yyyy"));
}

QString CalendarModel::todayText() const
{
    return QString(QStringLiteral("Today: ") +
                   QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
}

bool CalendarModel::key(int qtKey, bool control)
{
    switch (qtKey) {
    case Qt::Key_Left:
        // addMonths keeps the day where it can and otherwise takes the month's last: 31 March goes
        // back to 28 or 29 February, and going forward again does not return to the 31st.
        m_date = control ? m_date.addMonths(-1) : m_date.addDays(-1);
        return true;
    case Qt::Key_Right:
        m_date = control ? m_date.addMonths(1) : m_date.addDays(1);
        return true;
    case Qt::Key_Up:
        m_date = m_date.addDays(-7);
        return true;
    case Qt::Key_Down:
        m_date = m_date.addDays(7);
        return true;
    default:
        return false;
    }
}

} // namespace kor
