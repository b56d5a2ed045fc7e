// The rules that need no database: which accounts a range covers, what
// AutoCreate generates from a chart, and the definition text files.
#include "statements/AutoCreate.h"
#include "statements/StatementText.h"

#include <gtest/gtest.h>

namespace kor::test {
namespace {

// Calls the range, generation and text functions directly on values, with tables of cases that
// hold each input beside its expected answer. A generated statement is both the subject of the
// AutoCreate tests and the input of the text round trip. Whole statements are flattened to one
// string per line, so a wrong number, link or order shows up in a single comparison.
TEST(AccountRanges, CompareAsByteStrings)
{
    struct Case
    {
        // The first differing character decides, not the numeric value: "40000" has 0 where "4999"
        // has 9, so it lies inside the range. "49999" begins with "4999" and is longer, so it
        // sorts after it. Capital A sorts before small a, which puts "A150" below "a100".
        AccountRange range;
        const char *account;
        bool validation, report;
    } cases[] = {
        {{"4000", "4999"}, "40000", true, true},   // sorts between 4000 and 4999
        {{"4000", "4999"}, "49999", false, false}, // sorts after 4999
        {{"4000", "4999"}, "4999", true, true},
        {{"4000", "4999"}, "3999", false, false},
        {{"4000", ""}, "4000", true, true}, // empty To: the one account
        {{"4000", ""}, "40000", false, false},
        {{"5000", "4000"}, "5000", true, false}, // From > To: its From in validation only
        {{"5000", "4000"}, "4500", false, false},
        {{"a100", "a200"}, "A150", false, false}, // case-sensitive
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1..%2 / %3").arg(c.range.from, c.range.to, c.account).toStdString());
        EXPECT_EQ(c.range.coversForValidation(QString::fromLatin1(c.account)), c.validation);
        EXPECT_EQ(c.range.coversForReport(QString::fromLatin1(c.account)), c.report);
    }
}

// Writes each line as lineNo [seq] heading|type|From accounts|seqs of its totals. To is left out,
// so these comparisons would not notice a wrong one.
QStringList lines(const GeneratedStatement &g)
{
    QStringList out;
    const StatementDefinition &d = g.definition;
    for (const StatementLine &l : d.lines) {
        QStringList ranges, totals;
        for (const AccountRange &r : d.rangesOf(l.seq))
            ranges << r.from;
        for (int t : d.totalsOf(l.seq))
            totals << QString::number(t);
        // The four texts go in through one arg call, which fills all places in a single pass, so a
        // percent sign in a heading is not taken for a place marker.
        out << QStringLiteral("%1 [%2] %3|%4|%5|%6")
                   .arg(l.lineNo)
                   .arg(l.seq)
                   .arg(l.heading, l.type, ranges.join(u';'), totals.join(u','));
    }
    return out;
}

// The tests depend on there being six accounts: totals are numbered from 100 plus the account
// count, so the first is 106. The last value is the account type, which decides the section an
// account lands in.
const std::vector<ChartAccount> SmallChart = {
    {"1000", "Bank", 1},  {"2000", "Payables", 2}, {"3000", "Retained Earnings", 5},
    {"4000", "Sales", 3}, {"5000", "Rent", 4},     {"5100", "Wages", 4},
};

TEST(AutoCreate, IncomeStatementForASmallChart)
{
    // Neither the title nor the balance format suits an income statement, so both are replaced.
    const GeneratedStatement g =
        generateStatement(StatementKind::IncomeStatement, "My report", "Balance: Simple", SmallChart);
    EXPECT_EQ(g.definition.title, "Income Statement");
    EXPECT_EQ(g.definition.format, "Net Change: Simple");
    // Headings and details share one run of seqs, 1 to 7, while totals have their own from 106.
    // Each detail adds into its section's total and into Net Income: Sales into 106 and 108, Rent
    // into 107 and 108. Asset, liability and equity accounts get no line.
    EXPECT_EQ(lines(g), QStringList({
                            "1 [1] Revenue|Heading||",
                            "2 [2] Sales|Detail Revenue|4000|106,108",
                            "3 [106] Total Revenue|Total Revenue||",
                            "4 [3] |Heading||",
                            "5 [4] Expenses|Heading||",
                            "6 [5] Rent|Detail|5000|107,108",
                            "7 [6] Wages|Detail|5100|107,108",
                            "8 [107] Total Expenses|Total||",
                            "9 [7] |Heading||",
                            "10 [108] Net Income|Total Revenue||",
                        }));
    // The last total is 108, so 109 is free next; ten lines make 11 the next line number.
    EXPECT_EQ(g.nextSeq, 6 + 103);
    EXPECT_EQ(g.nextLineNo, 11);
}

TEST(AutoCreate, BalanceSheetGathersRevenueAndExpenseIntoRetainedEarnings)
{
    // This title and format already suit a balance sheet, so both must come back unchanged.
    const GeneratedStatement g = generateStatement(StatementKind::BalanceSheet, "Balance Sheet 2004",
                                                   "Balance: Compare year", SmallChart);
    EXPECT_EQ(g.definition.title, "Balance Sheet 2004");
    EXPECT_EQ(g.definition.format, "Balance: Compare year");
    // Sales, Rent and Wages get no lines of their own but become three ranges of one detail,
    // placed before the equity accounts. Liabilities add into 107 and 109, equity into 108 and
    // 109, and assets only into 106, since the two sides are totalled apart.
    EXPECT_EQ(lines(g), QStringList({
                            "1 [1] ASSETS|Heading||",
                            "2 [2] Bank|Detail|1000|106",
                            "3 [106] Total Assets|Total||",
                            "4 [3] |Heading||",
                            "5 [4] |Heading||",
                            "6 [5] LIABILITIES & EQUITY|Heading||",
                            "7 [6] Liabilities|Heading||",
                            "8 [7] Payables|Detail|2000|107,109",
                            "9 [107] Total Liabilities|Total||",
                            "10 [8] |Heading||",
                            "11 [9] Equity|Heading||",
                            "12 [10] Retained Earnings Current Year|Detail|4000;5000;5100|108,109",
                            "13 [11] Retained Earnings|Detail|3000|108,109",
                            "14 [108] Total Equity|Total||",
                            "15 [109] Total Liabilities & Equity|Total||",
                        }));
    EXPECT_EQ(g.nextSeq, 6 + 104);
}

TEST(AutoCreate, TitleAndFormatRules)
{
    // A format is kept if it belongs to the statement's family, Net Change or Balance; otherwise,
    // and when empty, the family's Simple format is used. "Profit and Loss" is kept for an income
    // statement but gives way on a balance sheet.
    struct Case
    {
        StatementKind kind;
        const char *title, *format, *expectTitle, *expectFormat;
    } cases[] = {
        {StatementKind::IncomeStatement, "Profit and Loss", "Net Change: Compare year", "Profit and Loss",
         "Net Change: Compare year"},
        {StatementKind::IncomeStatement, "Income 2004", "", "Income 2004", "Net Change: Simple"},
        {StatementKind::IncomeStatement, "income", "Net Change: Simple", "Income Statement",
         "Net Change: Simple"},
        {StatementKind::BalanceSheet, "Profit and Loss", "Net Change: Simple", "Balance Sheet",
         "Balance: Simple"},
        {StatementKind::BalanceSheet, "Balance 2004", "Balance: Compare budget", "Balance 2004",
         "Balance: Compare budget"},
    };
    for (const Case &c : cases) {
        // The chart is empty because title and format do not depend on the accounts.
        const GeneratedStatement g = generateStatement(c.kind, c.title, c.format, {});
        EXPECT_EQ(g.definition.title, c.expectTitle);
        EXPECT_EQ(g.definition.format, c.expectFormat);
    }
}

TEST(AutoCreate, NoRevenueAccountsLeavesTheHeadingRightAboveItsTotal)
{
    const GeneratedStatement g =
        generateStatement(StatementKind::IncomeStatement, {}, {}, {{"5000", "Rent", 4}});
    // Stops the test before lines[0] and lines[1] are read from a shorter list.
    ASSERT_GE(g.definition.lines.size(), 2u);
    EXPECT_EQ(g.definition.lines[0].heading, "Revenue");
    // With no revenue account there is neither a detail nor a blank line between the two.
    EXPECT_EQ(g.definition.lines[1].heading, "Total Revenue");
}

// A heading ending in carriage returns once read as "\r", which was written
// back as a line end and so read back as another heading.
TEST(StatementText, CarriageReturnsAtALineEndAreTheLineEnd)
{
    // The three lines end in CRLF, LF and CR CR LF. The value of Format has a colon of its own, so
    // only the first colon may divide a name from its value.
    const StatementDefinition def =
        readStatementText(QStringLiteral("Title: Balance\r\nFormat: Balance: Simple\nHeading: Cash\r\r\n"));
    ASSERT_EQ(def.lines.size(), 1u);
    EXPECT_EQ(def.lines[0].heading, "Cash");
    EXPECT_EQ(writeStatementText(readStatementText(writeStatementText(def))), writeStatementText(def));
}

TEST(StatementText, RoundTripKeepsHeadingsRangesAndLinks)
{
    const GeneratedStatement g = generateStatement(StatementKind::BalanceSheet, {}, {}, SmallChart);
    StatementDefinition def = g.definition;
    // Leading spaces also mark the indented property lines, and a colon also divides name from
    // value, so this heading must not be mistaken for either.
    def.lines[1].heading = QStringLiteral("  Bank: main");
    // The line now has two ranges, one without a To and one with, so both written forms are read
    // back.
    def.ranges.push_back({def.lines[1].seq, {"1001", "1099"}});
    const StatementDefinition back = readStatementText(writeStatementText(def));
    EXPECT_EQ(back.title, def.title);
    EXPECT_EQ(back.format, def.format);
    // The loop below indexes both lists with the same i, so their sizes must agree first.
    ASSERT_EQ(back.lines.size(), def.lines.size());
    for (size_t i = 0; i < def.lines.size(); ++i) {
        EXPECT_EQ(back.lines[i].heading, def.lines[i].heading);
        EXPECT_EQ(back.lines[i].type, def.lines[i].type);
        EXPECT_EQ(back.rangesOf(back.lines[i].seq).size(), def.rangesOf(def.lines[i].seq).size());
        // The text names a total by its heading, so the links are compared by heading and not by
        // seq.
        QStringList a, b;
        for (int t : def.totalsOf(def.lines[i].seq))
            a << def.lineBySeq(t)->heading;
        for (int t : back.totalsOf(back.lines[i].seq))
            b << back.lineBySeq(t)->heading;
        EXPECT_EQ(a, b) << i;
    }
    // The added range comes back last, so the order of ranges within a line is kept too.
    EXPECT_EQ(back.rangesOf(back.lines[1].seq).back().to, "1099");
}

TEST(StatementText, RefusesWhatTheEditorRefuses)
{
    const char *head = "Title: T\nFormat: Net Change: Simple\n";
    struct Case
    {
        const char *body;
        const char *message;
    } cases[] = {
        {"Subtotal: x\n", "line 3: expected a line type"},
        {"Heading: x\n  Accounts: 4000\n", "line 4: only a detail line has accounts"},
        {"Detail: x\n  Accounts: 4000\n  Accounts: 4000 .. 4999\n",
         "line 5: 'From Account' 4000 has already"},
        {"Detail: x\n  Adds into: Missing\n", "line 4: no total line is headed 'Missing'"},
        {"Detail: x\n  Adds into: T\n  Adds into: T\nTotal: T\n",
         "line 5: 'Total' has already been specified"},
    };
    for (const Case &c : cases) {
        try {
            readStatementText(QString::fromLatin1(head) + QString::fromLatin1(c.body));
            // Reached only if reading threw nothing, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.body;
        } catch (const StatementTextError &e) {
            // Only the start is compared, so a case may quote just the first part of its message.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromLatin1(c.message))) << e.what();
        }
    }
    // A format name that is not known, and below it a missing title, are errors of the head and
    // not of a line.
    EXPECT_THROW(readStatementText("Title: T\nFormat: Sideways\n"), StatementTextError);
    EXPECT_THROW(readStatementText("Format: Balance: Simple\n"), StatementTextError);
}

} // namespace
} // namespace kor::test
