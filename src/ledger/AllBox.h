// A number box with an "All" check box beside it (the year and period boxes
// of the totals and history filters): while "All" is checked the box reads
// "<All>"; typing or an arrow unchecks it; leaving it empty checks it again.
#pragma once

#include <QString>

#include <optional>

namespace kor {

inline const QString AllText = QStringLiteral("<All>");

class AllBox
{
public:
    AllBox(int minimum, int maximum) : m_min(minimum), m_max(maximum) {}

    bool all() const { return m_all; }
    const QString &text() const { return m_text; }

    // The check box clicked (the box itself not having the focus); `fill` is
    // what unchecking writes.
    void setAll(bool all, int fill);
    // A key typed in the box: the new text, "All" unchecked.
    void typed(const QString &text);
    // An up (+1) or down (-1) arrow; on "<All>" the box shows `arrowStart`
    // (nothing: the box's minimum).
    void arrow(int step, std::optional<int> arrowStart);
    // Leaving the box: empty text checks "All".
    void leave();
    // Checks "All" (Reset, or a filter reset by an opener).
    void clear() { m_all = true, m_text = AllText; }
    // Sets a value ("All" unchecked).
    void setValue(int value);

    // The value as a whole number: nothing while "All" is checked; an error
    // text naming the box when the text is not a whole number.
    struct Value
    {
        std::optional<int> value;
        QString error;
    };
    Value read(const QString &boxName) const;

private:
    int m_min, m_max;
    bool m_all = true;
    QString m_text = AllText;
};

} // namespace kor
