// A number box with up and down arrows and an "All" check box, bound to an
// AllBox model: the totals and history filters' year and period boxes.
#pragma once

#include "ledger/AllBox.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;

namespace kor {

class AllBoxEdit : public QWidget
{
public:
    // `box` outlives the widget; `setAll` and `arrow` run the model's rules
    // for the check box and the arrows (they know the fill and start values).
    AllBoxEdit(AllBox &box, std::function<void(bool)> setAll, std::function<void(int)> arrow,
               QWidget *parent = nullptr);

    // Shows what the model holds.
    void refresh();
    // Applies the leaving rule when the box has the focus (OK pressed while typing).
    void leaveIfFocused();
    QLineEdit *edit() const { return m_edit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AllBox &m_box;
    std::function<void(bool)> m_setAll;
    std::function<void(int)> m_arrow;
    QLineEdit *m_edit;
    QCheckBox *m_all;
};

} // namespace kor
