// The bulk path posting writes history through: values arrive exactly as
// the ordinary store writes them, the engine's checks still refuse bad rows
// with the usual errors, and an abandoned insert rolls back cleanly.
#include "CompanyFixture.h"

namespace kor::test {
namespace {

using BulkInsertTest = CompanyFixture;

// GLHist values in layout order without the autoinc GLHistID.
std::vector<QVariant> historyRow(const Database &db, int account, const QVariant &description, qint64 amount,
                                 const QVariant &jvId = {})
{
    // The order is the layout's own, because the loop below pairs values with fields purely by
    // position. It does not check the array's bounds, so a field added to GLHist needs a value at
    // the matching place here. The empty braces are null values.
    const QVariant values[] = {account,
                               {},
                               7,
                               {},
                               2004,
                               3,
                               QStringLiteral("GL"),
                               QStringLiteral("JV"),
                               1001,
                               QDate(2004, 3, 15),
                               amount,
                               description,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0,
                               jvId,
                               false,
                               true};
    std::vector<QVariant> row;
    size_t i = 0;
    // An AutoInc field is skipped without advancing i, so the fields after it still meet their own
    // values. toStorage turns each value into the form the backend in use stores.
    for (const FieldDef &f : Database::layout(u"GLHist").fields)
        if (f.type != FieldType::AutoInc) row.push_back(db.dialect().toStorage(f, values[i++]));
    return row;
}

TEST_P(BulkInsertTest, RowsReadBackAsWrittenWhateverTheirText)
{
    // Tab, newline, carriage return and backslash mean something to COPY.
    const QString awkward = QStringLiteral("a\tb\nc\rd\\e \u00e9\u20ac");
    {
        // bulk is declared after tx and is therefore destroyed before it at the end of this scope,
        // on the normal path and on an exception alike.
        Database::Transaction tx(*db);
        auto bulk = db->bulkInsert(QStringLiteral("GLHist"));
        bulk->add(historyRow(*db, 5, awkward, -1234567, 42));
        // This row leaves out both the description and the JVID, and its amount is far beyond 32
        // bits, so nulls and wide integers are covered too.
        bulk->add(historyRow(*db, 6, QVariant(), 9'000'000'000'000LL));
        bulk->finish();
        tx.commit();
    }
    // No index is named, yet the checks take rows[0] to be the row added first. The GLHistID
    // comparison at the end confirms that order.
    const std::vector<Record> rows = db->select(Selection{.table = QStringLiteral("GLHist")});
    ASSERT_EQ(rows.size(), 2u);
    const Record &a = rows[0], &b = rows[1];
    EXPECT_EQ(a.integer(u"GLAccountID"), 5);
    EXPECT_TRUE(a.isNull(u"SubAccount1ID"));
    EXPECT_EQ(a.integer(u"SubAccount2ID"), 7);
    EXPECT_EQ(a.text(u"TransDescription"), awkward);
    EXPECT_EQ(a.date(u"TransDate"), QDate(2004, 3, 15));
    EXPECT_EQ(a.value(u"Amount").toLongLong(), -1234567);
    EXPECT_EQ(a.integer(u"JVID"), 42);
    EXPECT_FALSE(a.boolean(u"Reconciled"));
    EXPECT_TRUE(a.boolean(u"Reconciling"));
    EXPECT_TRUE(b.isNull(u"TransDescription"));
    EXPECT_TRUE(b.isNull(u"JVID"));
    EXPECT_EQ(b.value(u"Amount").toLongLong(), 9'000'000'000'000LL);
    // The rows were added without a GLHistID, so the engine must have assigned these itself,
    // rising in the order of the add calls.
    EXPECT_GT(b.integer(u"GLHistID"), a.integer(u"GLHistID"));
}

TEST_P(BulkInsertTest, AMissingRequiredValueFailsAndTheTransactionRollsBack)
{
    // The refusal may come from add or from finish, since both stand inside the try. Unwinding
    // destroys bulk and then tx before the handler runs, so the count after it sees the table as
    // the rollback left it.
    try {
        Database::Transaction tx(*db);
        auto bulk = db->bulkInsert(QStringLiteral("GLHist"));
        bulk->add(historyRow(*db, 5, QStringLiteral("kept?"), 100));
        bulk->add(historyRow(*db, 5, QVariant(), 100));
        std::vector<QVariant> bad = historyRow(*db, 5, QVariant(), 100);
        // historyRow drops the autoinc field, which makes GLAccountID element 0 of the row.
        bad[0] = QVariant(); // GLAccountID is required
        bulk->add(bad);
        bulk->finish();
        tx.commit();
        FAIL() << "stored a record without its account";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbErrorKind::RequiredField) << e.message().toStdString();
    }
    // Two valid rows went in ahead of the bad one; a count of 0 means they are gone as well.
    EXPECT_EQ(db->recordCount(u"GLHist"), 0);
    db->insert(make(u"GLAccnt", {{"GLAccountID", 1},
                                 {"GLAccount", "1000"},
                                 {"AccountName", "Cash"},
                                 {"AccountType", 1}})); // the connection is usable again
}

TEST_P(BulkInsertTest, AnAbandonedInsertLeavesNothing)
{
    {
        Database::Transaction tx(*db);
        auto bulk = db->bulkInsert(QStringLiteral("GLHist"));
        for (int i = 0; i < 10; ++i)
            bulk->add(historyRow(*db, i + 1, QStringLiteral("abandoned"), 100));
        // No finish(), no commit: an error elsewhere in the batch.
    }
    // Both objects were destroyed at the closing brace above. The counts must be 0, and the
    // connection must take ordinary queries again after a bulk insert that was never finished.
    EXPECT_EQ(db->recordCount(u"GLHist"), 0);
    EXPECT_EQ(db->recordCount(u"GLAccnt"), 0);
}

KOR_ON_BOTH_BACKENDS(BulkInsertTest);

} // namespace
} // namespace kor::test
