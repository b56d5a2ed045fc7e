/*
 * Keeps a box's text and its "All" state together, letting typed text stand unchecked until read()
 * tests it against the limits.
 */
#include "ledger/AllBox.h"

#include <algorithm>

namespace kor {

void AllBox::setAll(bool all, int fill)
{
    m_all = all;
    m_text = all ? AllText : QString::number(fill);
}

void AllBox::typed(const QString &text)
{
    m_all = false;
    m_text = text;
}

void AllBox::arrow(int step, std::optional<int> arrowStart)
{
    bool ok = false;
    int value = m_text.trimmed().toInt(&ok);
    // An arrow on "<All>" shows where the box starts; after that it steps.
    if (m_all || !ok)
        value = arrowStart.value_or(m_min);
    else
        value += step;
    m_all = false;
    // With limits 1 and 12, an up arrow on 12 makes 13 and is held at 12.
    m_text = QString::number(std::clamp(value, m_min, m_max));
}

void AllBox::leave()
{
    if (m_text.trimmed().isEmpty()) clear();
}

void AllBox::setValue(int value)
{
    m_all = false;
    m_text = QString::number(value);
}

AllBox::Value AllBox::read(const QString &boxName) const
{
    // The text is compared too, since typing "<All>" by hand leaves m_all false.
    if (m_all || m_text == AllText) return {};
    bool ok = false;
    const int value = m_text.trimmed().toInt(&ok);
    if (!ok || value < m_min || value > m_max)
        return {std::nullopt, QStringLiteral("'%1' is not a valid %2").arg(m_text, boxName)};
    return {value, {}};
}

} // namespace kor
