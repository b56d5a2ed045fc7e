/*
 * Builds the start-up window from the program's icon, title and version, and shows it in the
 * middle of the primary screen. The constructor fixes the size, which showNow() needs to work out
 * the position. showNow() then forces the painting itself, because its caller goes straight on
 * with other work.
 */
#include "shell/ui/SplashWindow.h"

#include "session/ProgramTexts.h"
#include "shell/ui/ProgramIcon.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace kor {

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Closing only hides the window; its owner decides when to delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    auto *icon = new QLabel;
    icon->setPixmap(programPixmap(64));
    auto *name = new QLabel(programTitle());
    name->setObjectName(QStringLiteral("lblProduct"));
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    auto *version = new QLabel(QStringLiteral("Version ") + programVersion());
    version->setObjectName(QStringLiteral("lblVersion"));
    auto *texts = new QVBoxLayout;
    texts->addStretch();
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addStretch();
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(24, 20, 32, 20);
    row->setSpacing(20);
    row->addWidget(icon);
    row->addLayout(texts);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    // Taken once the layout is complete, so that the hint covers the icon and both texts.
    setFixedSize(sizeHint());
}

void SplashWindow::showNow()
{
    // Subtracting the window's own centre gives its top left corner: a 300 x 100 splash on a 1920
    // x 1080 screen at the origin goes to 959 - 149 = 810 and 539 - 49 = 490.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    raise();
    // Painted now: the program reads its settings and opens a company next,
    // and the event loop does not run until then.
    repaint();
    // Lets the window system's pending events through, but leaves clicks and keys queued until the
    // normal event loop runs, so none is handled halfway through start-up.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace kor
