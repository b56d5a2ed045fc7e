// korgl's start as the user waits for it, for bench/startup.sh: runs the
// program's own body (app/Program.h) offscreen and prints how long after
// launch its first window of interest is on screen, then ends the process.
//   korgl_start welcome            a fresh program folder: the Welcome window
//   korgl_start company FOLDER     FOLDER opened at start: the main window with
//                                  the company open and painted
// "Launch" is KOR_BENCH_LAUNCH_NS (the launcher's clock, CLOCK_REALTIME, read
// just before it started this program); without it, the process's own start.
// Prints "shown MS".
#include "app/Program.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/WelcomeDialog.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

bool g_company = false;
double g_launchMs = 0;

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

[[noreturn]] void shown()
{
    std::printf("shown %.1f\n", nowMs() - g_launchMs);
    std::fflush(stdout);
    _exit(0); // the measure is taken; nothing after it is the user's wait
}

// Watches every window that shows.
class Watch : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Show) return false;
        auto *widget = qobject_cast<QWidget *>(object);
        if (!widget || !widget->isWindow()) return false;
        if (!g_company && dynamic_cast<kor::WelcomeDialog *>(widget)) {
            // Shown means painted: the first frame is what the user sees.
            QTimer::singleShot(0, widget, [widget] {
                widget->repaint();
                shown();
            });
        } else if (auto *window = dynamic_cast<kor::MainWindow *>(widget); g_company && window && !m_armed) {
            m_armed = true;
            // Start runs from a zero timer queued after this show; a timer
            // queued from inside the next one runs once Start has returned.
            QTimer::singleShot(0, window, [window] {
                QTimer::singleShot(0, window, [window] {
                    if (!window->session().isOpen()) {
                        std::fprintf(stderr, "korgl_start: the company did not open\n");
                        _exit(1);
                    }
                    window->repaint();
                    shown();
                });
            });
        }
        return false;
    }

private:
    bool m_armed = false;
};

void installWatch()
{
    qApp->installEventFilter(new Watch(qApp));
}

double processStartMs()
{
    // Field 22 of /proc/self/stat: the start in clock ticks after boot.
    FILE *stat = std::fopen("/proc/self/stat", "r");
    unsigned long long ticks = 0;
    if (stat) {
        char buffer[1024] = {};
        const size_t n = std::fread(buffer, 1, sizeof buffer - 1, stat);
        std::fclose(stat);
        buffer[n] = 0;
        const char *p = std::strrchr(buffer, ')');
        for (int field = 2; p && field < 22; ++field)
            p = std::strchr(p + 1, ' ');
        if (p) ticks = std::strtoull(p + 1, nullptr, 10);
    }
    timespec boot{}, now{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    clock_gettime(CLOCK_REALTIME, &now);
    const double sinceStartMs = double(boot.tv_sec) * 1000.0 + double(boot.tv_nsec) / 1e6 -
                                double(ticks) * 1000.0 / sysconf(_SC_CLK_TCK);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6 - sinceStartMs;
}

} // namespace

int main(int argc, char **argv)
{
    const char *launch = std::getenv("KOR_BENCH_LAUNCH_NS");
    g_launchMs = launch ? double(std::strtoll(launch, nullptr, 10)) / 1e6 : processStartMs();
    if (argc < 2 ||
        (std::strcmp(argv[1], "welcome") != 0 && (std::strcmp(argv[1], "company") != 0 || argc < 3))) {
        std::fprintf(stderr, "usage: korgl_start welcome | company FOLDER\n");
        return 2;
    }
    g_company = std::strcmp(argv[1], "company") == 0;
    qAddPreRoutine(installWatch);
    // The program sees its own arguments: the company folder or none.
    char *programArgs[] = {argv[0], g_company ? argv[2] : nullptr, nullptr};
    int programArgc = g_company ? 2 : 1;
    const int rc = kor::runProgram(programArgc, programArgs);
    std::fprintf(stderr, "korgl_start: the program ended (%d) before the window showed\n", rc);
    return 1;
}
