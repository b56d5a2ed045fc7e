// Importing a chart from CSV: columns in any order, captions or codes for
// the type, and a file with any refused row stores nothing.
#include "CompanyFixture.h"

#include "accounts/ChartImport.h"

namespace kor::test {
namespace {

using Import = CompanyFixture;

TEST_P(Import, StoresEveryRowWithIdsInFileOrder)
{
    const auto r = ImportChart(*db, ChartLevel{0},
                               "AccountType,GLAccount,AccountName,RetainedEarnings,Notes\n"
                               "Asset,1000,Cash,,\n"
                               "5,3100,Retained earnings,yes,\"Closing, \"\"yearly\"\"\"\n");
    ASSERT_TRUE(r.fileError.isEmpty()) << r.fileError.toStdString();
    ASSERT_TRUE(r.refused.empty()) << r.refused.front().message.toStdString();
    EXPECT_EQ(r.stored, 2);
    const Record re = *db->locate(u"GLAccnt", {"GLAccount"}, {"3100"});
    EXPECT_EQ(re.integer(u"GLAccountID"), 2);
    EXPECT_TRUE(re.boolean(u"RetainedEarnings"));
    EXPECT_EQ(re.text(u"Notes"), QStringLiteral("Closing, \"yearly\""));
}

TEST_P(Import, AnyRefusedRowStoresNothingAndEveryRefusalIsListed)
{
    const auto r = ImportChart(*db, ChartLevel{0},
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

    const auto sub = ImportChart(*db, ChartLevel{1}, "SubAccount,SubAccountName,Extra\nE,East,1\n");
    EXPECT_TRUE(sub.fileError.contains(QLatin1String("unknown column 'Extra'")));
}

KOR_ON_BOTH_BACKENDS(Import);

} // namespace
} // namespace kor::test
