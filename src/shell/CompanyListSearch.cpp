/*
 * Keeps a list of names, its selected row and the state of a text box in step, so that typing
 * completes to the first name that fits. Moving, adding and deleting go through select, which
 * highlights the whole name; type sets the fields itself to highlight only the completed part. The
 * names must arrive sorted without regard to case, because add searches for its place that way.
 */
#include "shell/CompanyListSearch.h"

#include <algorithm>

namespace kor {

CompanyListSearch::CompanyListSearch(QStringList sortedNames) : m_names(std::move(sortedNames))
{
    if (!m_names.isEmpty()) select(0);
}

void CompanyListSearch::select(int row)
{
    // On an empty list down asks for row -1 and up for row 0; both end here.
    if (row < 0 || row >= m_names.size()) return;
    m_selected = row;
    text = m_names[row];
    selectionStart = 0;
    selectionLength = int(text.size());
}

void CompanyListSearch::down()
{
    select(std::min(m_selected + 1, int(m_names.size()) - 1));
}

void CompanyListSearch::up()
{
    select(std::max(m_selected - 1, 0));
}

bool CompanyListSearch::type(QChar c, bool &handled)
{
    const bool backspace = c == u'\b';
    QString prospective;
    if (backspace)
        prospective = text.left(text.size() - 1);
    else if (selectionLength == 0)
        prospective = text + c;
    else
        prospective = text.left(selectionStart) + c;
    // With Adams, Baker and Bell, typing "B" over a fully selected name shows Baker with "aker"
    // selected (start 1, length 4). Typing "e" then replaces that part, and "Be" leads to Bell
    // with "ll" selected.
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names[i].startsWith(prospective, Qt::CaseInsensitive)) {
            m_selected = i;
            if (backspace) {
                handled = false; // the box deletes as usual
                return true;
            }
            text = m_names[i];
            selectionStart = int(prospective.size());
            selectionLength = int(text.size()) - selectionStart;
            handled = true;
            return true;
        }
    }
    handled = true;
    return false;
}

void CompanyListSearch::removeSelected()
{
    if (m_selected < 0) return;
    m_names.removeAt(m_selected);
    if (m_names.isEmpty()) {
        m_selected = -1;
        text.clear();
        selectionStart = selectionLength = 0;
        return;
    }
    // Deleting row 2 of three leaves two names, so min(2, 1) selects row 1.
    select(std::min(m_selected, int(m_names.size()) - 1));
}

void CompanyListSearch::add(const QString &name)
{
    const auto at =
        std::lower_bound(m_names.begin(), m_names.end(), name, [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    const int row = int(at - m_names.begin());
    m_names.insert(row, name);
    select(row);
}

} // namespace kor
