/*
 * Exercises the settings layer on real files in temporary folders, from reading and rewriting the
 * ini text up to the company list kept in it. The fixture's file does not exist until a test or
 * the code under test writes it, so each test decides what is found on disk. CompanyRegistry works
 * through the same KorIni object, and its changes are read back through its own lookups. The tests
 * at the end need no ini file: they check menu captions as plain functions and drive the folder
 * and user name lookups through process-wide environment variables, whose setting and clearing
 * must bracket the calls.
 */
#include "shell/CompanyRegistry.h"
#include "shell/KorIni.h"
#include "shell/ProgramFolder.h"
#include "shell/SessionUser.h"

#include "database/audit/AuditLog.h"
#include "session/ShellError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kor;

namespace {

// The members depend on their order: path is built from tmp, and ini from path. KorIni is
// constructed before there is a file, so a missing file must not be an error at that point.
class SettingsTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString path = tmp.filePath(QStringLiteral("Kor.ini"));
    KorIni ini{path};

    // Opening with WriteOnly truncates, so each call replaces the whole file. The local QFile
    // closes on return, which flushes the text before ini reads it.
    void writeFile(const QByteArray &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

// A settings file that cannot be written (here a folder stands in its
// place) is reported once; the run carries on with its settings in memory.
TEST_F(SettingsTest, AnUnwritableFileIsReportedOnceAndTheSettingsStayInMemory)
{
    // Opening a folder for writing fails whatever rights the user running the test has, so the
    // failure does not depend on permission bits.
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("Kor.ini")));
    EXPECT_THROW(ini.writeString("General", "Database", "/a"), ShellError); // nobody to tell

    QStringList reported;
    // With a handler set, the same failure goes to it as a message and no longer leaves the call
    // as an exception.
    ini.onUnusable = [&](const QString &message) { reported << message; };
    ini.writeString("General", "Database", "/a");
    ini.writeBool("General", "ViewCompanyName", true);
    ini.removeKey("General", "Database");
    ini.writeString("Companies", "Acme", "/acme");
    // Four changes were made and each would have met the unwritable path, yet one report is
    // expected. The reads below prove that the changes still took effect: Database was set and
    // then removed, so it reads as empty.
    EXPECT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.value(0).contains(path)) << reported.value(0).toStdString();
    EXPECT_TRUE(ini.readBool("General", "ViewCompanyName", false));
    EXPECT_EQ(ini.readString("General", "Database"), QString());
    EXPECT_EQ(ini.keys("Companies"), QStringList{"Acme"});
}

TEST_F(SettingsTest, KeysIgnoreCaseAndBooleansFollowTheIntegerRule)
{
    // The value 0 reads as false and 7 as true, so a boolean is not limited to 0 and 1. The
    // section and the keys are also spelled differently here than in the calls below.
    writeFile("[general]\nviewcompanyname=0\nToolbarText=7\nViewConfirmExit=yes\n");
    EXPECT_FALSE(ini.readBool("General", "ViewCompanyName", true));
    EXPECT_TRUE(ini.readBool("GENERAL", "TOOLBARTEXT", false));
    EXPECT_TRUE(ini.readBool("General", "ViewConfirmExit", true)); // not numeric: the default
    EXPECT_FALSE(ini.readBool("General", "Missing", false));

    ini.writeBool("General", "VIEWCOMPANYNAME", true);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Rewritten in place, with the spelling the file already had.
    EXPECT_TRUE(text.contains("viewcompanyname=1")) << text.constData();
    EXPECT_FALSE(text.contains("VIEWCOMPANYNAME"));
}

// A stray control byte (a NUL from a crash mid-write, an escape) is
// skipped: no company shortcut after it is lost, on reading or on the next write.
TEST_F(SettingsTest, ControlBytesDropNoEntries)
{
    // The stray byte is put in two places: at the start of the Beta line, and inside a key, where
    // "Gam" and "ma" must still join to Gamma. The Companies section also appears twice, and the
    // keys of both parts must come back as one list.
    for (const char bad : {'\0', '\x01', '\x1b', '\x7f'}) {
        SCOPED_TRACE(int(bad));
        QByteArray text = "[Companies]\nAlpha=/data/a\n";
        // Appended as a single char because a NUL inside a string literal would end the text
        // there.
        text += bad;
        text += "Beta=/data/b\n[General]\nDatabase=/data/a\n[Companies]\nGam";
        text += bad;
        text += "ma=/data/g\n";
        writeFile(text);
        EXPECT_EQ(ini.keys("Companies"), (QStringList{"Alpha", "Beta", "Gamma"}));
        // A write to another section makes the file be written again. An entry dropped while
        // parsing would be gone for good after this, so the keys are read once more.
        ini.writeString("General", "Database", "/data/b");
        EXPECT_EQ(ini.keys("Companies"), (QStringList{"Alpha", "Beta", "Gamma"}));
        EXPECT_EQ(ini.readString("Companies", "Gamma"), "/data/g");
        EXPECT_EQ(ini.readString("General", "Database"), "/data/b");
    }
}

TEST_F(SettingsTest, MissingFileReadsAsEmptyAndIsWrittenOnFirstUse)
{
    EXPECT_EQ(ini.readString("General", "Database"), QString());
    CompanyRegistry companies(ini);
    // Adds the sample entry only when it is missing, with the directory made from the program
    // folder and "Data". The second call below finds an entry and must leave its changed directory
    // alone.
    companies.ensureSample(QStringLiteral("/opt/kor/"));
    EXPECT_EQ(companies.names(), QStringList{"Sample Data"});
    EXPECT_EQ(companies.directory("sample data"), "/opt/kor/Data");
    companies.setEntry("Sample Data", "/elsewhere");
    companies.ensureSample(QStringLiteral("/opt/kor/"));
    EXPECT_EQ(companies.directory("Sample Data"), "/elsewhere");
}

TEST_F(SettingsTest, RegistrySortsIgnoringCaseAndRemovesShortcutsOnly)
{
    CompanyRegistry companies(ini);
    for (const char *name : {"beta", "Alpha", "gamma", "Delta"})
        companies.setEntry(name, QStringLiteral("/d/") + name);
    // A sort by character code would put "beta" after "Delta", since capitals come first. Ignoring
    // case gives Alpha, beta, Delta, gamma.
    EXPECT_EQ(companies.names(), (QStringList{"Alpha", "beta", "Delta", "gamma"}));
    EXPECT_TRUE(companies.contains("ALPHA"));
    companies.remove("BETA");
    EXPECT_EQ(companies.names(), (QStringList{"Alpha", "Delta", "gamma"}));
}

TEST(CompanyMenu, AtMostFiveNamesThenMore)
{
    auto names = [](int n) {
        QStringList list;
        // The number is padded to two digits, so index 4 gives "Company 04".
        for (int i = 0; i < n; ++i)
            list << QStringLiteral("Company %1").arg(i, 2, 10, QLatin1Char('0'));
        return list;
    };
    EXPECT_EQ(companyMenuCaptions(names(1)), QStringList{"Company 00"});
    // Six names give five captions plus the More entry, six in all. Eleven names give the same
    // six, so the menu stops growing.
    const QStringList six = companyMenuCaptions(names(6));
    ASSERT_EQ(six.size(), 6);
    EXPECT_EQ(six[4], "Company 04");
    EXPECT_EQ(six[5], "&More...");
    EXPECT_EQ(companyMenuCaptions(names(11)), six);
    // A single ampersand marks a menu mnemonic and is dropped, while a doubled one stands for a
    // real ampersand and becomes one.
    EXPECT_EQ(captionToCompanyName("&More..."), "More...");
    EXPECT_EQ(captionToCompanyName("Acme && Co"), "Acme & Co");
}

TEST(ProgramFolderRule, KorHomeOverridesAndPrivateFolderIsCreated)
{
    QTemporaryDir home;
    qputenv("KOR_HOME", home.path().toUtf8());
    const QString folder = programFolderFor(QStringLiteral("/usr/bin"));
    // Cleared before the next lookup, because KOR_HOME overrides whatever folder is passed in and
    // would hide the fallback tested below.
    qunsetenv("KOR_HOME");
    EXPECT_EQ(folder, home.path() + "/");
    const QString priv = privateFolder(folder, {});
    EXPECT_EQ(priv, folder + "Priv");
    EXPECT_TRUE(QFileInfo(priv).isDir());
    // Not a writable folder: the XDG data folder.
    qputenv("XDG_DATA_HOME", home.filePath("xdg").toUtf8());
    // The folder does not exist, so it cannot be written to. The result ends in a slash here too,
    // as callers append names to it directly.
    EXPECT_EQ(programFolderFor(home.filePath("no-such-folder")), home.filePath("xdg") + "/kor/");
}

// The login dialog's first user name: $USER, and without it the account's
// own login name rather than nothing.
TEST(SessionUser, FallsBackToTheAccountsLoginName)
{
    // A null value means that USER was not set, which is different from set but empty. It is put
    // back only if it was there before, so later tests see the environment unchanged.
    const QByteArray saved = qgetenv("USER");
    qputenv("USER", "ann");
    EXPECT_EQ(sessionUserName(), "ann");
    qunsetenv("USER");
    const QString login = sessionUserName();
    if (!saved.isNull()) qputenv("USER", saved);
    EXPECT_FALSE(login.isEmpty());
    EXPECT_EQ(login, AuditLog::systemUser());
}

} // namespace
