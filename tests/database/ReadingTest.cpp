// Reading in index order: empties first, descending indexes, ranges, keyset
// paging that sees every row once, locate and lookup.
#include "CompanyFixture.h"
#include "database/PageWindow.h"

#include <numeric>

namespace kor::test {
namespace {

using Reading = CompanyFixture;

// Flattens one field of the rows into text so that a whole ordering can be compared in a single
// check. A null shows as "-".
QStringList numbers(const std::vector<Record> &rows, QStringView field)
{
    QStringList out;
    for (const Record &r : rows)
        out << (r.isNull(field) ? QStringLiteral("-") : r.value(field).toString());
    return out;
}

// Without sub1 the field stays null, which is how the tests get empty keys. The period also serves
// as the month of TransDate, so it must lie within 1 to 12.
void addHistory(Database &db, int account, std::optional<int> sub1, int year, int period, int jv)
{
    Record r(Database::layout(u"GLHist"));
    r.setValue(u"GLAccountID", account);
    if (sub1) r.setValue(u"SubAccount1ID", *sub1);
    r.setValue(u"GLYear", year);
    r.setValue(u"GLPeriod", period);
    r.setValue(u"Source", QStringLiteral("GL"));
    r.setValue(u"JVNumber", jv);
    r.setValue(u"TransDate", QDate(year, period, 1));
    r.setValue(u"Amount", 100);
    db.insert(r);
}

// Leaving out the year stores a null in the leading field of the period indexes.
void addJV(Database &db, int id, std::optional<int> year, int period, int number)
{
    Record r(Database::layout(u"JV"));
    r.setValue(u"JVID", id);
    if (year) r.setValue(u"GLYear", *year);
    r.setValue(u"GLPeriod", period);
    r.setValue(u"JVNumber", number);
    db.insert(r);
}

TEST_P(Reading, IndexOrdersPutEmptyFirstAndDescendingReverses)
{
    addJV(*db, 1, 2004, 3, 1003);
    addJV(*db, 2, 2005, 1, 1001);
    addJV(*db, 3, {}, 2, 1002);
    addJV(*db, 4, 2004, 12, 1004);

    // By year and period the order is 1002 (no year), 1003 (2004/3), 1004 (2004/12), 1001
    // (2005/1). PostgreSQL by default sorts nulls last when ascending and SQLite sorts them first;
    // a single expected list requires the same place on both.
    EXPECT_EQ(numbers(db->select({.table = "JV", .index = "PeriodJVNumber"}), u"JVNumber"),
              (QStringList{"1002", "1003", "1004", "1001"}));
    // Every field descending: newest period first, the empty year last.
    EXPECT_EQ(numbers(db->select({.table = "JV", .index = "PeriodJVNumberDESC"}), u"JVNumber"),
              (QStringList{"1001", "1004", "1003", "1002"}));
    // Reversing the descending index must give exactly the ascending order, with the empty year
    // back in front.
    EXPECT_EQ(
        numbers(db->select({.table = "JV", .index = "PeriodJVNumberDESC", .reverse = true}), u"JVNumber"),
        (QStringList{"1002", "1003", "1004", "1001"}));
    // A key range over the leading field.
    EXPECT_EQ(numbers(db->select(
                          {.table = "JV", .index = "PeriodJVNumber", .rangeFrom = {2004}, .rangeTo = {2004}}),
                      u"JVNumber"),
              (QStringList{"1003", "1004"}));
}

TEST_P(Reading, CaseInsensitiveIndexOrdersIgnoringCase)
{
    // Plain byte order would put both capitals first: Alpha, Delta, beta, gamma. The expected list
    // interleaves the cases, so it can only come from a comparison that ignores case.
    const QStringList names{"beta", "Alpha", "gamma", "Delta"};
    int id = 0;
    for (const QString &n : names)
        db->insert(make(u"GLAccnt", {{"GLAccountID", ++id},
                                     {"GLAccount", QString::number(id)},
                                     {"AccountName", n},
                                     {"AccountType", 1}}));
    EXPECT_EQ(numbers(db->select({.table = "GLAccnt", .index = "AccountName1"}), u"AccountName"),
              (QStringList{"Alpha", "beta", "Delta", "gamma"}));
    // Account numbers are text: 1000 sorts before 200.
    db->insert(make(u"GLAccnt",
                    {{"GLAccountID", 10}, {"GLAccount", "200"}, {"AccountName", "x"}, {"AccountType", 1}}));
    db->insert(make(u"GLAccnt",
                    {{"GLAccountID", 11}, {"GLAccount", "1000"}, {"AccountName", "y"}, {"AccountType", 1}}));
    // Accounts "1" to "4" from above are in this list as well, so only the relative position of
    // the two new numbers is checked.
    const QStringList byNumber =
        numbers(db->select({.table = "GLAccnt", .index = "GLAccount"}), u"GLAccount");
    EXPECT_LT(byNumber.indexOf("1000"), byNumber.indexOf("200"));
}

TEST_P(Reading, KeysetPagingSeesEveryRowOnceInOrder)
{
    // Many equal keys: the primary key breaks the ties.
    Database::Transaction tx(*db);
    // Every fifth row, 28 of the 137, has no first sub-account; the others alternate between 0 and
    // 1. The small moduli make key values repeat across many rows, so page boundaries fall among
    // equal keys.
    for (int i = 0; i < 137; ++i)
        addHistory(*db, 1 + i % 3, i % 5 == 0 ? std::optional<int>() : i % 2, 2004 + i % 2, 1 + i % 12,
                   1000 + i % 7);
    tx.commit();
    // Empty sub-accounts make pages after such a row read range by range;
    // a filter's parameter then appears once per range.
    for (const char *index : {"GLAccountIDPeriodSourceJV", "PeriodDateJVDESC", "SubAccount1ID", ""}) {
        // The empty name stands for a selection without an index, which has to page just as
        // reliably as the named ones.
        for (bool reverse : {false, true}) {
            for (bool filtered : {false, true}) {
                SCOPED_TRACE(std::string(index) + (reverse ? " reversed" : "") +
                             (filtered ? " filtered" : ""));
                Selection all{.table = "GLHist", .index = index, .reverse = reverse};
                if (filtered) {
                    all.filter = QStringLiteral("GLPeriod <> :skipped");
                    all.filterParams = {{QStringLiteral("skipped"), 3}};
                }
                // The same selection read in one go is the reference for the paged walk. At 10
                // rows to a page, 137 rows take 14 pages and the 125 filtered ones take 13.
                const QStringList expected = numbers(db->select(all), u"GLHistID");
                QStringList paged;
                db->forEach(
                    all,
                    [&](const Record &r) {
                        paged << r.value(u"GLHistID").toString();
                        return true;
                    },
                    10);
                EXPECT_EQ(paged, expected);
                // Period 3 occurs where i % 12 is 2, that is for i = 2, 14, ... 134: twelve rows,
                // which the filter leaves out.
                EXPECT_EQ(paged.size(), filtered ? 137 - 12 : 137);
                // A row repeated in both lists would pass the comparison with expected; the set
                // exposes it.
                EXPECT_EQ(QSet<QString>(paged.begin(), paged.end()).size(), paged.size());
            }
        }
    }
}

// A window of pages holds only the pages used last and a bounded number of
// keys, yet every row is found at its position: pages dropped on the way
// down are read again from the nearest key kept before them, also after
// rows whose keys are empty.
TEST_P(Reading, APageWindowHoldsFewPagesAndReadsDroppedOnesAgain)
{
    Database::Transaction tx(*db);
    for (int i = 0; i < 53; ++i)
        addHistory(*db, 1 + i % 3, i % 5 == 0 ? std::optional<int>() : i % 2, 2004 + i % 2, 1 + i % 12,
                   1000 + i % 7);
    tx.commit();
    for (const char *index : {"PeriodDateJVDESC", "SubAccount1ID"})
        for (int keysKept : {256, 3}) {
            // With 256 keys allowed for 53 rows the limit on keys is never a constraint, while 3
            // forces the window to discard keys and find its way back from an earlier one.
            SCOPED_TRACE(QStringLiteral("%1, %2 keys").arg(index).arg(keysKept).toStdString());
            const Selection all{.table = "GLHist", .index = index};
            const QStringList expected = numbers(db->select(all), u"GLHistID");
            PageWindow window(*db, 5, 2, keysKept);
            window.reset(all);
            // The limits are checked after each fetch and not just at the end, so a window that
            // grows too large in between is caught.
            while (window.fetchMore() > 0) {
                EXPECT_LE(window.pagesHeld(), 2);
                EXPECT_LE(window.keysHeld(), keysKept);
            }
            ASSERT_TRUE(window.atEnd());
            ASSERT_EQ(window.count(), 53);
            // Visits rows in the given order but files each ID under its row position, so any
            // visiting order that covers all rows can be compared with expected. A missing row is
            // reported and leaves an empty entry.
            auto rowsFrom = [&](std::vector<int> order) {
                QStringList ids(53);
                for (int row : order) {
                    const Record *r = window.at(row);
                    EXPECT_TRUE(r) << row;
                    if (r) ids[row] = r->value(u"GLHistID").toString();
                }
                return ids;
            };
            std::vector<int> up(53);
            // Counting through the reverse iterators puts 0 in the last element and 52 in the
            // first.
            std::iota(up.rbegin(), up.rend(), 0); // from the end back to the top
            EXPECT_EQ(rowsFrom(up), expected);
            std::vector<int> jumps;
            // 53 is prime, so multiples of 17 reach each position exactly once before repeating:
            // 0, 17, 34, 51, 15 and so on.
            for (int i = 0; i < 53; ++i)
                jumps.push_back((i * 17) % 53); // every row, pages in no order
            EXPECT_EQ(rowsFrom(jumps), expected);
            EXPECT_LE(window.pagesHeld(), 2);
            // 53 is one past the last row; asking for it yields a null pointer and not an error.
            EXPECT_EQ(window.at(53), nullptr);
        }
}

TEST_P(Reading, LocateMatchesExactlyOrIgnoringCaseAndEmptyMatchesEmpty)
{
    db->insert(make(u"Vendor", {{"VendorID", 1}, {"VendorNo", "A1"}, {"VendorName", "East"}}));
    db->insert(make(u"Vendor", {{"VendorID", 2}, {"VendorNo", "a1"}, {"VendorName", "West"}}));
    // VendorName is left unset here, so this is the row that the searches for an empty name must
    // find.
    db->insert(make(u"Vendor", {{"VendorID", 3}, {"VendorNo", "B"}}));

    EXPECT_EQ(db->locate(u"Vendor", {"VendorNo"}, {"a1"})->integer(u"VendorID"), 2);
    EXPECT_EQ(db->locate(u"Vendor", {"VendorName"}, {"WEST"}, Match::IgnoreCase)->integer(u"VendorID"), 2);
    EXPECT_FALSE(db->locate(u"Vendor", {"VendorName"}, {"WEST"}));
    // In SQL a comparison with null is never true, so a plain equality would find nothing here.
    // The next check expects an empty string to match the null field as well.
    EXPECT_EQ(db->locate(u"Vendor", {"VendorName"}, {QVariant()})->integer(u"VendorID"), 3);
    EXPECT_EQ(db->locate(u"Vendor", {"VendorNo", "VendorName"}, {"B", ""})->integer(u"VendorID"), 3);
    EXPECT_EQ(db->lookup(u"Vendor", {"VendorID"}, {1}, u"VendorName").toString(), QStringLiteral("East"));
    // A lookup that finds no record returns a null value and does not throw.
    EXPECT_TRUE(db->lookup(u"Vendor", {"VendorID"}, {99}, u"VendorName").isNull());
}

TEST_P(Reading, FiltersTakeBoundParametersOnly)
{
    // The quote in this name would end a string literal if the value were pasted into the
    // statement; as a bound parameter it is plain data.
    db->insert(
        make(u"GLAccnt",
             {{"GLAccountID", 1}, {"GLAccount", "1"}, {"AccountName", "O'Brien; DROP"}, {"AccountType", 4}}));
    db->insert(make(u"GLAccnt",
                    {{"GLAccountID", 2}, {"GLAccount", "2"}, {"AccountName", "Sales"}, {"AccountType", 3}}));
    // Each half of the condition matches a different record, the name the first and type 3 the
    // second, so two rows come back only if both parameters arrive.
    const auto rows = db->select({.table = "GLAccnt",
                                  .filter = "AccountName = :n OR AccountType = :t",
                                  .filterParams = {{"n", "O'Brien; DROP"}, {"t", 3}}});
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(db->recordCount(u"GLAccnt", QStringLiteral("AccountType = :t"), {{"t", 4}}), 1);
}

KOR_ON_BOTH_BACKENDS(Reading);

} // namespace
} // namespace kor::test
