// The entry points the windows call: refused without a default printer, a
// no-op without a selected JV, and a preview that pages the JV list.
#include "BookBuilder.h"
#include "CompanyFixture.h"

#include "reports/engine/ui/PreviewWindow.h"
#include "reports/ui/ListReports.h"
#include "session/PrinterCheck.h"
#include "session/Prompts.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace kor::test {
namespace {

// Stands in for the message boxes: each message is kept as caption|text, so a test can check both
// parts in one comparison. Questions are answered with Cancel and leave no trace in the list.
struct RecordingPrompts final : Prompts
{
    QStringList messages;
    void message(Icon, const QString &caption, const QString &text) override
    {
        messages << caption + u'|' + text;
    }
    Answer question(Icon, const QString &, const QString &, Buttons) override { return Answer::Cancel; }
};

// Reports whatever printer name the test supplies, so the outcome does not depend on the machine's
// own printers.
struct FixedPrinter final : PrintingSystem
{
    explicit FixedPrinter(QString printer) : name(std::move(printer)) {}
    std::optional<QString> name;
    std::optional<QString> currentPrinterName() override { return name; }
};

using LedgerReportsWindow = CompanyFixture;

TEST_P(LedgerReportsWindow, WithoutAPrinterNothingOpensAndTheUserIsTold)
{
    RecordingPrompts prompts;
    // An empty name inside the optional, not an empty optional: the lookup itself succeeds and
    // finds no default printer.
    FixedPrinter none{QString()};
    EXPECT_FALSE(showJVListReport(*db, {}, prompts, none));
    EXPECT_FALSE(showAccountListReport(*db, {}, prompts, none));
    // Stops before the indexing below if a message is missing; each refused report gives one.
    ASSERT_EQ(prompts.messages.size(), 2);
    EXPECT_EQ(
        prompts.messages[0],
        QStringLiteral("Kor General Ledger|You do not have a default printer defined.\r\rTo preview or print "
                       "reports a printer must be defined, though not necessarily attached."));
    // No JV selected: nothing at all, not even the printer check.
    EXPECT_FALSE(showJVReport(*db, std::nullopt, prompts, none));
    // Still two, so the call without a JV added no message of its own.
    EXPECT_EQ(prompts.messages.size(), 2);
}

TEST_P(LedgerReportsWindow, JVListOpensInThePreviewAndReturnsWhenItCloses)
{
    // Enough rows for at least two pages, so that the last page differs from the first. Amounts
    // are given directly in ten-thousandths, so 10000 * i is i whole units.
    for (int i = 0; i < 120; ++i)
        addJV(*db, {.id = i,
                    .period = 1 + i % 12,
                    .number = 1000 + i,
                    .date = QDate(2004, 1, 5),
                    .description = QStringLiteral("Entry %1").arg(i),
                    .amount = 10000 * i,
                    .posted = false});
    RecordingPrompts prompts;
    FixedPrinter printer{QStringLiteral("PDF")};
    QString indicator;
    int pages = 0;
    // Once the window is up and laid out, read it and close it.
    std::function<void()> inspect = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<PreviewWindow *>(w); preview && preview->isVisible()) {
                // Leaves the loop, not the function, so the timer below tries again until every
                // page is laid out.
                if (!preview->model().isComplete()) break;
                // Going to the last page makes both numbers of the indicator equal, which the
                // final check relies on. The texts are read before close, while the window is sure
                // to exist.
                preview->lastButton()->click();
                indicator = preview->pageIndicator()->text();
                pages = preview->model().pageCount();
                preview->close();
                return;
            }
        // The timer calls the same function object, captured by reference, so it must outlive the
        // pending calls. It does, because the report call below returns after the window has
        // closed.
        QTimer::singleShot(20, inspect);
    };
    // Has to be queued before the report opens: that call blocks until the preview closes, and
    // this timer is what closes it.
    QTimer::singleShot(0, inspect);
    EXPECT_TRUE(showJVListReport(*db, {}, prompts, printer));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
    EXPECT_GE(pages, 2);
    EXPECT_EQ(indicator, QStringLiteral("Page %1 of %1").arg(pages));
}

// Instantiated for SQLite alone, unlike the report suites that run on both backends.
INSTANTIATE_TEST_SUITE_P(Backends, LedgerReportsWindow, ::testing::Values(Backend::SQLite), backendName);

} // namespace
} // namespace kor::test
