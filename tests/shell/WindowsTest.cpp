/*
 * Checks three shell helpers against small doubles: closing a company's windows through a
 * registry, refusing to print without a printer, and turning database edit errors into prompts.
 * The window double registers itself when built and records the calls it receives, so a test
 * creates the registry, then the windows, and reads their flags after the call. The printer double
 * returns whatever name the test last stored in it. Scripted prompts take their answers before the
 * call and hold the shown messages afterwards.
 */
#include "ScriptedPrompts.h"
#include "session/EditError.h"
#include "session/PrinterCheck.h"
#include "session/ShellError.h"
#include "session/WindowRegistry.h"

#include <gtest/gtest.h>

using namespace kor;
using kor::test::ScriptedPrompts;

namespace {

// The registry receives this object's address, so a test keeps each window as a named local for as
// long as the registry uses it. destroyWindow sets a flag and leaves the registry alone, which
// means a shrinking window count is the registry's own work.
struct FakeWindow final : ShellWindow
{
    FakeWindow(WindowRegistry &r, QString n, bool refuses = false)
        : registry(r), name(std::move(n)), refuse(refuses)
    {
        registry.add(this);
    }
    QString windowName() const override { return name; }
    bool isShown() const override { return shown; }
    void requestClose() override
    {
        ++closeRequests;
        // requestClose returns nothing, so a refusal shows itself by isShown still being true
        // afterwards.
        if (!refuse) shown = false;
    }
    void destroyWindow() override { destroyed = true; }
    WindowRegistry &registry;
    QString name;
    bool refuse;
    bool shown = true;
    bool destroyed = false;
    int closeRequests = 0;
};

TEST(WindowRegistryTest, ClosingForACompanyChangeKeepsTheChoosersAndReusables)
{
    WindowRegistry r;
    FakeWindow main(r, "frmKor"), welcome(r, "frmWelcome"), jvs(r, "frmJVs"), preview(r, "frmPreview"),
        hidden(r, "frmGLAccounts");
    // Hidden after it was registered, so the registry still has to deal with it.
    hidden.shown = false;
    r.closeCompanyWindows();
    // The counters can't go down, so a sum of zero proves that neither window was asked.
    EXPECT_EQ(main.closeRequests + welcome.closeRequests, 0);
    EXPECT_EQ(jvs.closeRequests, 1);
    EXPECT_EQ(hidden.closeRequests, 0); // hidden list windows are not asked, only destroyed
    EXPECT_TRUE(jvs.destroyed && hidden.destroyed);
    EXPECT_FALSE(preview.destroyed || main.destroyed || welcome.destroyed);
    // Five windows were registered and two destroyed, which leaves frmKor, frmWelcome and
    // frmPreview.
    EXPECT_EQ(r.windows().size(), 3u);
}

TEST(WindowRegistryTest, ARefusingWindowStopsTheChangeAndNothingIsDestroyed)
{
    WindowRegistry r;
    // The first window would agree to close and the second refuses, so an undestroyed first window
    // shows that one refusal holds back the destruction of both.
    FakeWindow accounts(r, "frmGLAccounts"), jv(r, "frmJV", true);
    try {
        r.closeCompanyWindows();
        FAIL() << "expected a refusal";
    } catch (const ShellError &e) {
        EXPECT_EQ(e.message(), "All forms must be closed before changing to another company");
    }
    EXPECT_FALSE(accounts.destroyed || jv.destroyed);
    EXPECT_EQ(r.windows().size(), 2u);
}

struct FixedPrinter final : PrintingSystem
{
    std::optional<QString> name;
    std::optional<QString> currentPrinterName() override { return name; }
};

TEST(PrinterCheckTest, NoPrinterOrAFailingRequestRefusesPrinting)
{
    FixedPrinter printer;
    // An empty optional and an optional holding a null string are different states, and both must
    // count as having no printer.
    for (const std::optional<QString> &name : {std::optional<QString>(), std::optional<QString>(QString())}) {
        printer.name = name;
        EXPECT_FALSE(PrinterInstalled(printer));
        try {
            requirePrinter(printer);
            // Unlike FAIL, this does not leave the test, so the second case still runs.
            ADD_FAILURE() << "printing allowed without a printer";
        } catch (const ShellError &e) {
            EXPECT_EQ(e.message(),
                      "You do not have a default printer defined.\r\rTo preview or print reports a "
                      "printer must be defined, though not necessarily attached.");
        }
    }
    printer.name = QStringLiteral("PDF");
    EXPECT_TRUE(PrinterInstalled(printer));
}

TEST(EditErrorTest, LockedRetriesOnYesChangedRereadsAndAbandons)
{
    ScriptedPrompts prompts;
    // The action throws on each run: Yes leads to a second attempt and No ends it, hence two
    // attempts and a false result.
    prompts.answers = {Answer::Yes, Answer::No};
    int attempts = 0;
    const bool stored = withEditError(prompts, "tblJV", [&] {
        ++attempts;
        throw DbError(DbErrorKind::RecordLocked, "locked");
    });
    EXPECT_FALSE(stored);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(prompts.shown.at(0).text,
              "The 'tblJV' record you are trying to edit or delete is currently locked. Do "
              "you want to try again?");

    ScriptedPrompts changed;
    int rereads = 0;
    // No answer is scripted here, since a changed record gives a notice and not a question. The
    // last argument is the callback that rereads the record.
    EXPECT_FALSE(withEditError(
        changed, "tblCompany", [] { throw DbError(DbErrorKind::RecordChanged, "changed"); },
        [&] { ++rereads; }));
    EXPECT_EQ(rereads, 1);
    EXPECT_EQ(changed.texts(),
              QStringList{"A record you are trying to edit or delete on 'tblCompany' has been "
                          "changed or deleted since last retrieved.\rData will now be refreshed."});
    EXPECT_EQ(changed.shown[0].icon, Icon::Warning);
}

} // namespace
