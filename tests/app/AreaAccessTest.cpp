// Every window the main menu, the toolbar or another window opens checks
// the user's right first: a user without it gets the refusal and no window.
#include "ScriptedPrompts.h"
#include "app/AreaRegistry.h"
#include "session/Access.h"
#include "shell/CompanySession.h"
#include "widgets/QtPrompts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>

using namespace kor;
using namespace kor::test;

namespace {

// The right each known command asks for. A command missing here is walked
// with a user holding no right at all.
const std::map<QString, QString> kRights{
    {"GL/Accounts", "GLAccounts"},    {"GL/JVs", "JVs"},
    {"GL/Budget", "GLBudget"},        {"GL/Totals", "GLBalances"},
    {"GL/History", "GLHistory"},      {"GL/Reports", "GLReports"},
    {"GL/JV", "GLHistory"},           {"GL/Glance", "GLReports"},
    {"General/Security", "Security"}, {"General/PackRepair", "PackRepair"},
    {"General/Import", "Import"}};
// Backing up asks for no right: every user may take a copy of the books.
const QStringList kOpenToEveryone{"General/Backup", "General/BackupOptions"};

class AreaAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        context.databasePath = tmp.filePath("Company");
        context.database = Database::createFolder(context.databasePath);
        context.database->insert(newCompanyRecord(2004));
        context.refreshCompany();
        context.securityActive = true;
        context.currentUserName = "Alice";
        registerAreaCommands(areas);
    }
    void setRights(const QStringList &granted)
    {
        Database &db = *context.database;
        if (auto old = db.locate(u"Users", {QStringLiteral("UserName")}, {QStringLiteral("Alice")}))
            db.remove(*old);
        Record user(Database::layout(u"Users"));
        user.setValue(u"UserName", QStringLiteral("Alice"));
        user.setValue(u"Password", hashPassword("pw"));
        for (const QString &right : rightNames())
            user.setValue(right, granted.contains(right));
        db.insert(user);
    }

    QTemporaryDir tmp;
    CompanyContext context;
    AreaCommands areas;
    ScriptedPrompts prompts;
    WindowRegistry windows;
    QWidget mainWindow;
};

TEST_F(AreaAccessTest, EveryCommandRefusesAUserWithoutItsRightAndOpensNothing)
{
    const QStringList names = areas.names();
    for (const char *expected :
         {"GL/Accounts", "GL/JVs", "General/Security", "General/PackRepair", "General/Import"})
        EXPECT_TRUE(names.contains(expected)) << expected;
    for (const QString &name : names) {
        if (kOpenToEveryone.contains(name)) continue;
        SCOPED_TRACE(name.toStdString());
        const auto known = kRights.find(name);
        QStringList granted;
        if (known != kRights.end()) {
            granted = rightNames();
            granted.removeAll(known->second);
        }
        setRights(granted);
        prompts.shown.clear();
        // A window shown modally would stop the walk: close it and count it.
        bool modalShown = false;
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                modalShown = true;
                modal->close();
            }
        });
        watchdog.start(50);
        QtPrintingSystem printing;
        AreaEnvironment env{context, false, prompts, windows, printing, &mainWindow};
        (*areas.find(name))(env);
        QCoreApplication::processEvents();

        EXPECT_FALSE(modalShown);
        EXPECT_TRUE(windows.windows().empty());
        int visible = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            visible += w->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, 0);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].icon, Icon::Error);
        EXPECT_TRUE(prompts.shown[0].text.startsWith("Alice is not allowed access to "))
            << prompts.shown[0].text.toStdString();
    }
}

} // namespace
