/*
 * Drives the company list without any window, by calling the list search and the organize logic
 * directly. The search keeps a text, a selection and a chosen name in step on each keystroke or
 * arrow, and the delete tests put the same kind of list in front of a registry with scripted
 * answers for the prompts.
 */
#include "ScriptedPrompts.h"
#include "shell/OrganizeCompanies.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kor;
using kor::test::ScriptedPrompts;

namespace {

TEST(CompanyListSearchTest, TypingCompletesAndRefusesWhatNoNameContinues)
{
    CompanyListSearch s({"Acme", "Acorn", "Beta"});
    EXPECT_EQ(s.text, "Acme");
    bool handled = false;
    // Typing over the selected text: "a" then "c" then "o".
    ASSERT_TRUE(s.type(u'a', handled));
    EXPECT_EQ(s.text, "Acme");
    EXPECT_EQ(s.selectionStart, 1);
    ASSERT_TRUE(s.type(u'c', handled));
    // The typed part is now "aco", so Acorn is chosen: selection starts after those 3 letters and
    // covers the remaining 2, "rn".
    ASSERT_TRUE(s.type(u'o', handled));
    EXPECT_TRUE(handled);
    EXPECT_EQ(s.selectedName(), "Acorn");
    EXPECT_EQ(s.text, "Acorn");
    EXPECT_EQ(s.selectionStart, 3);
    EXPECT_EQ(s.selectionLength, 2);
    // A character no name continues: beep, nothing changes.
    EXPECT_FALSE(s.type(u'x', handled));
    EXPECT_TRUE(handled);
    EXPECT_EQ(s.text, "Acorn");
    EXPECT_EQ(s.selectedName(), "Acorn");
    s.down();
    // Beta is the last name, so this second step down has nowhere to go and stays there.
    s.down();
    EXPECT_EQ(s.selectedName(), "Beta");
    s.up();
    EXPECT_EQ(s.text, "Acorn");
}

TEST(OrganizeCompaniesTest, DeleteRemovesShortcutsButNeverTheSample)
{
    QTemporaryDir tmp;
    KorIni ini(tmp.filePath("Kor.ini"));
    CompanyRegistry companies(ini);
    companies.setEntry("Acme", "/a");
    companies.setEntry("Sample Data", "/s");
    companies.setEntry("Zeta", "/z");
    ScriptedPrompts prompts;
    OrganizeCompanies organize(companies, prompts);
    EXPECT_TRUE(organize.deleteEnabled());
    organize.list().select(1);
    EXPECT_FALSE(organize.deleteEnabled());
    organize.remove();
    EXPECT_TRUE(prompts.shown.empty());

    organize.list().select(2);
    // The answers are used in order, one by each remove() call below: the first changes nothing,
    // the second deletes.
    prompts.answers = {Answer::Cancel, Answer::Ok};
    organize.remove();
    EXPECT_FALSE(organize.changed());
    organize.remove();
    EXPECT_TRUE(organize.changed());
    EXPECT_EQ(prompts.texts().last(), "Delete shortcut to company 'Zeta'?");
    EXPECT_EQ(companies.names(), (QStringList{"Acme", "Sample Data"}));
    // The last one went: the one before it is selected.
    EXPECT_EQ(organize.list().selectedName(), "Sample Data");
    EXPECT_FALSE(organize.deleteEnabled());
}

} // namespace
