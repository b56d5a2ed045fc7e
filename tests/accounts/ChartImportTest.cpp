// Importing a chart from CSV: columns in any order, captions or codes for
// the type, and a file with any refused row stores nothing.
#include "CompanyFixture.h"

#include "accounts/ChartImport.h"

namespace kor::test {
namespace {

using Import = CompanyFixture;

TEST_P(Import, StoresEveryRowWithIdsInFileOrder)
{
    const auto r = importChart(*db, ChartLevel{0},
                               "AccountType,GLAccount,AccountName,RetainedEarnings,Notes\n"
                               "Asset,1000,Cash,,\n"
                               "5,3100,Retained earnings,yes,\"Closing, \"\"yearly\"\"\"\n");
    ASSERT_TRUE(r.fileError.isEmpty()) << r.fileError.toStdString();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(r.refused.empty()) << r.refused.front().message.toStdString();
    EXPECT_EQ(r.stored, 2);
    const Record re = *db->locate(u"GLAccnt", {"GLAccount"}, {"3100"});
    EXPECT_EQ(re.integer(u"GLAccountID"), 2);
    EXPECT_TRUE(re.boolean(u"RetainedEarnings"));
    EXPECT_EQ(re.text(u"Notes"), QStringLiteral("Closing, \"yearly\""));
}

TEST_P(Import, AnyRefusedRowStoresNothingAndEveryRefusalIsListed)
{
    const auto r = importChart(*db, ChartLevel{0},
                               "GLAccount,AccountName,AccountType\n"
                               "1000,Cash,1\n"
                               "1001,CASH,1\n"
                               ",Nameless,1\n"
                               "2000,Payables,Debts\n");
    ASSERT_EQ(r.refused.size(), 3u);
    EXPECT_EQ(r.refused[0].line, 3);
    EXPECT_EQ(r.refused[0].message, QStringLiteral("Account no. and Name must be unique"));
    EXPECT_EQ(r.refused[1].message, QStringLiteral("Field 'Account no.' must have a value"));
    EXPECT_EQ(r.refused[2].line, 5);
    EXPECT_EQ(db->recordCount(u"GLAccnt"), 0);

    // An unknown column is an error of the whole file, even though the row below it would be
    // valid.
    const auto sub = importChart(*db, ChartLevel{1}, "SubAccount,SubAccountName,Extra\nE,East,1\n");
    EXPECT_TRUE(sub.fileError.contains(QLatin1String("unknown column 'Extra'")));
}

// Input that would be cut or misread is refused with its line; only a name
// may be cut, and then with a warning for its row.
TEST_P(Import, CodesMustFitNamesAreCutWithAWarning)
{
    const struct
    {
        const char *name;
        int level;
        const char *csv;
        int line;            // 0: a file error
        const char *message; // the start of the (only) refusal or file error
    } refused[] = {
        {"account code too long", 0, "GLAccount,AccountName,AccountType\n12345678901,Cash,1\n", 2,
         "Field 'GLAccount' is longer than 10 characters"},
        {"sub-account code too long", 2, "SubAccount,SubAccountName\nEAST01,East\n", 2,
         "Field 'SubAccount' is longer than 5 characters"},
        {"NUL in a code", 0, "GLAccount,AccountName,AccountType\n\"10\x01\",Cash,1\n", 2,
         "Field 'GLAccount' holds a control character"},
        {"line break in a name", 1, "SubAccount,SubAccountName\nE,\"Ea\nst\"\n", 2,
         "Field 'SubAccountName' holds a control character"},
        {"extra field", 0, "GLAccount,AccountName,AccountType\n1000,Cash,1,x\n", 2,
         "the line has 4 fields but the header names 3"},
        {"column named twice", 0, "GLAccount,AccountName,AccountType,glaccount\n", 0,
         "line 1: the column 'GLAccount' is named twice"},
    };
    for (const auto &c : refused) {
        // Names the failing case in the output, since all of them share the checks below.
        SCOPED_TRACE(c.name);
        const auto r = importChart(*db, ChartLevel{c.level}, QString::fromLatin1(c.csv));
        if (c.line == 0) {
            EXPECT_TRUE(r.fileError.startsWith(QLatin1String(c.message))) << r.fileError.toStdString();
        } else {
            ASSERT_EQ(r.refused.size(), 1u);
            EXPECT_EQ(r.refused[0].line, c.line);
            EXPECT_TRUE(r.refused[0].message.startsWith(QLatin1String(c.message)))
                << r.refused[0].message.toStdString();
        }
        EXPECT_EQ(r.stored, 0);
    }
    // The cases use levels 0, 1 and 2, so all three tables must still be empty.
    EXPECT_EQ(db->recordCount(u"GLAccnt") + db->recordCount(u"GLAcSub1") + db->recordCount(u"GLAcSub2"), 0);

    const auto cut = importChart(*db, ChartLevel{1}, "SubAccount,SubAccountName\nE,Eastern Region\nW,West\n");
    ASSERT_TRUE(cut.refused.empty()) << cut.refused.front().message.toStdString();
    EXPECT_EQ(cut.stored, 2);
    ASSERT_EQ(cut.warnings.size(), 1u);
    EXPECT_EQ(cut.warnings[0].line, 2);
    // "Eastern Region" has 14 characters and is cut to its first 12. "West" fits, so one warning
    // is expected for the two rows stored.
    EXPECT_EQ(db->locate(u"GLAcSub1", {"SubAccount"}, {"E"})->text(u"SubAccountName"), "Eastern Regi");
}

KOR_ON_BOTH_BACKENDS(Import);

} // namespace
} // namespace kor::test
