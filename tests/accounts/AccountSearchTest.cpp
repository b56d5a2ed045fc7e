// The account and sub-account search rules: incremental search with refusal,
// the base filter combined with the type choice, positioning and the choice.
#include "CompanyFixture.h"

#include "accounts/AccountSearch.h"

namespace kor::test {
namespace {

// Checks the search models behind the account and sub-account dialogs without opening a window.
// Set-up fills a company with nine accounts and three second-level sub-accounts whose numbers,
// names and letter case are chosen so that text order, name order and exact case give different
// results. Each test then builds a search on that database, types or positions, and reads back the
// current record or the chosen id. Rows must be inserted before the search that is to list them is
// built, and a refused search must leave the current record where it was.
class AccountSearchTest : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // The base set-up can return without a database, and its return does not end this
        // override, so the inserts below need this check.
        if (!db) return;
        const struct
        {
            int id;
            const char *no, *name;
            int type;
        } accounts[] = {
            {1, "1000", "Cash", 1},    {2, "1200", "Bank - Domestic", 1}, {3, "1250", "Petty cash", 1},
            {4, "200", "Payables", 2}, {5, "4000", "Sales", 3},           {6, "5000", "Wages", 4},
            {7, "5100", "Rent", 4},    {8, "a1", "Lower a", 4},           {9, "A1", "Upper A", 4},
        };
        for (const auto &a : accounts)
            db->insert(make(u"GLAccnt", {{"GLAccountID", a.id},
                                         {"GLAccount", a.no},
                                         {"AccountName", a.name},
                                         {"AccountType", a.type}}));
        for (const auto &[id, code, name] :
             {std::tuple{1, "N", "North"}, {2, "S", "South"}, {3, "e", "east"}})
            db->insert(
                make(u"GLAcSub2", {{"SubAccountID", id}, {"SubAccount", code}, {"SubAccountName", name}}));
    }
    QString currentNo(AccountSearch &s)
    {
        // The dash stands for no current record, so a comparison fails readably instead of reading
        // through an empty record.
        return s.currentRecord() ? s.currentRecord()->text(u"GLAccount") : "-";
    }
    QStringList listed(PagedRecords &rows, QStringView field)
    {
        QStringList out;
        // fetchMore runs when i has reached the rows counted so far, and its success is what makes
        // rows.at(i) valid. The loop ends when the last page is used up.
        for (int i = 0; i < rows.count() || (!rows.atEnd() && rows.fetchMore()); ++i)
            out << rows.at(i).text(field);
        return out;
    }
};

TEST_P(AccountSearchTest, TypingMovesToTheFirstMatchOrIsRefused)
{
    AccountSearch s(*db);
    // Numbers sort as text: "200" comes after "1250" because "2" follows "1", and capital "A1"
    // comes before "a1".
    EXPECT_EQ(listed(s.rows(), u"GLAccount"),
              QStringList({"1000", "1200", "1250", "200", "4000", "5000", "5100", "A1", "a1"}));
    EXPECT_TRUE(s.searchNumber("1"));
    EXPECT_EQ(currentNo(s), "1000");
    EXPECT_TRUE(s.searchNumber("12"));
    EXPECT_EQ(currentNo(s), "1200");
    EXPECT_FALSE(s.searchNumber("129"));
    EXPECT_EQ(currentNo(s), "1200"); // refused: the list stays
    EXPECT_TRUE(s.searchNumber("a"));
    EXPECT_EQ(currentNo(s), "a1"); // exact case
    EXPECT_FALSE(s.searchNumber("a1x"));

    // A name search ignores case and switches the list to name order by itself, without a call to
    // setOrder.
    EXPECT_TRUE(s.searchName("BANK"));
    EXPECT_EQ(s.order(), AccountSearchOrder::Name);
    EXPECT_EQ(s.ChosenAccountNo(), "1200");
    EXPECT_EQ(s.ChosenAccountID(), 2);
    EXPECT_TRUE(s.searchName("p"));
    EXPECT_EQ(currentNo(s), "200"); // Payables before Petty cash
    EXPECT_TRUE(s.searchName("pe"));
    EXPECT_EQ(currentNo(s), "1250");
    EXPECT_FALSE(s.searchName("pex"));
    // Letters beyond ASCII fold too: "é" finds "Éclair".
    db->insert(make(u"GLAccnt", {{"GLAccountID", 20},
                                 {"GLAccount", "6000"},
                                 {"AccountName", "Éclair supplies"},
                                 {"AccountType", 4}}));
    // Built after the insert, so the new account is there when this search reads its rows.
    AccountSearch withEclair(*db);
    EXPECT_TRUE(withEclair.searchName("é"));
    EXPECT_EQ(currentNo(withEclair), "6000");
    EXPECT_TRUE(withEclair.searchName("ÉCL"));
    EXPECT_EQ(currentNo(withEclair), "6000");
    // A typed % or _ is a character, not a pattern.
    EXPECT_FALSE(s.searchName("%"));
    // As a pattern, _ would match any one character and so find the first account. The refusal
    // shows it is compared literally.
    EXPECT_FALSE(s.searchNumber("_"));
}

TEST_P(AccountSearchTest, BaseFilterCombinesWithTheTypeChoice)
{
    AccountSearch s(*db);
    s.setBaseFilter(accountTypeCondition(4));
    EXPECT_EQ(listed(s.rows(), u"GLAccount"), QStringList({"5000", "5100", "A1", "a1"}));
    // The two conditions are joined with AND, so type 1 inside a base of type 4 leaves no rows.
    // The chosen id is then 0 and typing is refused.
    s.setTypeFilter(1);
    EXPECT_EQ(s.filter(), "(AccountType = 4) AND (AccountType = 1)");
    EXPECT_TRUE(s.rows().isEmpty());
    EXPECT_EQ(s.ChosenAccountID(), 0);
    EXPECT_FALSE(s.searchNumber("1"));
    // Type 0 drops the user's choice but not the base filter: the four accounts of type 4 come
    // back.
    s.setTypeFilter(0);
    EXPECT_EQ(s.rows().count(), 4);

    s.setBaseFilter({});
    // With no base filter the type condition stands alone, without parentheses.
    s.setTypeFilter(2);
    EXPECT_EQ(s.filter(), "AccountType = 2");
    EXPECT_EQ(listed(s.rows(), u"GLAccount"), QStringList({"200"}));
    EXPECT_FALSE(s.searchNumber("1"));
}

TEST_P(AccountSearchTest, PositionsByIdAndNumberReadingPagesAsNeeded)
{
    // Adds 690 accounts numbered from "90010" to "90699"; the padding to four digits keeps text
    // order equal to id order.
    for (int i = 10; i < 700; ++i)
        db->insert(make(u"GLAccnt", {{"GLAccountID", i},
                                     {"GLAccount", QStringLiteral("9%1").arg(i, 4, 10, QChar('0'))},
                                     {"AccountName", QStringLiteral("Account %1").arg(i)},
                                     {"AccountType", 4}}));
    AccountSearch s(*db);
    EXPECT_LT(s.rows().loadedCount(), 300); // only the first page
    // Account 650 stands 648th in number order, far past the first page, so positioning has to
    // read on until it is found.
    s.SetCurrentAccountID(650);
    EXPECT_EQ(currentNo(s), "90650");
    // Id 0, an unknown id and a number with a trailing space all fall back to the first row; the
    // number is not trimmed to make it match.
    s.SetCurrentAccountID(0);
    EXPECT_EQ(currentNo(s), "1000");
    s.SetCurrentAccountID(5000);
    EXPECT_EQ(currentNo(s), "1000");
    s.SetCurrentAccountNo("5100");
    EXPECT_EQ(s.ChosenAccountID(), 7);
    s.SetCurrentAccountNo("5100 ");
    EXPECT_EQ(currentNo(s), "1000");
    s.setOrder(AccountSearchOrder::Name);
    s.SetCurrentAccountNo("5100");
    s.setOrder(AccountSearchOrder::Number); // keeps the account across orders
    EXPECT_EQ(currentNo(s), "5100");
    // The first number starting with "9069" is "90690", again well beyond the first page.
    EXPECT_TRUE(s.searchNumber("9069"));
    EXPECT_EQ(currentNo(s), "90690");
}

TEST_P(AccountSearchTest, SubAccountSearchAndItsCheckBox)
{
    SubAccountSearch s(*db);
    s.setLevel(2);
    EXPECT_EQ(s.caption(), "GL Subaccount 2");
    s.SetCurrentSubAccount(std::nullopt);
    EXPECT_FALSE(s.used());
    EXPECT_EQ(s.ChosenSubAccount(), std::nullopt);
    s.SetCurrentSubAccount(2);
    EXPECT_TRUE(s.used());
    EXPECT_EQ(s.ChosenSubAccount(), 2);
    s.setUsed(false); // unchecked: the line gets no sub-account
    EXPECT_EQ(s.ChosenSubAccount(), std::nullopt);
    // A refused code leaves the box unchecked, while the accepted one below checks it again.
    EXPECT_FALSE(s.searchCode("E")); // exact case
    EXPECT_FALSE(s.used());
    EXPECT_TRUE(s.searchCode("e"));
    EXPECT_TRUE(s.used());
    EXPECT_EQ(s.ChosenSubAccount(), 3);
    EXPECT_TRUE(s.searchName("SO"));
    EXPECT_EQ(s.ChosenSubAccount(), 2);
    EXPECT_TRUE(s.byName());
    EXPECT_FALSE(s.searchName("sox"));
    // No rows were inserted for level 3, so asking for id 1 finds nothing and the choice stays
    // empty.
    s.setLevel(3); // empty level
    s.SetCurrentSubAccount(1);
    EXPECT_EQ(s.ChosenSubAccount(), std::nullopt);
}

KOR_ON_BOTH_BACKENDS(AccountSearchTest);

} // namespace
} // namespace kor::test
