// Statement storage and validation on both engines: StmtID numbering, the
// deletion cascade as one transaction, and validation's three lists.
#include "StatementFixture.h"

#include "statements/StatementValidation.h"

namespace kor::test {
namespace {

// Stores whole statements and checks the rows and lists that come of them. Deletion is tried
// twice, once with the header free and once with a second connection holding it, counting rows per
// StmtID so that a neighbouring statement is seen to stay. Validation runs over one chart with
// changing ranges and column formats, and its lists are compared as short texts.
class StatementStorage : public StatementFixture
{
protected:
    StatementDefinition twoLines(const QString &title, const QString &format = ColumnFormats::NetSimple)
    {
        StatementDefinition def;
        def.title = title;
        def.format = format;
        def.lines = {{1, 1, "Sales", LineTypes::DetailRevenue}, {2, 2, "Total", LineTypes::Total}};
        // One range and one link give the statement rows in all four tables. Without them the
        // checks that a kept statement still has rows would fail.
        def.ranges = {{1, {"4000", "4999"}}};
        def.links = {{1, 2}};
        return def;
    }
    qint64 rows(const char *table, int stmtId)
    {
        return db->recordCount(QString::fromLatin1(table), QStringLiteral("StmtID = :id"),
                               {{QStringLiteral("id"), stmtId}});
    }
};

TEST_P(StatementStorage, FreshCompanyNumbersStatementsFromZero)
{
    StatementStore store(*db);
    EXPECT_EQ(store.allocateStmtID(), 0);
    EXPECT_EQ(store.allocateStmtID(), 1);
    // An allocated number is used up even if nothing is stored under it: 0 and 1 are gone, so this
    // statement gets 2.
    EXPECT_EQ(store.create(twoLines("B")), 2);
    const auto list = store.list();
    // The two numbers that were only allocated do not appear in the list.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].lineCount, 2);
}

TEST_P(StatementStorage, DeletingRemovesEverythingOrNothing)
{
    const int keep = store(twoLines("Keep"));
    const int gone = store(twoLines("Gone"));
    StatementStore(*db).remove(gone, db->locks().newOwner());
    for (const char *table : {"FStmt", "FStmtLin", "FStmtLAc", "FStmtLTo"}) {
        EXPECT_EQ(rows(table, gone), 0) << table;
        EXPECT_GT(rows(table, keep), 0) << table;
    }

    // Someone editing the statement holds its header: the deletion is
    // refused and the statement stays whole.
    auto other = openAgain();
    const LockOwnerId editor = other->locks().newOwner();
    // The lock is taken through the second connection, on the header as that connection reads it,
    // and given back with the same record and owner.
    const Record head = *other->findByKey(u"FStmt", {keep});
    other->beginEdit(head, editor);
    EXPECT_THROW(StatementStore(*db).remove(keep, db->locks().newOwner()), DbError);
    other->endEdit(head, editor);
    for (const char *table : {"FStmt", "FStmtLin", "FStmtLAc", "FStmtLTo"})
        EXPECT_GT(rows(table, keep), 0) << table;
}

TEST_P(StatementStorage, ValidationListsByCoverageAndFamily)
{
    addAccount(1, "1000", "Bank", 1);
    addAccount(2, "4000", "Sales", 3);
    addAccount(3, "40000", "Export sales", 3);
    addAccount(4, "49999", "Other revenue", 3);
    addAccount(5, "5000", "Rent", 4);
    // Type 7 has no name, which the balance sheet check below shows as an empty one.
    addAccount(6, "9000", "Odd", 7);

    // Each call stores a new statement, so no ranges carry over from the one before. The first
    // number of a range is the seq of its line, 1 or 2, and the format decides the family that
    // validation applies.
    auto check = [&](const QString &format, std::vector<StatementRange> ranges) {
        StatementDefinition def;
        def.title = QStringLiteral("S");
        def.format = format;
        def.lines = {{1, 1, "A", LineTypes::Detail}, {2, 2, "B", LineTypes::Detail}};
        def.ranges = std::move(ranges);
        return validateStatement(*db, store(def));
    };
    auto numbers = [](const std::vector<ValidationEntry> &list) {
        QStringList out;
        for (const ValidationEntry &e : list)
            out << e.account + QLatin1Char(' ') + e.typeName;
        return out;
    };

    // Income statement: a balance-sheet account once is a discrepancy only;
    // 49999 lies outside 4000..4999; the asset that no range covers is not missing.
    StatementValidation v =
        check(ColumnFormats::NetSimple, {{1, {"4000", "4999"}}, {1, {"5000", ""}}, {2, {"9000", ""}}});
    EXPECT_EQ(v.caption, "Financial Statement Validation: " + v.title);
    // 40000 is not missing, because as text it sorts inside 4000..4999.
    EXPECT_EQ(numbers(v.missing), QStringList({"49999 Revenue"}));
    EXPECT_TRUE(v.moreThanOnce.empty());
    // 9000 is on a line of this income statement, yet its unknown type does not count as a
    // discrepancy.
    EXPECT_TRUE(v.typeDiscrepancy.empty());

    // Twice: in both lists. From > To still covers its From.
    v = check(ColumnFormats::NetCompareYear, {{1, {"1000", ""}},
                                              {2, {"1000", "0999"}},
                                              {1, {"4000", "4999"}},
                                              {2, {"49999", ""}},
                                              {2, {"5000", ""}}});
    EXPECT_TRUE(v.missing.empty()) << numbers(v.missing).join(u',').toStdString();
    // However many lines cover an account, it is listed once.
    EXPECT_EQ(numbers(v.moreThanOnce), QStringList({"1000 Asset"}));
    EXPECT_EQ(numbers(v.typeDiscrepancy), QStringList({"1000 Asset"}));

    // Balance sheet: every account counts, the unknown type with an empty name.
    v = check(ColumnFormats::BalanceSimple, {{1, {"1000", "49999"}}});
    // As text, 1000..49999 takes in Bank and the three revenue accounts but ends before 5000, so
    // Rent and Odd are left over.
    EXPECT_EQ(numbers(v.missing), QStringList({"5000 Expense", "9000 "}));
    EXPECT_FALSE(v.passed());

    // Moving To up to 9000 takes in those two as well, and with a single range no account is
    // covered twice.
    v = check(ColumnFormats::BalanceSimple, {{1, {"1000", "9000"}}});
    EXPECT_TRUE(v.passed());
}

KOR_ON_BOTH_BACKENDS(StatementStorage);

} // namespace
} // namespace kor::test
