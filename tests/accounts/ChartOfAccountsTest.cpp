// Saving accounts and sub-accounts through the dialogs' rules, and the
// reference checks that keep records in use from being deleted.
#include "CompanyFixture.h"

#include "accounts/ChartOfAccounts.h"

namespace kor::test {
namespace {

using Chart = CompanyFixture;

// Builds an unsaved main-level account. Without a type the AccountType field is not touched, so a
// test can tell a type never entered from an explicit 0.
Record account(ChartOfAccounts &chart, const QString &number, const QString &name, std::optional<int> type)
{
    Record r = chart.newRecord(ChartLevel{0});
    r.setValue(u"GLAccount", number);
    r.setValue(u"AccountName", name);
    if (type) r.setValue(u"AccountType", *type);
    return r;
}

// Gives the refusal's message, or an empty string when the save went through. A test that expects
// a message therefore fails on an unexpected success instead of throwing.
QString refusalOf(const std::variant<Record, ChartRefusal> &saved)
{
    const auto *no = std::get_if<ChartRefusal>(&saved);
    return no ? no->message : QString();
}

// Each case fills in one field more than the one before, so the message shows which check comes
// first: number, then name, then type. The last case shows that a type of 0 is refused just like a
// missing one.
TEST_P(Chart, ValidationRunsInTheDialogsOrder)
{
    ChartOfAccounts chart(*db);
    struct Case
    {
        QString number, name;
        std::optional<int> type;
        QString message;
    } cases[] = {
        {"", "", {}, "Field 'Account no.' must have a value"},
        {"1000", "", {}, "Field 'Account Name' must have a value"},
        {"1000", "Cash", {}, "Field 'Account Type' must have a value"},
        {"1000", "Cash", 0, "Field 'Account Type' must have a value"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            refusalOf(chart.save(ChartLevel{0}, std::nullopt, account(chart, c.number, c.name, c.type))),
            c.message);
    Record sub = chart.newRecord(ChartLevel{2});
    EXPECT_EQ(refusalOf(chart.save(ChartLevel{2}, std::nullopt, sub)),
              "Field 'Subaccount no.' must have a value");
    sub.setValue(u"SubAccount", QStringLiteral("E"));
    EXPECT_EQ(refusalOf(chart.save(ChartLevel{2}, std::nullopt, sub)),
              "Field 'Subaccount Name' must have a value");
    // None of the refused saves may leave a row behind.
    EXPECT_EQ(db->recordCount(u"GLAccnt"), 0);
}

TEST_P(Chart, IdsStartAtOnePerTableAndDuplicatesGetTheUniquenessMessage)
{
    ChartOfAccounts chart(*db);
    // The numbers "a1" and "A1" count as different, so both accounts are stored, with IDs 1 and 2.
    // Names are compared ignoring case: "CASH" collides with "Cash" below even though its number
    // "B" is new.
    auto saved = chart.save(ChartLevel{0}, std::nullopt, account(chart, "a1", "Cash", 1));
    // Checked before std::get, which throws if the variant holds a refusal.
    ASSERT_TRUE(std::holds_alternative<Record>(saved)) << refusalOf(saved).toStdString();
    EXPECT_EQ(std::get<Record>(saved).integer(u"GLAccountID"), 1);
    EXPECT_EQ(std::get<Record>(chart.save(ChartLevel{0}, std::nullopt, account(chart, "A1", "Bank", 1)))
                  .integer(u"GLAccountID"),
              2);
    EXPECT_EQ(refusalOf(chart.save(ChartLevel{0}, std::nullopt, account(chart, "B", "CASH", 1))),
              "Account no. and Name must be unique");
    // Every sub-account level has its own table, so the same code and name can be stored once in
    // each, and each table starts again at ID 1. Saving the same code and name a second time on
    // one level is refused.
    for (int level : {1, 2, 3}) {
        Record sub = chart.newRecord(ChartLevel{level});
        sub.setValue(u"SubAccount", QStringLiteral("E"));
        sub.setValue(u"SubAccountName", QStringLiteral("East"));
        EXPECT_EQ(std::get<Record>(chart.save(ChartLevel{level}, std::nullopt, sub)).integer(u"SubAccountID"),
                  1);
        EXPECT_EQ(refusalOf(chart.save(ChartLevel{level}, std::nullopt, sub)),
                  "Subaccount no. and Name must be unique");
    }
}

TEST_P(Chart, DeleteChecksFindReferencesInOrder)
{
    ChartOfAccounts chart(*db);
    // IDs follow the order of the saves: Cash is 1, Sales 2 and Stock 3. The rows inserted below
    // refer to the accounts by these numbers, so changing the order here would break them.
    const Record cash =
        std::get<Record>(chart.save(ChartLevel{0}, std::nullopt, account(chart, "1000", "Cash", 1)));
    const Record sales =
        std::get<Record>(chart.save(ChartLevel{0}, std::nullopt, account(chart, "4000", "Sales", 3)));
    const Record stock =
        std::get<Record>(chart.save(ChartLevel{0}, std::nullopt, account(chart, "1300", "Stock", 1)));
    // An empty string means that nothing stands in the way of deleting. References are added one
    // at a time from here on, so each new refusal can be traced to the row just inserted.
    EXPECT_EQ(chart.deleteRefusal(ChartLevel{0}, cash), QString());

    db->insert(make(u"GLBudget", {{"GLAccountID", 1}, {"GLYear", 2004}, {"ActualBudget", "B"}}));
    EXPECT_EQ(chart.deleteRefusal(ChartLevel{0}, cash), "Budget data exists for this account");
    // The refusal text and the question both name the account as number, colon, name. A carriage
    // return separates the heading from the reason, which is passed in and not looked up again.
    EXPECT_EQ(ChartOfAccounts::deleteRefusalText(ChartLevel{0}, cash, "Budget data exists for this account"),
              "Unable to delete '1000: Cash'...\rBudget data exists for this account");
    EXPECT_EQ(ChartOfAccounts::deleteQuestion(ChartLevel{0}, cash), "Delete '1000: Cash'?");

    // Only an item's sales account counts; its COGS and inventory accounts do not.
    db->insert(make(u"Item", {{"ItemID", 1},
                              {"ItemNo", "W"},
                              {"ItemDescription", "Widget"},
                              {"SalesGLAccountID", 2},
                              {"COGSGLAccountID", 3},
                              {"InventoryGLAccountID", 3}}));
    EXPECT_EQ(chart.deleteRefusal(ChartLevel{0}, sales), "Item(s) exist for this account");
    EXPECT_EQ(chart.deleteRefusal(ChartLevel{0}, stock), QString());

    // Stock has ID 3, which the company row now names as its default inventory account. The
    // message gives in brackets which of the company's settings holds the account.
    db->insert(make(u"Company", {{"CompanyNo", 1}, {"DfltInventoryGLAccountID", 3}}));
    EXPECT_EQ(chart.deleteRefusal(ChartLevel{0}, stock),
              "Your Company uses this account (Default Inventory GL Account)");

    Record east = chart.newRecord(ChartLevel{2});
    east.setValue(u"SubAccount", QStringLiteral("E"));
    east.setValue(u"SubAccountName", QStringLiteral("East"));
    // The returned record replaces the one that was filled in, because it carries the SubAccountID
    // given by the save, and the reference check needs that ID.
    east = std::get<Record>(chart.save(ChartLevel{2}, std::nullopt, east));
    EXPECT_EQ(chart.deleteRefusal(ChartLevel{2}, east), QString());
    // The JV line names the sub-account in SubAccount2ID, the column for level 2. The same ID
    // asked for at level 1 must find nothing, so the level decides which column is searched.
    db->insert(make(u"JVDet", {{"JVID", 1}, {"Seq", 1}, {"GLAccountID", 1}, {"SubAccount2ID", 1}}));
    EXPECT_EQ(chart.deleteRefusal(ChartLevel{2}, east), "JV(s) exist for this subaccount");
    EXPECT_EQ(chart.deleteRefusal(ChartLevel{1}, east), QString()); // level 1 has its own ID 1 unused
}

KOR_ON_BOTH_BACKENDS(Chart);

} // namespace
} // namespace kor::test
