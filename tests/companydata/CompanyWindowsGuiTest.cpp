// The whole-company windows' bindings, offscreen: captions, the boxes and
// buttons driving their models, the progress bars, and the menu's openers.
#include "CompanyWindowsFixture.h"

#include "companydata/PackModel.h"
#include "companydata/ui/BackupOptionsWindow.h"
#include "companydata/ui/BackupWindow.h"
#include "companydata/ui/CompanyDataWindows.h"
#include "companydata/ui/ImportWindow.h"
#include "companydata/ui/PackWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace kor::test {
namespace {

// A fixture class of its own gives these tests a separate suite name, so the instantiation at the
// end can pick SQLite for them without touching other suites on the same base.
class CompanyWindowsGui : public CompanyWindowsFixture
{
};

TEST_P(CompanyWindowsGui, BackupOptionsOkStoresTheClickedOption)
{
    BackupOptionsWindow window(context, prompts);
    // Widgets are looked up by object name; the assertion stops the test on a renamed button
    // before the click would go through a null pointer.
    auto *never = window.findChild<QRadioButton *>("rbNever");
    ASSERT_TRUE(never);
    never->click();
    window.findChild<QPushButton *>("btnOK")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(context.company->integer(u"BackupOnExit"), 2);
    // A second window on the same context must come up with the stored choice checked, which
    // proves the way back from record to buttons as well.
    BackupOptionsWindow again(context, prompts);
    EXPECT_TRUE(again.findChild<QRadioButton *>("rbNever")->isChecked());
}

TEST_P(CompanyWindowsGui, BackupKeepsTheWindowOpenOnARefusalAndClosesAfterTheCopy)
{
    BackupWindow window(context, windows, prompts);
    EXPECT_TRUE(window.folderBox()->text().startsWith(folder + "/backup/"));
    window.show();
    // The company's own folder plus a separator names the same place, so the refusal shows that a
    // trailing separator does not hide the match.
    window.folderBox()->setText(folder + "/");
    window.findChild<QPushButton *>("btnOK")->click();
    EXPECT_EQ(prompts.texts(), QStringList{"Backup to folder must not be same as database folder"});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.folderBox()->text(), folder); // the trailing separator is gone

    window.folderBox()->setText(tmp.filePath("Copies/"));
    window.findChild<QPushButton *>("btnOK")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(Database::folderHoldsCompany(tmp.filePath("Copies")));
}

TEST_P(CompanyWindowsGui, PackFillsItsBarAndClosesEvenAfterARefusal)
{
    {
        PackWindow window(context, windows, prompts);
        EXPECT_TRUE(window.findChild<QLabel *>()->text() == "Compact data and re-index");
        window.show();
        window.findChild<QPushButton *>("btnOK")->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.progressBar()->maximum(), 55);
        EXPECT_EQ(window.progressBar()->value(), 55);
        EXPECT_EQ(prompts.texts(), QStringList{PackModel::packedMessage()});
    }
    // Prompts pile up in the fixture; without clearing them the exact list comparison below would
    // also see the packed message.
    prompts.shown.clear();
    // The second connection must live until after the click, because it is what makes the pack
    // refuse.
    const auto secondUser = openAgain();
    PackWindow window(context, windows, prompts);
    window.show();
    window.findChild<QPushButton *>("btnOK")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(prompts.texts(), QStringList{"No one else can be using Kor General Ledger"});
    // The refusal comes before the first step, so the bar has not moved.
    EXPECT_EQ(window.progressBar()->value(), 0);
}

TEST_P(CompanyWindowsGui, ImportStaysOnARefusalAndCancelsAtTheConfirmation)
{
    QTemporaryDir oldDir;
    const QString old = writeOldCompany(oldDir.filePath("Data1"),
                                        {"CREATE TABLE Company (CompanyNo INTEGER, CompanyName TEXT)",
                                         "INSERT INTO Company VALUES (1, 'Old Books')"});
    ImportWindow window(context, windows, prompts);
    window.show();
    // At every scale the progress bar shows whole, inside the window with
    // room around it.
    for (const double scale : {1.0, 1.5}) {
        ImportWindow scaled(context, windows, prompts, scale);
        scaled.show();
        // Geometry is settled only once the window is on screen; measured earlier, the bar could
        // still have a size from before the layout ran.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scaled));
        const QProgressBar *bar = scaled.progressBar();
        // mapTo gives the bar's corner in window coordinates, whatever containers lie between
        // them, so it can be compared with the window's own rectangle.
        const QRect barRect(bar->mapTo(&scaled, QPoint()), bar->size());
        EXPECT_GE(bar->height(), bar->sizeHint().height()) << scale;
        // Four pixels come off each side: in a window 400 wide the bar must stay within x 4 to
        // 395.
        EXPECT_TRUE(scaled.rect().adjusted(4, 4, -4, -4).contains(barRect))
            << scale << ": " << barRect.bottom() << " in " << scaled.height();
    }
    window.findChild<QPushButton *>("btnOK")->click();
    EXPECT_EQ(prompts.texts(), QStringList{"Database folder name must be entered"});
    EXPECT_TRUE(window.isVisible());

    window.folderBox()->setText(old);
    // Unlike the refusal for the empty box, Cancel at the question closes the window, with
    // Rejected as its result and the company name unchanged.
    prompts.answers = {Answer::Cancel};
    window.findChild<QPushButton *>("btnOK")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(context.company->text(u"CompanyName"), "Before");
}

TEST_P(CompanyWindowsGui, ImportShowsItsLastStatusAndFullBar)
{
    QTemporaryDir oldDir;
    const QString old = writeOldCompany(oldDir.filePath("Data1"),
                                        {"CREATE TABLE Company (CompanyNo INTEGER, CompanyName TEXT)",
                                         "INSERT INTO Company VALUES (1, 'Old Books')"});
    ImportWindow window(context, windows, prompts);
    window.show();
    window.folderBox()->setText(old);
    prompts.answers = {Answer::Ok};
    window.findChild<QPushButton *>("btnOK")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The old data has the Company table alone, yet the run goes on to the last table name and
    // fills the bar to 54 of 54.
    EXPECT_EQ(window.statusText()->text(), "Importing VendType.DAT");
    EXPECT_EQ(window.progressBar()->maximum(), 54);
    EXPECT_EQ(window.progressBar()->value(), 54);
    EXPECT_TRUE(window.findChild<QPushButton *>("btnOK")->isEnabled());
    EXPECT_EQ(context.company->text(u"CompanyName"), "Old Books");
}

// No company or back end is needed here, so this is a plain TEST outside the parameterised suite.
TEST(CompanyWindowsOpeners, EveryCompanyDataCommandIsRegistered)
{
    AreaCommands commands;
    registerCompanyDataWindows(commands);
    for (const char *name :
         {"General/BackupOptions", "General/Backup", "General/PackRepair", "General/Import"})
        EXPECT_TRUE(commands.find(QString::fromLatin1(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(Backends, CompanyWindowsGui, ::testing::Values(::kor::Backend::SQLite),
                         ::kor::test::backendName);

} // namespace
} // namespace kor::test
