// The lookup cache: calculated display fields, ID resolution that never
// errors, pick lists, reference tests and reopening after a company change.
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "accounts/LookUps.h"
#include "shell/CompanySession.h"

namespace kor::test {
namespace {

// Checks three things in turn: texts worked out from a single record, a cache that resolves IDs
// from an open company, and the same cache across a company switch. The text checks build their
// records in memory. The cache checks seed a database, put it in a CompanyContext and ask a
// LookUps built on that context. A table is read at its first query and then answered from memory
// until it is re-read, the company windows close or the context holds another database object.
TEST(LookUpFields, CalculatedTexts)
{
    auto rec = [](QStringView table, std::initializer_list<std::pair<const char *, QVariant>> v) {
        return CompanyFixture::make(table, v);
    };
    // Parts after the first line bring their own ", ", so an address without AddressLine1 starts
    // with a comma.
    EXPECT_EQ(customerAddress(rec(u"Customer", {{"City", "Leeds"}, {"Country", "UK"}})), ", Leeds, UK");
    EXPECT_EQ(customerAddress(rec(u"Customer", {{"AddressLine1", "1 Main St"}, {"ZipCode", "12345"}})),
              "1 Main St, 12345");
    EXPECT_EQ(
        customerShipToAddress(rec(u"Customer", {{"ShipToAddressLine1", "Dock 4"}, {"ShipToCity", "Hull"}})),
        "Dock 4, Hull");
    EXPECT_EQ(vendorAddress(rec(u"Vendor", {})), "");
    // Three lines of 35 characters and two separators of 2 make 109 characters, and the result
    // stops at 100.
    EXPECT_EQ(vendorAddress(rec(u"Vendor", {{"AddressLine1", QString(35, u'a')},
                                            {"AddressLine2", QString(35, u'b')},
                                            {"City", QString(35, u'c')}}))
                  .size(),
              100);

    // A discount of zero or null leaves out the whole discount part, days included: the second
    // case has DiscDays 10 but prints no 10. Null day counts print as 0, so Net and Delay appear
    // in each text.
    struct TermsCase
    {
        QVariant disc, discDays, net, delay;
        const char *terms;
    } terms[] = {
        {2.0, 10, 30, {}, "Terms: 2% 10   Net 30   Delay 0"},
        {0.0, 10, 30, 5, "Terms: Net 30   Delay 5"},
        {2.5, {}, {}, {}, "Terms: 2.5% 0   Net 0   Delay 0"},
        {{}, {}, 15, {}, "Terms: Net 15   Delay 0"},
    };
    for (const TermsCase &c : terms)
        EXPECT_EQ(
            vendorTerms(rec(
                u"Vendor",
                {{"DiscPC", c.disc}, {"DiscDays", c.discDays}, {"NetDays", c.net}, {"DelayDays", c.delay}})),
            c.terms);

    // The space between the names is there only when both names are.
    EXPECT_EQ(salesmanFullName(rec(u"Salesman", {{"FirstName", "Ann"}, {"LastName", "Lee"}})), "Ann Lee");
    EXPECT_EQ(salesmanFullName(rec(u"Salesman", {{"LastName", "Lee"}})), "Lee");
    EXPECT_EQ(salesmanFullName(rec(u"Salesman", {{"FirstName", "Ann"}})), "Ann");
    EXPECT_EQ(salesmanFullName(rec(u"Salesman", {})), "");
}

// Seeds the company and lends its database to the context for the length of a test. While a test
// body runs, db is null and the database must be reached through company.database.
class LookUpsTest : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // A fatal assertion in a base SetUp returns from that call alone, so a missing database
        // has to be caught here before it is dereferenced.
        if (!db) return;
        db->insert(
            make(u"GLAccnt",
                 {{"GLAccountID", 1}, {"GLAccount", "1000"}, {"AccountName", "Cash"}, {"AccountType", 1}}));
        // The small b matters: in plain character order "Cash" would come before "bank", so the
        // pick list test can tell whether case is ignored.
        db->insert(
            make(u"GLAccnt",
                 {{"GLAccountID", 2}, {"GLAccount", "200"}, {"AccountName", "bank"}, {"AccountType", 1}}));
        // Sub-account 7 is stored at level 2 and not at level 1, so the same ID must give a code
        // at one level and nothing at the other.
        db->insert(make(u"GLAcSub2", {{"SubAccountID", 7}, {"SubAccount", "E"}, {"SubAccountName", "East"}}));
        db->insert(make(u"Customer", {{"CustomerID", 3}, {"CustomerNo", "C1"}, {"CustomerName", "Acme"}}));
        // This row is what makes account 2 referenced; its TaxGLAccountID does not name account 1.
        db->insert(make(u"Tax", {{"TaxID", 1},
                                 {"TaxName", "VAT"},
                                 {"Rate", 0.2},
                                 {"TaxCode", "V"},
                                 {"TaxDescription", "VAT"},
                                 {"TaxGLAccountID", 2}}));
        company.database = std::move(db);
    }
    void TearDown() override
    {
        // The database goes back before the base TearDown runs, so the base finds its own member
        // as it left it.
        db = std::move(company.database);
        CompanyFixture::TearDown();
    }
    CompanyContext company;
};

TEST_P(LookUpsTest, ResolvesIdsPickListsAndReferences)
{
    LookUps lookups(company);
    // Building the cache reads nothing; the first accountNo call below opens GLAccnt.
    EXPECT_FALSE(lookups.isOpen("GLAccnt"));
    EXPECT_EQ(lookups.accountNo(1), "1000");
    EXPECT_EQ(lookups.accountName(2), "bank");
    EXPECT_EQ(lookups.accountType(2), 1);
    EXPECT_TRUE(lookups.isOpen("GLAccnt"));
    // An unknown ID gives an empty text, but the type gives nullopt, which cannot be mistaken for
    // a real type number.
    EXPECT_EQ(lookups.accountNo(99), "");
    EXPECT_EQ(lookups.accountType(99), std::nullopt);
    EXPECT_EQ(lookups.subAccountNo(2, 7), "E");
    EXPECT_EQ(lookups.subAccountName(1, 7), "");
    // The pair holds the name first and the number second. ID 3 has no vendor row, so the vendor
    // lookup gives two empty texts.
    EXPECT_EQ(lookups.customer(3), (std::pair<QString, QString>{"Acme", "C1"}));
    EXPECT_EQ(lookups.vendor(3), (std::pair<QString, QString>{}));

    const auto picks = lookups.accountPickList(); // name order ignoring case
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0].name, "bank");
    EXPECT_EQ(picks[1].name, "Cash");
    const auto subs = lookups.subAccountPickList(2);
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0].code, "E");

    EXPECT_TRUE(lookups.referenced("Tax", "TaxGLAccountID", 2));
    EXPECT_FALSE(lookups.referenced("Tax", "TaxGLAccountID", 1));
    EXPECT_FALSE(lookups.referenced("Bank", "BankGLAccountID", 1));
}

TEST_P(LookUpsTest, RereadShowsNewRowsAndACompanyChangeDropsEveryTable)
{
    WindowRegistry windows;
    LookUps lookups(company);
    lookups.attach(windows);
    // This query must come before the insert: it loads the table without account 3. Otherwise the
    // next query would be the first read and would find the new row at once.
    EXPECT_EQ(lookups.accountName(3), "");
    company.database->insert(
        make(u"GLAccnt",
             {{"GLAccountID", 3}, {"GLAccount", "3000"}, {"AccountName", "Capital"}, {"AccountType", 5}}));
    EXPECT_EQ(lookups.accountName(3), ""); // cached until re-read
    lookups.reread("GLAccnt");
    EXPECT_EQ(lookups.accountName(3), "Capital");

    ASSERT_NE(windows.find("dmLookUps"), nullptr);
    windows.closeCompanyWindows();
    EXPECT_FALSE(lookups.isOpen("GLAccnt"));
    EXPECT_EQ(windows.find("dmLookUps"), nullptr);

    // Another company in the same context: nothing of the first one shows.
    QTemporaryDir other;
    // The first database stays alive beside the second, so the two objects cannot have the same
    // address.
    std::unique_ptr<Database> first = std::move(company.database);
    company.database = Database::createFolder(other.filePath("Other"));
    EXPECT_EQ(lookups.accountName(1), "");
    // One lookup was enough to register the cache again after the close; attach was not called a
    // second time.
    EXPECT_NE(windows.find("dmLookUps"), nullptr);
    // The assignment destroys the second database while its temporary folder still exists.
    company.database = std::move(first);
    EXPECT_EQ(lookups.accountName(1), "Cash"); // a different database object is read afresh
}

KOR_ON_BOTH_BACKENDS(LookUpsTest);

// The program keeps one cache for its whole run in the session's context:
// after a company switch it answers for the company now open.
TEST(SharedLookUps, AnswerForTheCompanyOpenAfterASwitch)
{
    QTemporaryDir tmp;
    ScriptedPrompts prompts;
    WindowRegistry windows;
    CompanySession session(prompts, windows);
    LookUps lookups(session.context());
    lookups.attach(windows);
    // The context holds a plain pointer to this local object and does not own it.
    session.context().lookups = &lookups;

    // Both companies use the same IDs with different names, so a stale row would show up as the
    // wrong name and not as a missing one. The local database is closed when the lambda returns,
    // before the session opens that folder.
    const auto makeCompany = [&](const QString &name, const QString &accountName) {
        std::unique_ptr<Database> db = Database::createFolder(tmp.filePath(name));
        db->insert(CompanyFixture::make(
            u"GLAccnt",
            {{"GLAccountID", 1}, {"GLAccount", "1000"}, {"AccountName", accountName}, {"AccountType", 1}}));
        db->insert(CompanyFixture::make(
            u"GLAcSub1", {{"SubAccountID", 1}, {"SubAccount", "E"}, {"SubAccountName", name}}));
    };
    makeCompany("Acme", "Cash at Acme");
    makeCompany("Beta", "Cash at Beta");

    ASSERT_TRUE(session.OpenCompany("Acme", tmp.filePath("Acme")));
    // These two reads fill the cache from Acme; without them the switch would have no old rows to
    // drop.
    EXPECT_EQ(session.context().lookups->accountName(1), "Cash at Acme");
    EXPECT_EQ(session.context().lookups->subAccountName(1, 1), "Acme");

    ASSERT_TRUE(session.OpenCompany("Beta", tmp.filePath("Beta")));
    EXPECT_EQ(session.context().lookups, &lookups); // the same cache, not a new one
    EXPECT_EQ(lookups.accountName(1), "Cash at Beta");
    EXPECT_EQ(lookups.subAccountName(1, 1), "Beta");
    // One entry shows that Beta's list replaced Acme's instead of being added to it.
    EXPECT_EQ(lookups.accountPickList().size(), 1u);

    session.CloseCompany();
    EXPECT_FALSE(lookups.isOpen("GLAccnt"));
    EXPECT_EQ(prompts.unexpected, 0);
}

} // namespace
} // namespace kor::test
