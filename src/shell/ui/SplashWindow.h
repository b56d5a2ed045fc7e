// The start-up splash: a borderless window centred on the screen with the
// program's icon, name and version, painted before anything else happens.
#pragma once

#include <QWidget>

namespace kor {

class SplashWindow : public QWidget
{
public:
    explicit SplashWindow(QWidget *parent = nullptr);
    // Shows the window and paints it at once, before the program goes on.
    void showNow();
};

} // namespace kor
