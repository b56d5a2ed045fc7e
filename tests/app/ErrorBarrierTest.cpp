// korgl's last barrier: an exception escaping a slot is shown in the
// program's error box and the event loop goes on. Runs under its own main,
// since the barrier is the application object itself.
#include "app/KorApplication.h"
#include "database/DbError.h"
#include "session/ProgramTexts.h"

#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kor::test {
namespace {

// Runs `throwing` from the event loop, answers the error box it raises and
// returns the box's title and text; fails when the loop stops or no box comes.
std::pair<QString, QString> ErrorShownFor(const std::function<void()> &throwing)
{
    std::pair<QString, QString> shown;
    bool after = false;
    QTimer::singleShot(0, qApp, throwing);
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = {box->windowTitle(), box->text()};
            box->done(QMessageBox::Ok);
        }
    });
    answer.start(20);
    // Queued after the throwing slot: runs only when the loop survived it.
    QTimer::singleShot(100, qApp, [&] {
        after = true;
        QApplication::exit(0);
    });
    QTimer::singleShot(10000, qApp, [] { QApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0) << "the event loop did not go on";
    EXPECT_TRUE(after);
    return shown;
}

TEST(ErrorBarrier, DatabaseErrorFromASlotIsShownAndTheProgramGoesOn)
{
    const auto [title, text] = ErrorShownFor([] {
        throw DbError(DbErrorKind::TableLocked, QStringLiteral("The table 'GLAccnt' is in use by another user."));
    });
    EXPECT_EQ(title, ProgramTitle());
    EXPECT_EQ(text, QStringLiteral("The table 'GLAccnt' is in use by another user."));
}

TEST(ErrorBarrier, AnyOtherExceptionIsNamedAsAnInternalError)
{
    const auto [title, text] = ErrorShownFor([] { throw std::runtime_error("vector index out of range"); });
    EXPECT_EQ(text, QStringLiteral("An internal error occurred: vector index out of range"));
}

} // namespace
} // namespace kor::test

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kor::KorApplication app(argc, argv);
    // In korgl the main window stays open behind the box; here the box is the
    // only window, and closing it must not end the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
