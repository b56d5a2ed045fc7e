// The fixed parts of the sample company: chart of accounts, statements,
// budget and the names that differ by region.
#include "companydata/SampleContent.h"

namespace kor::sample {

// The ids are stored as GLAccountID and are written as bare numbers in the currencies, purchases,
// journals and budget of the sample, so an id must not be changed or reused. Ids 1 to 3 must stay
// the bank accounts in currency order, because the loader uses a currency's id as the id of its
// bank account. Ids 6 and 25 are not used, and 72 to 74 stand at the end, out of number order. The
// list is built on the first call and the reference stays valid afterwards.
const std::vector<Account> &accounts()
{
    static const std::vector<Account> accounts = {
        {1, "1005", "Bank - Domestic"},
        {2, "1006", "Bank - Foreign 1"},
        {3, "1007", "Bank - Foreign 2"},
        {4, "1110", "Accounts Receivable - Domestic"},
        {5, "1111", "Accounts Receivable Journal - Domestic"},
        {7, "1120", "Accounts Receivable - Foreign 1"},
        {8, "1121", "Accounts Receivable Journal - Foreign 1"},
        {9, "1122", "Exchange on Foreign Receivables - Foreign 1"},
        {10, "1130", "Accounts Receivable - Foreign 2"},
        {11, "1131", "Accounts Receivable Journal - Foreign 2"},
        {12, "1132", "Exchange on Foreign Receivables - Foreign 2"},
        {13, "1195", "Tax1 (GST) Receivable"},
        {14, "1200", "Inventory"},
        {15, "1721", "Computer Equipment"},
        {16, "1722", "Furniture and Fixtures"},
        {17, "1821", "Accumulated Depreciation Computer Equipment"},
        {18, "1822", "Accumulated Depreciation Furniture and Fixtures"},
        {19, "2040", "Tax1 (GST) Payable"},
        {20, "2041", "Tax2 Payable"},
        {21, "2042", "Tax3 Payable"},
        {22, "2050", "Accrued Income Tax Payable"},
        {23, "2110", "Accounts Payable - Domestic"},
        {24, "2111", "Accounts Payable Journal - Domestic"},
        {26, "2120", "Accounts Payable - Foreign 1"},
        {27, "2121", "Accounts Payable Journal - Foreign 1"},
        {28, "2122", "Exchange on Foreign Payables - Foreign 1"},
        {29, "2130", "Accounts Payable - Foreign 2"},
        {30, "2131", "Accounts Payable Journal - Foreign 2"},
        {31, "2132", "Exchange on Foreign Payables - Foreign 2"},
        {32, "3110", "Retained Earnings"},
        {33, "3111", "Salary"},
        {34, "4000", "Sales"},
        {35, "4910", "Cash Discounts - Domestic"},
        {36, "4920", "Cash Discounts - Foreign 1"},
        {37, "4930", "Cash Discounts - Foreign 2"},
        {38, "5000", "Cost of Goods Sold"},
        {39, "5110", "Auto Supplies"},
        {40, "5111", "Office Supplies"},
        {41, "5112", "Courier"},
        {42, "5113", "Telephone - Line Charge"},
        {43, "5114", "Postage"},
        {44, "5115", "Banking Charges"},
        {45, "5116", "Meals and Entertainment"},
        {46, "5117", "Travelling"},
        {47, "5118", "Professional Fees"},
        {48, "5119", "Business Taxes and Licenses"},
        {49, "5120", "Charitable Donations"},
        {50, "5121", "Courses and Training"},
        {51, "5122", "Dues and Memberships"},
        {52, "5123", "Magazines and Books"},
        {53, "5124", "Promo and Gifts"},
        {54, "5125", "Telephone - Long Distance Charges"},
        {55, "5126", "Advertising - Yellow Pages"},
        {56, "5127", "Small Tools"},
        {57, "6000", "Rent on Building"},
        {58, "6002", "Electricity"},
        {59, "6003", "Insurance"},
        {60, "6004", "Water"},
        {61, "6005", "Property Taxes"},
        {62, "7121", "Depreciation Computer Equipment"},
        {63, "7122", "Depreciation Furniture and Fixtures"},
        {64, "7820", "Misc Income and Expense"},
        {65, "8000", "Management Compensation"},
        {66, "9020", "Gain/Loss Foreign Exchange - Foreign 1"},
        {67, "9021", "Gain/Loss Foreign Exchange - Foreign 2"},
        {68, "9025", "Bad Debts"},
        {69, "9030", "Purchase Discounts - Domestic"},
        {70, "9031", "Purchase Discounts - Foreign 1"},
        {71, "9032", "Purchase Discounts - Foreign 2"},
        {72, "2001", "Revenue Collected in Advance"},
        {73, "5128", "Freight"},
        {74, "9075", "Income Tax"}};
    return accounts;
}

// Derives the type from the first digit, after a few exceptions: "1005" gives 1, "2110" gives 2,
// "4910" gives 3 and "9075" gives 4. The number must not be empty, since its first character is
// read without a check.
int accountTypeOf(const QString &number)
{
    // The accumulated depreciation accounts start with 1 but carry credit balances, so they share
    // the type of the 2000 numbers. This must come before the switch, which would give them 1.
    if (number == QLatin1String("1821") || number == QLatin1String("1822")) return 2;
    // Retained Earnings is the one account with type 5; Loader::chart sets its RetainedEarnings
    // flag from the same number.
    if (number == QLatin1String("3110")) return 5;
    if (number == QLatin1String("3111")) return 4;
    switch (number.at(0).unicode()) {
    case '1':
        return 1;
    case '2':
        return 2;
    case '4':
        return 3;
    // Takes the numbers from 5000 up, the costs and expenses.
    default:
        return 4;
    }
}

// Works on its own copy by replacing parts of the text, so a name inside a longer text is changed
// too and a text without such names comes back as it was. Outside Canada the generic names are
// kept.
QString regional(QString text, SampleRegion region)
{
    if (region != SampleRegion::Canada) return text;
    // The bank accounts carry the long names, every other text the codes.
    text.replace(QStringLiteral("Bank - Domestic"), QStringLiteral("Bank - Canadian"));
    text.replace(QStringLiteral("Bank - Foreign 1"), QStringLiteral("Bank - US"));
    text.replace(QStringLiteral("Bank - Foreign 2"), QStringLiteral("Bank - Pounds Sterling"));
    // The short names must come after the bank names above. Run first, they would turn "Bank -
    // Foreign 1" into "Bank - USD" and the longer pattern would no longer match. The digit belongs
    // to the pattern: "Exchange on Foreign Receivables - Foreign 1" becomes "Exchange on Foreign
    // Receivables - USD", with its first "Foreign" kept.
    text.replace(QStringLiteral("Domestic"), QStringLiteral("CAD"));
    text.replace(QStringLiteral("Foreign 1"), QStringLiteral("USD"));
    text.replace(QStringLiteral("Foreign 2"), QStringLiteral("GBP"));
    // The bracketed part is matched as well, so "Tax1 (GST) Payable" becomes "GST Payable" and not
    // "GST (GST) Payable".
    text.replace(QStringLiteral("Tax1 (GST)"), QStringLiteral("GST"));
    text.replace(QStringLiteral("Tax2"), QStringLiteral("PST"));
    text.replace(QStringLiteral("Tax3"), QStringLiteral("HST"));
    return text;
}

const std::vector<StatementLine> &statementLines()
{
    using R = std::vector<std::pair<const char *, const char *>>;
    // Within a statement the ranges do not overlap, so no account is counted twice; a new account
    // must fall into one of them or it is missing from the statement. Total Equity on the balance
    // sheet is a Detail line from 3110 to 9999, so it takes in the income and expense accounts and
    // with them the profit not yet moved to Retained Earnings.
    static const std::vector<StatementLine> lines = {
        // Income Statement
        {0, 2, 7, "Sales", "Heading", {}, {}},
        {0, 3, 4, "  Gross Sales", "Detail Revenue", R{{"4000", "4999"}}, {6, 19, 27}},
        {0, 4, 5, "  Less: Cost of Goods Sold", "Detail Revenue", R{{"5000", nullptr}}, {6, 19, 27}},
        {0, 5, 6, "Net Sales", "Total Revenue", {}, {}},
        {0, 6, 2, "", "Heading", {}, {}},
        {0, 7, 3, "Operating Expenses", "Heading", {}, {}},
        {0, 8, 10, "  Advertising", "Detail", R{{"5126", nullptr}}, {17, 19, 27}},
        {0, 9, 20, "  Auto Supplies", "Detail", R{{"5110", nullptr}}, {17, 19, 27}},
        {0, 10, 13, "  Depreciation", "Detail", R{{"7121", "7122"}}, {17, 19, 27}},
        {0, 11, 25, "  Freight", "Detail", R{{"5128", nullptr}}, {17, 19, 27}},
        {0, 12, 14, "  Gain/Loss Foreign Exchange", "Detail", R{{"9020", "9021"}}, {17, 19, 27}},
        {0,
         13,
         9,
         "  Management & Administration",
         "Detail",
         R{{"5115", nullptr}, {"5118", "5124"}, {"9025", nullptr}},
         {17, 19, 27}},
        {0, 14, 16, "  Salary", "Detail", R{{"3111", nullptr}, {"8000", nullptr}}, {17, 19, 27}},
        {0, 15, 21, "  Meals & Entertainment", "Detail", R{{"5116", nullptr}}, {17, 19, 27}},
        {0, 16, 15, "  Misc Income and Expense", "Detail", R{{"7820", nullptr}}, {17, 19, 27}},
        {0, 17, 8, "  Office Expenses", "Detail", R{{"5111", "5114"}, {"5125", nullptr}}, {17, 19, 27}},
        {0, 18, 24, "  Purchase Discounts", "Detail", R{{"9030", "9032"}}, {17, 19, 27}},
        {0, 19, 11, "  Rent on Building", "Detail", R{{"6000", nullptr}}, {17, 19, 27}},
        {0, 20, 23, "  Small Tools", "Detail", R{{"5127", nullptr}}, {17, 19, 27}},
        {0, 21, 22, "  Travelling", "Detail", R{{"5117", nullptr}}, {17, 19, 27}},
        {0, 22, 12, "  Utilities", "Detail", R{{"6002", "6005"}}, {17, 19, 27}},
        {0, 23, 17, "Total Operating Expenses", "Total", {}, {}},
        {0, 24, 18, "", "Heading", {}, {}},
        {0, 25, 19, "Income Before Tax", "Total Revenue", {}, {}},
        {0, 26, 26, "  Income Tax", "Detail", R{{"9075", nullptr}}, {27}},
        {0, 27, 27, "Net Income", "Total Revenue", {}, {}},
        // Balance Sheet
        {1, 1, 12, "ASSETS", "Heading", {}, {}},
        {1, 3, 1, "Current Assets", "Heading", {}, {}},
        {1, 4, 2, "  Banks", "Detail", R{{"1005", "1007"}}, {5, 11}},
        {1, 5, 3, "  Accounts Receivable", "Detail", R{{"1110", "1140"}}, {5, 11}},
        {1, 6, 26, "  Sales Tax Receivable", "Detail", R{{"1195", nullptr}}, {5, 11}},
        {1, 7, 4, "  Inventory", "Detail", R{{"1200", "1210"}}, {5, 11}},
        {1, 8, 5, "Total Current Assets", "Total", {}, {}},
        {1, 9, 6, "", "Heading", {}, {}},
        {1, 10, 7, "Fixed Assets", "Detail", R{{"1721", "1722"}}, {9, 11}},
        {1, 11, 8, "  Less: Accum Depreciation", "Detail", R{{"1821", "1822"}}, {9, 11}},
        {1, 13, 9, "Total Fixed Assets", "Total", {}, {}},
        {1, 14, 11, "Total Assets", "Total", {}, {}},
        {1, 15, 14, "", "Heading", {}, {}},
        {1, 16, 16, "", "Heading", {}, {}},
        {1, 17, 15, "LIABILITIES & EQUITY", "Heading", {}, {}},
        {1, 18, 17, "Liabilities", "Heading", {}, {}},
        {1, 19, 18, "  Accounts Payable", "Detail", R{{"2110", "2140"}}, {20, 24}},
        {1, 20, 27, "  Sales Tax Payable", "Detail", R{{"2040", "2042"}}, {20, 24}},
        {1, 21, 19, "  Income Tax Payable", "Detail", R{{"2050", nullptr}}, {20, 24}},
        {1, 22, 25, "  Revenue Collected in Advance", "Detail", R{{"2001", nullptr}}, {20, 24}},
        {1, 24, 20, "Total Liabilities", "Total", {}, {}},
        {1, 25, 21, "", "Heading", {}, {}},
        {1, 26, 22, "Total Equity", "Detail", R{{"3110", "9999"}}, {24}},
        {1, 27, 24, "Total Liabilities & Equity", "Total", {}, {}}};
    return lines;
}

// The first number is an account id from accounts(), not an account number, and appears once,
// because the loader writes one budget row for an entry. With sales at -40000 and the other
// entries adding up to 31323, the budget shows a profit of 8677 per period.
const std::vector<std::pair<int, int>> &budgetPerPeriod()
{
    // Whole amounts per period; sales are credits.
    static const std::vector<std::pair<int, int>> budget = {
        {33, 4000}, {34, -40000}, {38, 22000}, {39, 300},  {40, 250}, {41, 100}, {42, 120}, {43, 80},
        {44, 40},   {54, 60},     {55, 90},    {57, 2500}, {58, 200}, {62, 250}, {63, 133}, {74, 1200}};
    return budget;
}

} // namespace kor::sample
