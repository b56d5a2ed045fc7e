// A window the shell's WindowRegistry knows, on top of its Qt widget class:
// named by its objectName (the system's own form name, "frmJV"), shown when
// visible, asked to close through its own close handling, destroyed by
// delete. The window still adds itself to the registry when it is ready and
// removes itself when it goes.
#pragma once

#include "session/WindowRegistry.h"

#include <QString>

namespace kor {

template <class Base> class RegisteredWindow : public Base, public ShellWindow
{
public:
    using Base::Base;

    QString windowName() const override { return this->objectName(); }
    bool isShown() const override { return this->isVisible(); }
    void requestClose() override { this->close(); }
    void destroyWindow() override { delete this; }
};

} // namespace kor
