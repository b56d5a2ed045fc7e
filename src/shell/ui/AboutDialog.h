// Help > About: the program's icon, title and version, closed with OK.
#pragma once

#include <QDialog>

namespace kor {

class AboutDialog : public QDialog
{
public:
    explicit AboutDialog(QWidget *parent = nullptr);
};

} // namespace kor
