// GoogleTest main with a Qt application object: timers, processes and queued
// signals need one. Binaries that drive widgets run under the offscreen
// platform (set by ctest), so QApplication works without a display.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Tests never need a real display; listing them (ctest discovery) runs
    // outside ctest's per-test environment, so settle the platform here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
