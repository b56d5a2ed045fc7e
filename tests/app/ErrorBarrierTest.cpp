// korgl's barriers: an error leaving a slot stops at the slot's guard and is
// shown in the program's error box, a refusal in its own words and a fault as
// an internal error; the window, and a modal dialog's exec(), go on. An
// event handler's error still stops at the application object. Runs under
// its own main, since the last barrier is the application object itself.
#include "app/KorApplication.h"
#include "common/Money.h"
#include "database/DbError.h"
#include "session/ProgramTexts.h"
#include "session/ShellError.h"
#include "widgets/GuardedConnect.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kor::test {
namespace {

// Answers every error box that comes up, keeping the title and text of each.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown.push_back({box->windowTitle(), box->text()});
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start(20);
    }
    std::vector<std::pair<QString, QString>> shown;

private:
    QTimer m_timer;
};

// Runs `throwing` from the event loop (a timer event, which passes no slot
// guard), answers the error box it raises and returns the box's title and
// text; fails when the loop stops or no box comes.
std::pair<QString, QString> errorShownFor(const std::function<void()> &throwing)
{
    BoxAnswerer answerer;
    bool after = false;
    QTimer::singleShot(0, qApp, throwing);
    // Queued after the throwing slot: runs only when the loop survived it.
    QTimer::singleShot(100, qApp, [&] {
        after = true;
        QApplication::exit(0);
    });
    QTimer::singleShot(10000, qApp, [] { QApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0) << "the event loop did not go on";
    EXPECT_TRUE(after);
    return answerer.shown.empty() ? std::pair<QString, QString>{} : answerer.shown.front();
}

TEST(ErrorBarrier, AnEventHandlersErrorStopsAtTheApplicationAndTheProgramGoesOn)
{
    const auto [title, text] = errorShownFor([] {
        throw DbError(DbErrorKind::TableLocked,
                      QStringLiteral("The table 'GLAccnt' is in use by another user."));
    });
    EXPECT_EQ(title, programTitle());
    EXPECT_EQ(text, QStringLiteral("The table 'GLAccnt' is in use by another user."));
    const auto [title2, other] = errorShownFor([] { throw std::runtime_error("vector index out of range"); });
    EXPECT_EQ(other, QStringLiteral("An internal error occurred: vector index out of range"));
}

// What a button's slot throws, and the box the user sees.
struct ClickCase
{
    const char *name;
    std::function<void()> thrown;
    QString shown;
};

std::vector<ClickCase> clickCases()
{
    return {
        {"refusal", [] { throw ShellError(QStringLiteral("The company 'Acme' is already in the list.")); },
         QStringLiteral("The company 'Acme' is already in the list.")},
        {"storage", [] { throw DbError(DbErrorKind::RecordLocked, QStringLiteral("The record is in use.")); },
         QStringLiteral("The record is in use.")},
        {"fault", [] { (void)(Money::fromUnits(INT64_MAX) + Money::fromUnits(1)); },
         QStringLiteral("An internal error occurred: Money overflow in addition")},
        {"foreign", [] { throw std::out_of_range("vector::at"); },
         QStringLiteral("An internal error occurred: vector::at")},
    };
}

TEST(ErrorBarrier, AButtonsSlotErrorIsShownInItsOwnWordsAndTheWindowGoesOn)
{
    for (const ClickCase &c : clickCases()) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Go"), &window);
        int clicks = 0;
        guardedConnect(button, &QPushButton::clicked, &window, [&] {
            ++clicks;
            c.thrown();
        });
        // Connected after the throwing slot: runs only when the error stopped
        // at that slot's guard instead of cutting the signal short.
        int later = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++later; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        BoxAnswerer answerer;
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(answerer.shown[0].first, programTitle());
        EXPECT_EQ(answerer.shown[0].second, c.shown);
        EXPECT_EQ(later, 1);
        // The window still answers: the guard left it as it was.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(clicks, 2);
        EXPECT_EQ(answerer.shown.size(), 2u);
    }
}

TEST(ErrorBarrier, ASlotErrorInsideAModalDialogLeavesTheDialogRunning)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *store = new QPushButton(QStringLiteral("Store"), &dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(store);
    layout->addWidget(ok);
    guardedConnect(store, &QPushButton::clicked, &dialog,
                   [] { throw ShellError(QStringLiteral("No one else can be using Kor General Ledger")); });
    guardedConnect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    std::vector<std::pair<QString, QString>> shown;
    bool openAfterTheError = false;
    // Clicks Store while exec() runs, answers the box, then clicks OK.
    QTimer::singleShot(0, &dialog, [&] {
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown.push_back({box->windowTitle(), box->text()});
                box->done(QMessageBox::Ok);
            }
        });
        answer.start(20);
        QTest::mouseClick(store, Qt::LeftButton);
        openAfterTheError = dialog.isVisible();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTimer::singleShot(10000, &dialog, [&] { dialog.done(-1); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(openAfterTheError);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, QStringLiteral("No one else can be using Kor General Ledger"));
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
