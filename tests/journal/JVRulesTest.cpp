// The JV save rules: number allocation, period windows, balance; and the
// CSV import that applies them to a whole file at once.
#include "CompanyFixture.h"

#include "journal/JVImport.h"
#include "journal/JVPosting.h"
#include "journal/JVRules.h"
#include "journal/LedgerCheck.h"

namespace kor::test {
namespace {

// Tests the JV save rules from the bottom up: the header check on plain numbers, number allocation
// on a fresh database, then the CSV import that uses both. This helper takes debit and credit in
// raw units, with credits negative, so a balanced pair sums to zero. The import tests start from
// the same small company and chart, laid down by prepare, and most of them look at the tables
// afterwards, because a refused file must leave no JV and no used number behind.
JVCheckResult check(const PeriodRules &rules, int year, int period, qint64 debit, qint64 credit,
                    bool warningAccepted = false)
{
    return checkJVHeader(rules, year, period, Money::fromUnits(debit), Money::fromUnits(credit),
                         warningAccepted);
}

TEST(JVRules, HeaderChecksInOrder)
{
    // Fresh rules have no fiscal year, and that is refused before anything else is looked at.
    PeriodRules rules;
    EXPECT_EQ(check(rules, 2004, 1, 100, -100).message,
              "Current fiscal year is not yet defined...\rSee \"Your Company\"");
    rules.fiscalYear = 2004;
    // Periods are compared as year times 100 plus period, so 3/2004 is 200403. Outside the allowed
    // range a JV is refused; inside it but outside the narrower warning range the user is asked.
    rules.allowedFrom = 200401;
    rules.allowedTo = 200412;
    rules.warnFrom = 200403;
    rules.warnTo = 200406;
    // The cases pin the order of the checks as well as their results. Period 200312 is also below
    // the allowed range, yet the fiscal year message wins; 200501 is beyond both ranges, and the
    // refusal wins over the warning. A debit of 100 against -60 leaves 40 over. Zero against zero
    // does balance, so it needs a refusal of its own.
    struct Case
    {
        int year, period;
        qint64 debit, credit;
        JVCheck outcome;
        QString message;
    } cases[] = {
        {2003, 12, 100, -100, JVCheck::Refused,
         "GL Period is prior to current fiscal year \ras defined by \"Your Company\""},
        {2005, 1, 100, -100, JVCheck::Refused,
         "GL Period is not within allowed range \ras defined by \"Your Company\""},
        {2004, 2, 100, -100, JVCheck::Warning,
         "GL Period is not within expected range \ras defined by \"Your Company\"."},
        {2004, 4, 100, -60, JVCheck::Refused, "Debits and Credits are out of balance"},
        {2004, 4, 0, 0, JVCheck::Refused, "GL Amounts have not been entered"},
        {2004, 4, 100, -100, JVCheck::Ok, ""},
    };
    for (const Case &c : cases) {
        const JVCheckResult r = check(rules, c.year, c.period, c.debit, c.credit);
        EXPECT_EQ(r.outcome, c.outcome) << c.year << "/" << c.period;
        EXPECT_EQ(r.message, c.message);
    }
    // After the warning is accepted the remaining checks still run.
    EXPECT_EQ(check(rules, 2004, 2, 100, -60, true).message, "Debits and Credits are out of balance");
    rules.allowedTo = 0; // no end
    rules.warnTo = 0;
    // Zero as an upper end leaves the range open, so 200901 passes without even a warning,
    // although it lies well past the former ends.
    EXPECT_EQ(check(rules, 2009, 1, 5, -5).outcome, JVCheck::Ok);
}

// The reversal falls in the period after the JV. From 12/9999 that would be 1/10000, a five-digit
// year, while 11/9999 still reverses into 12/9999. Without the auto-reverse flag the last period
// is fine.
TEST(JVRules, AnAutoReverseJVMustReverseIntoAFourDigitYear)
{
    EXPECT_EQ(checkJVReversal(9999, 12, true).outcome, JVCheck::Refused);
    // The result also names the field at fault, so that a caller can put the user there.
    EXPECT_EQ(checkJVReversal(9999, 12, true).focus, "Period");
    EXPECT_EQ(checkJVReversal(9999, 11, true).outcome, JVCheck::Ok);
    EXPECT_EQ(checkJVReversal(9999, 12, false).outcome, JVCheck::Ok);
}

using JVNumbering = CompanyFixture;

TEST_P(JVNumbering, FreshTableThenWrapAboveTenMillion)
{
    // With no control row yet, allocation starts at JV id 0 and number 1001 and creates the row.
    // It stores the next values to hand out, 1 and 1002, not the last ones used.
    const JVNumbers first = allocateJVNumbers(*db);
    EXPECT_EQ(first.firstJvId, 0);
    EXPECT_EQ(first.jvNumbers, std::vector<int>{1001});
    const Record ctl = *db->first({.table = "JVCtl"});
    EXPECT_EQ(ctl.integer(u"NextJVID"), 1);
    EXPECT_EQ(ctl.integer(u"NextJVNumber"), 1002);

    db->execute("UPDATE JVCtl SET NextJVNumber = 9999999");
    // Number 10000000 is the last one, and the draw goes on at 1001 within the same call. The
    // counter is stored after the wrap, so the next call gets 1002.
    EXPECT_EQ(allocateJVNumbers(*db, 3).jvNumbers, (std::vector<int>{9999999, 10000000, 1001}));
    EXPECT_EQ(allocateJVNumbers(*db).jvNumbers, std::vector<int>{1002});
}

using JVImporting = CompanyFixture;

// Account number, name and type on each line. The ids are given in this order, so Cash is 1,
// Payables 2 and Sales 3.
const char *kChart = "1000,Cash,1\n2000,Payables,2\n4000,Sales,3\n";

void prepare(Database &db)
{
    // The W fields set the range in which a period is expected, here 1/2004 to 12/2004. No allowed
    // range is given, so a period in 2005 meets the expected-range message and not the stricter
    // one.
    db.insert(CompanyFixture::make(u"Company", {{"CompanyNo", 1},
                                                {"FiscalYear", 2004},
                                                {"WPeriodFromYYYY", 2004},
                                                {"WPeriodFromPP", 1},
                                                {"WPeriodToYYYY", 2004},
                                                {"WPeriodToPP", 12}}));
    int id = 0;
    for (const QString &line : QString::fromLatin1(kChart).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u',');
        db.insert(CompanyFixture::make(u"GLAccnt", {{"GLAccountID", ++id},
                                                    {"GLAccount", f[0]},
                                                    {"AccountName", f[1]},
                                                    {"AccountType", f[2].toInt()}}));
    }
    db.insert(CompanyFixture::make(u"GLAcSub1",
                                   {{"SubAccountID", 1}, {"SubAccount", "E"}, {"SubAccountName", "East"}}));
}

TEST_P(JVImporting, ImportsPostsAndBalances)
{
    prepare(*db);
    // Lines with the same key in the first column make up one JV, and the header fields need to
    // stand on its first line only. The second JV has its credit first, as the order of debit and
    // credit does not matter.
    const JVImportResult r = importJVs(*db,
                                       "JV,Period,Year,Date,Description,AutoReverse,GLAccount,Sub1,Amount\n"
                                       "a,3,2004,2004-03-05,\"  Sale, cash  \",0,1000,,123.45\n"
                                       "a,,,,,,4000,E,-123.45\n"
                                       "b,12,2004,2004-12-31,Accrual,1,4000,,-10\n"
                                       "b,,,,,,2000,,10\n",
                                       false);
    // The text after the assertion is evaluated only when it fails, so front is never called on an
    // empty list.
    ASSERT_TRUE(r.refused.empty()) << r.refused.front().message.toStdString();
    EXPECT_EQ(r.jvs, 2);
    EXPECT_EQ(r.lines, 4);
    // Ids start from 0 in a fresh database, so the first JV of the file is 0 and the second is 1.
    const Record a = *db->findByKey(u"JV", {0});
    EXPECT_EQ(a.integer(u"JVNumber"), 1001);
    // 123.45 in units of a ten-thousandth.
    EXPECT_EQ(a.units(u"JVAmount"), 1'234'500);
    EXPECT_EQ(a.text(u"TransDescription"), QStringLiteral("  Sale, cash  ")); // quoted: kept as written
    EXPECT_FALSE(a.boolean(u"Posted"));
    // The key is the JV id and the line within the JV, counted from 1. The code E in the file is
    // stored as the id of its sub-account.
    EXPECT_EQ(db->findByKey(u"JVDet", {0, 2})->integer(u"SubAccount1ID"), 1);
    EXPECT_TRUE(db->findByKey(u"JV", {1})->boolean(u"AutoReverse"));

    // Importing only stores the JVs. Posting them and checking the ledger shows that the imported
    // lines are complete enough for both.
    EXPECT_EQ(JVPosting(*db, db->locks().newOwner()).postAll(nullptr).posted, 2);
    EXPECT_TRUE(checkLedger(*db).isEmpty());
}

TEST_P(JVImporting, AnyRefusedJVStoresNothing)
{
    prepare(*db);
    const JVImportResult r = importJVs(*db,
                                       "JV,Period,Year,Date,Description,GLAccount,Amount\n"
                                       "a,3,2004,2004-03-05,Fine,1000,10\n"
                                       "a,,,,,4000,-10\n"
                                       "b,3,2004,2004-03-05,Short,1000,10\n"
                                       "b,,,,,4000,-6\n"
                                       "c,3,2003,2003-03-05,Old,1000,10\n"
                                       "c,,,,,9999,-10\n"
                                       "d,3,2005,2005-03-05,Later,1000,1\n"
                                       "d,,,,,4000,-1\n",
                                       false);
    ASSERT_EQ(r.refused.size(), 4u);
    EXPECT_EQ(r.refused[0].line, 4);
    EXPECT_EQ(r.refused[0].message, QStringLiteral("Debits and Credits are out of balance"));
    EXPECT_EQ(r.refused[1].line, 6);
    EXPECT_TRUE(r.refused[1].message.startsWith(QLatin1String("GL Period is prior")));
    EXPECT_EQ(r.refused[2].line, 7);
    EXPECT_TRUE(r.refused[2].message.startsWith(QLatin1String("GL Account not found")));
    EXPECT_EQ(r.refused[3].line, 8);
    // The window's line break is one space in the list.
    EXPECT_TRUE(r.refused[3].message.contains(QLatin1String("expected range as defined")));
    // JV a has no fault of its own and is still not stored: one refusal holds back the whole file.
    EXPECT_EQ(db->recordCount(u"JV"), 0);
    EXPECT_EQ(db->recordCount(u"JVDet"), 0);
    EXPECT_EQ(db->recordCount(u"JVCtl"), 0); // no number was used up
}

// What the import must not guess at: each file is refused whole, with the
// line and the real reason, and nothing of it is stored.
TEST_P(JVImporting, DataItMustNotGuessAtIsRefusedWithItsLine)
{
    prepare(*db);
    // Nine columns. A JV line with ten fields is refused rather than cut, as the extra comma may
    // have shifted the values.
    const QString head = "JV,Period,Year,Date,Description,AutoReverse,GLAccount,Sub1,Amount\n";
    // Each case holds one fault and expects one refusal, so a fault must not cause others: the JV
    // with the unknown account is not also called out of balance. Amounts with a fifth decimal are
    // refused, not rounded. In the total case 922337203685477.5807 is the largest 64-bit value in
    // units, so adding 1 would overflow. Amount and amount count as one column, so header names
    // are compared without regard to case.
    const struct
    {
        const char *name;
        QString csv;
        int line;            // 0: a file error
        const char *message; // the start of the (only) refusal or file error
    } cases[] = {
        {"unknown flag", head + "a,3,2004,2004-03-05,S,maybe,1000,,1\na,,,,,,4000,,-1\n", 2,
         "'maybe' is not a valid AutoReverse value"},
        {"lines of one key differ", head + "a,3,2004,2004-03-05,S,0,1000,,1\na,4,,,,,4000,,-1\n", 3,
         "Period '4' differs from the JV's first line (line 2)"},
        {"key split in two",
         head + "a,3,2004,2004-03-05,S,0,1000,,1\na,,,,,,4000,,-1\nb,3,2004,2004-03-05,T,0,1000,,1\n"
                "b,,,,,,4000,,-1\na,,,,,,4000,,0\n",
         6, "the lines of JV 'a' must follow each other (it began on line 2)"},
        {"refused line gives no false balance", head + "a,3,2004,2004-03-05,S,0,1000,,1\na,,,,,,9999,,-1\n",
         3, "GL Account not found"},
        {"five decimals", head + "a,3,2004,2004-03-05,S,0,1000,,479.99925\na,,,,,,4000,,-479.9993\n", 2,
         "'479.99925' has more than four decimals"},
        {"half a ten-thousandth", head + "a,3,2004,2004-03-05,S,0,1000,,0.00005\na,,,,,,4000,,-0.0001\n", 2,
         "'0.00005' has more than four decimals"},
        {"empty amount", head + "a,3,2004,2004-03-05,S,0,1000,,\na,,,,,,4000,,0\n", 2,
         "Field 'Amount' must have a value"},
        {"Arabic-Indic digits",
         head + QString::fromUtf8("a,3,2004,2004-03-05,S,0,1000,,١٠٠\na,,,,,,4000,,-100\n"), 2,
         "'\u0661\u0660\u0660' is not a valid amount"},
        {"account code too long", head + "a,3,2004,2004-03-05,S,0,10000000000,,1\na,,,,,,4000,,-1\n", 2,
         "Field 'GL Account' is longer than 10 characters"},
        {"control character in a code", head + "a,3,2004,2004-03-05,S,0,\"10\x01\",,1\na,,,,,,4000,,-1\n", 2,
         "Field 'GL Account' holds a control character"},
        {"control character in the description",
         head + "a,3,2004,2004-03-05,\"S\x01\",0,1000,,1\na,,,,,,4000,,-1\n", 2,
         "Field 'Description' holds a control character"},
        {"extra field", head + "a,3,2004,2004-03-05,S,0,1000,,1,x\na,,,,,,4000,,-1\n", 2,
         "the line has 10 fields but the header names 9"},
        {"reversal in year 10000", head + "a,12,9999,9999-12-05,S,yes,1000,,1\na,,,,,,4000,,-1\n", 2,
         "An Auto-Reverse JV of period 12/9999 would be reversed in year 10000"},
        {"total beyond the range",
         head + "a,3,2004,2004-03-05,S,0,1000,,922337203685477.5807\na,,,,,,1000,,1\n"
                "a,,,,,,4000,,-922337203685477.5807\na,,,,,,4000,,-1\n",
         2, "The JV's total would be larger than the largest amount"},
        {"column named twice", "JV,Period,Year,Date,Description,GLAccount,Amount,amount\n", 0,
         "line 1: the column 'Amount' is named twice"},
        {"line too long", head + "a,3,2004,2004-03-05," + QString(70000, u'x') + ",0,1000,,1\n", 0,
         "line 2: the line is longer than 65536 characters"},
    };
    for (const auto &c : cases) {
        // Names the case in the output of any failure inside the loop.
        SCOPED_TRACE(c.name);
        // The last argument is true here, unlike in the other tests. Period 12/9999 lies far
        // outside the expected range, yet the reversal is the one refusal it gets.
        const JVImportResult r = importJVs(*db, c.csv, true);
        if (c.line == 0) {
            EXPECT_TRUE(r.fileError.startsWith(QLatin1String(c.message))) << r.fileError.toStdString();
            EXPECT_LT(r.fileError.size(), 200); // the line is not echoed
        } else {
            ASSERT_EQ(r.refused.size(), 1u) << r.refused.back().message.toStdString();
            EXPECT_EQ(r.refused[0].line, c.line);
            // The table holds UTF-8, which matters for the case whose message repeats non-Latin
            // digits.
            EXPECT_TRUE(r.refused[0].message.startsWith(QString::fromUtf8(c.message)))
                << r.refused[0].message.toStdString();
        }
        EXPECT_EQ(r.jvs, 0);
        // The cases share one database, so a zero here also speaks for the cases before this one.
        EXPECT_EQ(db->recordCount(u"JV"), 0);
        EXPECT_EQ(db->recordCount(u"JVCtl"), 0);
    }
}

// Flags read as the chart import reads them; a long description is cut
// with a warning; drawn numbers already used in a period after the wrap
// give way to the next free number.
TEST_P(JVImporting, FlagsCutDescriptionsAndTheNextFreeNumber)
{
    prepare(*db);
    // JV x takes id 0 and number 1001 in period 3, which gets in the way of the numbers drawn
    // after the wrap.
    ASSERT_TRUE(importJVs(*db,
                          "JV,Period,Year,Date,Description,GLAccount,Amount\n"
                          "x,3,2004,2004-03-05,First,1000,1\nx,,,,,4000,-1\n",
                          false)
                    .refused.empty());
    // The last number before the wrap, so the three JVs of the next file draw 10000000, 1001 and
    // 1002.
    db->execute("UPDATE JVCtl SET NextJVNumber = 10000000");
    // The second line of JV a repeats period, year and flag. YES and yes mean the same, so the
    // lines do not differ and the JV is accepted; JV c uses true for the same flag.
    const JVImportResult r = importJVs(*db,
                                       "JV,Period,Year,Date,Description,AutoReverse,GLAccount,Amount\n"
                                       "a,3,2004,2004-03-05," +
                                           QString(70, u'd') +
                                           ",YES,1000,1\na,3,2004,,,yes,4000,-1\n"
                                           "b,3,2004,2004-03-05,B,No,1000,1\nb,,,,,,4000,-1\n"
                                           "c,4,2004,2004-04-05,C,true,1000,1\nc,,,,,,4000,-1\n",
                                       false);
    ASSERT_TRUE(r.refused.empty()) << r.refused.front().message.toStdString();
    // A description that is too long costs a warning and not the file: of its 70 characters the
    // first 60 are stored.
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].line, 2);
    // The filter leaves out JV x, which has id 0.
    const auto jvs = db->select({.table = "JV", .filter = "JVID >= 1"});
    ASSERT_EQ(jvs.size(), 3u);
    EXPECT_EQ(jvs[0].text(u"TransDescription"), QString(60, u'd'));
    // JV b draws 1001, finds it used in 3/2004 and moves on to 1002. JV c draws 1002 and keeps it,
    // because a number needs to be free only within its own period, and c is in period 4.
    const struct
    {
        int number;
        bool autoReverse;
    } expected[] = {{10000000, true}, {1002, false}, {1002, true}}; // 1001 is JV x's; period 4 has none
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(jvs[i].integer(u"JVNumber"), expected[i].number) << i;
        EXPECT_EQ(jvs[i].boolean(u"AutoReverse"), expected[i].autoReverse) << i;
    }
}

// The suites that touch the database run on both backends. The header and reversal checks work on
// plain values and run once.
KOR_ON_BOTH_BACKENDS(JVNumbering);
KOR_ON_BOTH_BACKENDS(JVImporting);

} // namespace
} // namespace kor::test
