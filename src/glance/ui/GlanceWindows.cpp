#include "glance/ui/GlanceWindows.h"

#include "glance/GlanceSettings.h"
#include "glance/ui/GlanceWindow.h"
#include "session/Access.h"

#include <QPointer>

namespace kor {

namespace {

void show(const std::shared_ptr<QPointer<GlanceWindow>> &window, const AreaCommands &areas,
          AreaEnvironment &env)
{
    if (!*window) {
        *window = new GlanceWindow(env, areas, env.mainWindow);
        (*window)->setWindowFlag(Qt::Window);
    } else {
        (*window)->refresh();
    }
    GlanceWindow *w = *window;
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

void registerGlanceWindows(AreaCommands &areas)
{
    // One window, kept until the company changes (the registry destroys it then).
    auto window = std::make_shared<QPointer<GlanceWindow>>();
    areas.add(QStringLiteral("GL/Glance"), [window, &areas](AreaEnvironment &env) {
        if (!env.companyOpen() ||
            !Access(env.context, env.prompts)
                 .CheckAccess(QStringLiteral("GLReports"), QStringLiteral("GL Reports")))
            return;
        show(window, areas, env);
    });
    // Shown at opening only for a user the right allows; nobody is asked.
    areas.companyOpened.push_back([window, &areas](AreaEnvironment &env) {
        if (!env.companyOpen() || !readShowAtOpening(*env.context.database)) return;
        if (!Access(env.context, env.prompts).hasAccess(QStringLiteral("GLReports"))) return;
        show(window, areas, env);
    });
}

} // namespace kor
