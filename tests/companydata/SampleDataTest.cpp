/*
 * Loads the built-in sample company for a fixed date and region and checks the result on both
 * backends. One test pins record counts and the next free numbers, and another goes through the
 * records to see that JVs, invoices, stock and statement links agree with each other. The last two
 * vary the input: a date in January, which moves the sample months across a year end, and the
 * Canadian region, which changes names. The dates are passed in, so the results do not depend on
 * the day the tests run.
 */
#include "CompanyFixture.h"

#include "companydata/SampleData.h"

#include <map>

namespace kor::test {
namespace {

class SampleDataTest : public CompanyFixture
{
protected:
    qint64 count(const char *table) { return db->recordCount(QString::fromLatin1(table)); }
    // Gives an empty string when the account does not exist, so a missing ID shows up as a wrong
    // name.
    QString accountName(int id)
    {
        return db->lookup(u"GLAccnt", {"GLAccountID"}, {id}, u"AccountName").toString();
    }
};

TEST_P(SampleDataTest, LoadsEveryFixedCountAndNothingPosted)
{
    LoadSampleData(*db, SampleRegion::Generic, QDate(2024, 6, 15));
    // The keys are pointers, so the map sorts by address and not by name. That does no harm here
    // because it is only walked through, never searched.
    const std::map<const char *, qint64> expected = {
        {"GLAccnt", 72}, {"JV", 34},       {"GLBudget", 16}, {"FStmt", 2},    {"FStmtLin", 50},
        {"APInv", 12},   {"ARInv", 12},    {"Customer", 7},  {"Vendor", 10},  {"Item", 12},
        {"ItemType", 5}, {"Warehse", 2},   {"IReceipt", 2},  {"IAdjust", 3},  {"Bank", 3},
        {"Currency", 3}, {"Tax", 3},       {"CusType", 3},   {"VendType", 3}, {"Salesman", 3},
        {"CBalance", 7}, {"VBalance", 10}, {"Company", 1},   {"GLHist", 0},   {"GLActual", 0},
        {"Users", 0},    {"GLAcSub1", 0},  {"APCheq", 0},    {"ARPmt", 0},    {"Logo", 0}};
    for (const auto &[table, n] : expected)
        EXPECT_EQ(count(table), n) << table;
    // Account IDs have gaps at 6 and 25, so code that walks the chart cannot count on consecutive
    // IDs.
    EXPECT_EQ(db->recordCount(u"GLAccnt", "GLAccountID IN (6, 25)"), 0);
    EXPECT_EQ(db->recordCount(u"JV", "Posted = :t", {{"t", true}}), 0);

    const Record company = *db->first({.table = "Company"});
    EXPECT_EQ(company.text(u"CompanyName"), "Sample Data");
    EXPECT_EQ(company.integer(u"FiscalYear"), 2024);
    EXPECT_EQ(company.integer(u"BackupOnExit"), 2);
    EXPECT_EQ(company.text(u"ApplicationVersion"), "2008.5");
    const Record jvCtl = *db->first({.table = "JVCtl"});
    // JV IDs start at 0, so the 34 sample JVs take 0 to 33 and the next is 34. Their numbers run
    // from 1001 to 1034, which makes 1035 the next.
    EXPECT_EQ(jvCtl.integer(u"NextJVID"), 34);
    EXPECT_EQ(jvCtl.integer(u"NextJVNumber"), 1035);
    EXPECT_EQ(db->first({.table = "ItemCtl"})->integer(u"NextInvReceiptNo"), 1003);
    EXPECT_EQ(db->first({.table = "FStmtCtl"})->integer(u"NextStmtID"), 3);
    EXPECT_EQ(accountName(32), "Retained Earnings");
    // Exactly one account may carry the flag, the one checked by name above.
    EXPECT_EQ(db->recordCount(u"GLAccnt", "RetainedEarnings = :t", {{"t", true}}), 1);
    EXPECT_EQ(db->lookup(u"GLAccnt", {"GLAccount"}, {"1821"}, u"AccountType").toInt(), 2);
    EXPECT_EQ(db->lookup(u"GLAccnt", {"GLAccount"}, {"3111"}, u"AccountType").toInt(), 4);
}

TEST_P(SampleDataTest, BooksAreConsistent)
{
    LoadSampleData(*db, SampleRegion::Generic, QDate(2024, 6, 15));
    // Every JV balances, its amount is its debits, and its accounts exist.
    for (const Record &jv : db->select({.table = "JV"})) {
        // Amounts are summed as whole units in 64-bit integers, so the balance can be compared
        // exactly with 0.
        qint64 sum = 0, debits = 0;
        for (const Record &line : db->select(
                 {.table = "JVDet", .filter = "JVID = :id", .filterParams = {{"id", jv.value(u"JVID")}}})) {
            sum += *line.units(u"GLAmount");
            // Debits are the positive lines. Lines of 100, -60 and -40 sum to 0 and give debits of
            // 100, which must be the JVAmount.
            debits += std::max<qint64>(0, *line.units(u"GLAmount"));
            EXPECT_TRUE(db->findByKey(u"GLAccnt", {line.value(u"GLAccountID")}))
                << jv.integer(u"JVNumber").value();
        }
        EXPECT_EQ(sum, 0) << "JV " << jv.integer(u"JVNumber").value();
        EXPECT_EQ(jv.units(u"JVAmount"), debits);
        const QString source = jv.text(u"Source");
        // JVs from any source other than AR and AP are checked only for balance, amount and
        // accounts.
        if (source == "AR") {
            const auto inv = db->findByKey(u"ARInv", {jv.value(u"ARInvoiceID")});
            // ASSERT, because inv is dereferenced in the lines that follow.
            ASSERT_TRUE(inv);
            EXPECT_EQ(inv->value(u"CustomerID"), jv.value(u"CustomerID"));
            EXPECT_EQ(jv.text(u"TransDescription"), "AR Invoice " + inv->text(u"InvoiceNo"));
            qint64 lines = 0;
            for (const Record &d : db->select({.table = "ARInvDet",
                                   .filter = "ARInvoiceID = :id",
                                   .filterParams = {{"id", inv->value(u"ARInvoiceID")}}})) {
                EXPECT_TRUE(db->findByKey(u"Item", {d.value(u"ItemID")}));
                // The cast drops any fraction, so a quantity of 2.5 would count as 2. Sample
                // invoice lines therefore need whole quantities.
                lines += qint64(d.value(u"Quantity").toDouble()) * *d.units(u"UnitPrice");
            }
            // Without a taxable amount the lines must add up to the whole invoice. With one, the
            // invoice also contains tax, so lines of 10000 on an invoice of 10700 are compared
            // with the taxable 10000.
            EXPECT_EQ(lines, *inv->units(u"TaxableAmount1") == 0 ? *inv->units(u"InvoiceAmount")
                                                                 : *inv->units(u"TaxableAmount1"));
        } else if (source == "AP") {
            const auto inv = db->findByKey(u"APInv", {jv.value(u"APInvoiceID")});
            ASSERT_TRUE(inv);
            EXPECT_EQ(inv->value(u"VendorID"), jv.value(u"VendorID"));
            const auto rows = db->query("SELECT sum(GLAmount) AS s FROM APInvDet WHERE APInvoiceID = :id",
                                        {{"id", inv->value(u"APInvoiceID")}});
            // A sum without GROUP BY returns one row even when nothing matches, so front() is
            // valid; a missing distribution then reads as 0.
            EXPECT_EQ(rows.front().value("s").toLongLong(), *inv->units(u"InvoiceAmount"));
        }
    }
    // Stock on hand is the sum of the inventory history.
    for (const Record &b : db->select({.table = "IBalance"})) {
        const auto rows =
            db->query("SELECT sum(Quantity) AS q FROM IHist WHERE ItemID = :i AND WarehouseID = :w",
                      {{"i", b.value(u"ItemID")}, {"w", b.value(u"WarehouseID")}});
        EXPECT_DOUBLE_EQ(rows.front().value("q").toDouble(), b.value(u"QtyOnHand").toDouble());
        // The history must also never leave a warehouse with less than nothing.
        EXPECT_GE(b.value(u"QtyOnHand").toDouble(), 0);
    }
    // Statement links name existing lines.
    for (const Record &to : db->select({.table = "FStmtLTo"}))
        EXPECT_TRUE(db->findByKey(u"FStmtLin", {to.value(u"StmtID"), to.value(u"TotalLineSeq")}));
    EXPECT_EQ(db->recordCount(u"JV", "AutoReverse = :t", {{"t", true}}), 2);
}

TEST_P(SampleDataTest, JanuaryLoadReachesBackIntoThePreviousYear)
{
    LoadSampleData(*db, SampleRegion::Generic, QDate(2025, 1, 10));
    // Loaded in January 2025, the fiscal year is still 2024, because the oldest JVs date from
    // November.
    EXPECT_EQ(db->first({.table = "Company"})->integer(u"FiscalYear"), 2024);
    const Record first = *db->findByKey(u"JV", {0});
    EXPECT_EQ(first.date(u"TransDate"), QDate(2024, 11, 30));
    EXPECT_EQ(first.integer(u"GLPeriod"), 11);
    EXPECT_EQ(db->findByKey(u"JV", {21})->date(u"TransDate"), QDate(2024, 12, 31)); // JV 1022
    // The last JV already belongs to the new year, so the sample spans the year end.
    EXPECT_EQ(db->findByKey(u"JV", {33})->integer(u"GLYear"), 2025);
    // All 16 budget records are filed under 2025, although the company's fiscal year is 2024.
    EXPECT_EQ(db->recordCount(u"GLBudget", "GLYear = 2025"), 16);
}

TEST_P(SampleDataTest, CanadianVariantRenamesCurrenciesAndTaxesOnly)
{
    LoadSampleData(*db, SampleRegion::Canada, QDate(2024, 6, 15));
    EXPECT_EQ(db->first({.table = "Company"})->text(u"CompanyName"), "Sample Data (Canadian)");
    // The accounts keep their IDs in this variant, so the names can be looked up by fixed numbers.
    EXPECT_EQ(accountName(1), "Bank - Canadian");
    EXPECT_EQ(accountName(3), "Bank - Pounds Sterling");
    EXPECT_EQ(accountName(7), "Accounts Receivable - USD");
    EXPECT_EQ(accountName(13), "GST Receivable");
    EXPECT_EQ(accountName(20), "PST Payable");
    EXPECT_EQ(db->lookup(u"Currency", {"CurrencyID"}, {3}, u"CurrencyName").toString(), "British Pounds");
    EXPECT_EQ(db->lookup(u"Tax", {"TaxID"}, {3}, u"TaxName").toString(), "HST");
    // Compares the first 23 characters only, enough to reach past the currency code.
    EXPECT_EQ(db->findByKey(u"JV", {18})->text(u"TransDescription").left(23), "To reconcile CAD bank t");
}

KOR_ON_BOTH_BACKENDS(SampleDataTest);

} // namespace
} // namespace kor::test
