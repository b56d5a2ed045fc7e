// The incremental search of the Select Company and Organize Companies
// dialogs: the text box only accepts text that begins a listed name.
#pragma once

#include <QStringList>

namespace kor {

class CompanyListSearch
{
public:
    explicit CompanyListSearch(QStringList sortedNames);

    const QStringList &names() const { return m_names; }
    int selected() const { return m_selected; }
    QString selectedName() const { return m_selected >= 0 ? m_names[m_selected] : QString(); }
    // The text box: its text and the selected part (start, length).
    QString text;
    int selectionStart = 0;
    int selectionLength = 0;

    void select(int row); // copies the name into the box and selects it all
    void down();
    void up();
    // A typed character (or Backspace, '\b'). False means "beep": no name
    // continues the text, and nothing changed. `handled` tells the box to
    // swallow the key (everything but a matching Backspace).
    bool type(QChar c, bool &handled);

    void removeSelected();         // after a delete: the same position, else the one before
    void add(const QString &name); // inserted in order and selected

private:
    QStringList m_names;
    int m_selected = -1;
};

} // namespace kor
