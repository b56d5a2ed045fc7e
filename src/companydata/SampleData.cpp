/*
 * Fills a company database with a small made-up business. LoadSampleData opens a transaction and
 * lets Loader::run write the tables in a fixed order, from the constant lists here and in
 * SampleContent.h. The lists refer to one another by position, and Loader turns positions into
 * ids. While invoices are written, journal hands out JV ids, history counts stock, and purchase
 * and sale add up balances; inventory and controls store these results and so must run last.
 * Amounts are listed in cents and stored in ten-thousandths, and dates are set relative to the day
 * given.
 */
#include "companydata/SampleData.h"

#include "KorVersion.h"
#include "companydata/SampleContent.h"
#include "database/audit/AuditLog.h"

#include <QLocale>
#include <map>

namespace kor {

using namespace Qt::StringLiterals;

using namespace sample;

namespace {

// A field's value in the sample's tables. The sample's own texts are C
// strings in UTF-8; each becomes the text it spells.
struct Cell
{
    // Takes the string literals of the tables, so that the field holds text and not a pointer.
    Cell(const char *text) : value(QString::fromUtf8(text)) {}
    // Takes numbers, dates, QString and QVariant. Anything that could turn into a C string is kept
    // out and goes to the constructor above. An empty QVariant passes through as it is, which is
    // how optional fields are left null.
    template <typename T>
    requires(!std::is_convertible_v<T, const char *>) Cell(T v) : value(QVariant::fromValue(v)) {}
    QVariant value;
};
using Values = std::initializer_list<std::pair<const char *, Cell>>;

// Expects ten-thousandths, not cents, and keeps them as a whole number, so no rounding takes
// place.
QVariant money(qlonglong units)
{
    return QVariant(units);
}
// Multiplying cents by this gives the stored amount: 2500 cents, or 25.00, becomes 250000.
constexpr qlonglong Cents = 100; // ten-thousandths in a cent

// A currency of the sample with its exchange rate as an exact fraction.
struct Currency
{
    // Also serves as BankID and as the GL account id of the currency's bank, so 1 to 3 must match
    // the first three accounts of the chart.
    int id;
    const char *name;
    const char *canadianName;
    int rateNum, rateDen;
    // GL account ids; 0 means the currency has no such account, as with the domestic one, which
    // has no exchange differences.
    int arAccount, arExchange, apAccount, apExchange, discountAr, discountAp, gainLoss;
};
// Must stay in id order without gaps, because the code finds a currency at Currencies[id - 1]. The
// rates are 1, 1.25 and 2 units of home currency.
const Currency Currencies[] = {{1, "Domestic", "Canadian Dollars", 1, 1, 4, 0, 23, 0, 35, 69, 0},
                               {2, "Foreign 1", "US Dollars", 5, 4, 7, 9, 26, 28, 36, 70, 66},
                               {3, "Foreign 2", "British Pounds", 2, 1, 10, 12, 29, 31, 37, 71, 67}};
// Multiplies before dividing, since 5 / 4 alone would be 1 in whole numbers. The amounts passed in
// are whole cents, so multiples of 100, and divide by 4 without remainder: 6000000 becomes exactly
// 7500000. Converted parts of an invoice therefore still add up to the converted total.
qlonglong home(qlonglong units, const Currency &c)
{
    return units * c.rateNum / c.rateDen;
}

struct Party
{
    const char *name, *address, *city, *prov, *zip, *country, *contact, *phone;
    // These are ids starting at 1, unlike the positions used in Sale and Purchase. Vendors have no
    // salesman and carry 0, which is not written.
    int currency, type, salesman;
};
// Sale::customer is a position in this list, and the ids and customer numbers follow it too. New
// customers belong at the end, and the counters in controls() must then be raised.
const Party Customers[] = {{"Harbourview Hardware", "12 Wharf Road", "Halifax", "NS", "B3H 1A1", "Canada",
                            "Ann Moore", "902-555-0141", 1, 1, 1},
                           {"Northline Builders", "480 Ridge Street", "Ottawa", "ON", "K1P 5G4", "Canada",
                            "Tom Reyes", "613-555-0177", 1, 2, 2},
                           {"Clearwater Office Supply", "77 Lake Avenue", "Kingston", "ON", "K7L 3N6",
                            "Canada", "Lin Park", "613-555-0102", 1, 3, 1},
                           {"Maple Leaf Services", "9 Birch Crescent", "Moncton", "NB", "E1C 4B8", "Canada",
                            "Raj Patel", "506-555-0190", 1, 2, 3},
                           {"Summit Renovations", "315 Hill Drive", "Barrie", "ON", "L4M 2T1", "Canada",
                            "Eve Carter", "705-555-0133", 1, 1, 2},
                           {"Lakeshore Trading Inc.", "1200 Shore Blvd", "Buffalo", "NY", "14202", "USA",
                            "Mark Hill", "716-555-0165", 2, 3, 3},
                           {"Thames Components Ltd", "4 Mill Lane", "Reading", "Berkshire", "RG1 2AB", "UK",
                            "Sue Grant", "0118-555-0110", 3, 3, 1}};
// Purchase::vendor and Receipt::vendor are positions in this list, so its order must not change.
const Party Vendors[] = {
    {"Allied Hardware Wholesale", "55 Depot Road", "Toronto", "ON", "M5V 2H1", "Canada", "Joe Burns",
     "416-555-0120", 1, 1, 0},
    {"Kingsway Properties", "800 King Street", "Toronto", "ON", "M5H 1A1", "Canada", "Meg Hart",
     "416-555-0199", 1, 2, 0},
    {"Bell Line Telephone", "1 Carling Avenue", "Ottawa", "ON", "K1Z 7B5", "Canada", "Accounts",
     "613-555-0100", 1, 3, 0},
    {"Paper & Toner Depot", "240 Commerce Way", "Mississauga", "ON", "L5B 3C2", "Canada", "Ken Lowe",
     "905-555-0158", 1, 1, 0},
    {"City Hydro", "25 Power Street", "Toronto", "ON", "M5A 1K1", "Canada", "Billing", "416-555-0111", 1, 3,
     0},
    {"Office Essentials", "63 Front Street", "Toronto", "ON", "M5J 1E6", "Canada", "Amy Chu", "416-555-0147",
     1, 1, 0},
    {"Fleet Auto Parts", "19 Garage Road", "Hamilton", "ON", "L8P 4R5", "Canada", "Dan Ross", "905-555-0183",
     1, 1, 0},
    {"Swift Freight Lines", "700 Rail Avenue", "Toronto", "ON", "M6K 3P2", "Canada", "Dispatch",
     "416-555-0162", 1, 3, 0},
    {"Buffalo Training Group", "85 Main Street", "Buffalo", "NY", "14203", "USA", "Pat Quinn", "716-555-0129",
     2, 2, 0},
    {"London Book Centre", "18 Strand", "London", "", "WC2N 5HR", "UK", "Ian Ward", "020-555-0175", 3, 2, 0}};
// The first entry of a list gets this id and the rest follow by position: item 4 has the id 9996.
constexpr int FirstCustomerId = 10011, FirstVendorId = 10000, FirstItemId = 9992;

struct Item
{
    const char *description;
    // An ItemTypeID, 1 to 5, as written by Loader::items.
    int type;
    qlonglong price, cost; // cents
    // The letters match TaxCode in the Tax table; "GP" makes an item liable to both taxes, "G"
    // only to the first.
    const char *taxCodes;
};
// Sale lines and stock movements use positions in this list. Services and labour have cost 0,
// which stocked() keeps from being stored.
const Item Items[] = {{"Widget, small", 1, 2500, 1200, "GP"},   {"Widget, large", 1, 4500, 2200, "GP"},
                      {"Gadget", 1, 8000, 4100, "GP"},          {"Bracket set", 1, 1500, 600, "GP"},
                      {"Cable, 3 m", 2, 1200, 450, "GP"},       {"Printer paper, case", 2, 4200, 2800, "GP"},
                      {"Toner cartridge", 2, 9500, 6100, "GP"}, {"Label roll", 2, 800, 300, "GP"},
                      {"Installation", 3, 7500, 0, "G"},        {"Repair service", 3, 6000, 0, "G"},
                      {"Delivery charge", 4, 2500, 0, "G"},     {"Labour, hourly", 5, 5500, 0, "G"}};
// Must agree with Loader::items, where item types 1 and 2 are the ones with the Inventory flag
// set.
bool stocked(const Item &i)
{
    return i.type <= 2;
}

struct Line
{
    // A position in Items, not an ItemID.
    int item;
    int quantity;
};
struct Sale
{
    // The customer is a position in Customers, but the warehouse is a real WarehouseID, 1 or 2.
    int customer, warehouse;
    // False means the month before the current one.
    bool thisMonth;
    int day;
    std::vector<Line> lines;
};
// The first six must be last month's and the last six this month's, because Loader::run writes the
// ledger JVs between the two halves. A sale's position is also its ARInvoiceID and sets its
// invoice number, counted from 10251.
const std::vector<Sale> &sales()
{
    static const std::vector<Sale> sales = {
        {0, 1, false, 4, {{0, 10}, {8, 1}}},  {1, 1, false, 9, {{1, 5}, {4, 20}}},
        {5, 1, false, 12, {{2, 3}}},          {2, 2, false, 16, {{5, 4}, {6, 2}}},
        {3, 1, false, 20, {{9, 2}, {10, 1}}}, {6, 2, false, 24, {{7, 25}}},
        {4, 1, true, 2, {{3, 12}, {11, 3}}},  {0, 2, true, 5, {{6, 3}}},
        {5, 1, true, 8, {{0, 6}, {1, 2}}},    {1, 1, true, 10, {{4, 15}, {8, 1}}},
        {6, 2, true, 12, {{5, 2}}},           {2, 1, true, 14, {{2, 2}, {7, 10}}}};
    return sales;
}

struct Purchase
{
    int vendor;
    bool thisMonth;
    int day;
    const char *invoiceNo;
    // In the vendor's currency and before tax; purchase() adds the tax line for domestic vendors.
    std::vector<std::pair<int, qlonglong>> lines; // GLAccountID, cents
};
// Split six and six between the months, like the sales, with the position serving as APInvoiceID.
// The lines on account 14 are goods for stock and must equal the value of the matching receipt.
const std::vector<Purchase> &purchases()
{
    static const std::vector<Purchase> purchases = {{0, false, 6, "R-501", {{14, 46000}}},
                                                    {1, false, 7, "88213", {{57, 250000}}},
                                                    {2, false, 11, "T-4471", {{42, 8500}, {54, 4200}}},
                                                    {8, false, 15, "US-1202", {{50, 60000}}},
                                                    {3, false, 14, "R-502", {{14, 104000}}},
                                                    {4, false, 22, "E-3390", {{58, 18000}}},
                                                    {5, true, 3, "OS-118", {{40, 12500}, {43, 4000}}},
                                                    {1, true, 4, "88297", {{57, 250000}}},
                                                    {6, true, 6, "AU-77", {{39, 9000}}},
                                                    {9, true, 9, "UK-450", {{52, 15000}}},
                                                    {7, true, 11, "F-1010", {{73, 7500}}},
                                                    {2, true, 13, "T-4532", {{42, 8500}, {54, 3800}}}};
    return purchases;
}

// Inventory movements other than sales: receipts (bought on the purchases
// "R-501" and "R-502") and adjustments.
struct Movement
{
    int item;
    // Negative when goods leave the stock.
    int quantity;
    qlonglong unitCost; // cents
};
struct Receipt
{
    const char *number;
    const char *purchaseOrder; // empty: received without an order
    int vendor, warehouse, day;
    std::vector<Movement> lines;
};
// Vendor, day and value agree with the purchase that paid for the goods. Receipt 1001 is worth 20
// x 12.00 + 10 x 22.00 = 460.00, the amount of "R-501"; receipt 1002 comes to 280.00 + 610.00 +
// 150.00 = 1040.00, the amount of "R-502".
const Receipt Receipts[] = {{"1001", "501", 0, 1, 6, {{0, 20, 1200}, {1, 10, 2200}}},
                            {"1002", "", 3, 2, 14, {{5, 10, 2800}, {6, 10, 6100}, {7, 50, 300}}}};
struct Adjustment
{
    const char *description;
    int warehouse;
    // Passed to Loader::day together with the day below, where day 0 stands for the end of the
    // month.
    int monthOffset; // 0 the end of M-2, 1 in M-1, 2 in M
    int day;
    std::vector<Movement> lines;
};
// The opening counts give the stock that later sales draw on. Cable, item 4, starts with 40 in
// warehouse 1 and sells 20 and then 15, leaving 5; a larger sale would need a larger count here to
// keep the balance from going below zero.
const std::vector<Adjustment> &adjustments()
{
    static const std::vector<Adjustment> adjustments = {
        {"Opening stock count",
         1,
         0,
         0,
         {{0, 40, 1200},
          {1, 40, 2200},
          {2, 40, 4100},
          {3, 40, 600},
          {4, 40, 450},
          {5, 40, 2800},
          {6, 40, 6100},
          {7, 40, 300}}},
        {"Opening stock count - Annex", 2, 1, 2, {{5, 10, 2800}, {6, 10, 6100}, {7, 10, 300}}},
        {"Damaged in storage", 1, 2, 3, {{3, -2, 600}}}};
    return adjustments;
}

// Meant for a single run: the JV counter, the stock and the balances start empty and grow while
// the tables are written, and nothing resets them.
class Loader
{
public:
    Loader(Database &db, SampleRegion region, const QDate &today) : m_db(db), m_region(region)
    {
        // Only the month and year of today matter. Going back from the first of the month avoids
        // shortened dates: from 31 March, one month back would be the end of February, but from 1
        // March it is 1 February.
        m_thisMonth = QDate(today.year(), today.month(), 1);
        m_lastMonth = m_thisMonth.addMonths(-1);
        m_twoBack = m_thisMonth.addMonths(-2);
    }

    void run()
    {
        company();
        chart();
        statements();
        budget();
        currenciesBanksTaxes();
        parties();
        items();
        // The opening entries must come first to get JV numbers 1001 and 1002.
        setupJvs();
        // JV numbers follow the months: each month's invoices, purchase
        // then sale, and the ledger JVs closing the month before.
        for (int k = 0; k < 6; ++k) {
            // The first six purchases and sales belong to last month and take JV numbers 1003 to
            // 1014; the ledger JVs after them take 1015 to 1022.
            purchase(k);
            sale(k);
        }
        ledgerJvs();
        for (int k = 6; k < 12; ++k) {
            purchase(k);
            sale(k);
        }
        // Has to follow the sales, because it ends by writing the stock balances and the sales
        // have already taken goods out.
        inventory();
        // Comes last, when the balances are final and the next JV number is known.
        controls();
    }

private:
    // Sets only the fields named; the others stay as a new Record has them. Field names must exist
    // in the table's layout, which is looked up by the table name.
    void put(const char *table, Values values)
    {
        Record r(Database::layout(QString::fromLatin1(table)));
        for (const auto &[field, cell] : values)
            r.setValue(QString::fromLatin1(field), cell.value);
        m_db.insert(r);
    }
    QString text(const char *generic) const { return regional(QString::fromUtf8(generic), m_region); }
    // Month 0 is two months back, 1 is last month and anything else is this month. Day 0 gives the
    // last day, found as the day before the next month's first, so in March of a leap year day(1,
    // 0) is 29 February. Other days must exist in any month; the lists stay at 24 or below.
    QDate day(int monthOffset, int d) const
    {
        const QDate first = monthOffset == 0 ? m_twoBack : monthOffset == 1 ? m_lastMonth : m_thisMonth;
        return d == 0 ? first.addMonths(1).addDays(-1) : QDate(first.year(), first.month(), d);
    }

    void company();
    void chart();
    void statements();
    void budget();
    void currenciesBanksTaxes();
    void parties();
    void items();
    void setupJvs();
    void ledgerJvs();
    void purchase(int i);
    void sale(int i);
    void inventory();
    void controls();

    // Built with designated initialisers, which have to name the fields in the order they are
    // declared here.
    struct Jv
    {
        QDate date;
        QString source = QStringLiteral("GL"), type = QStringLiteral("JV");
        QString description;
        bool autoReverse = false;
        // Left unset unless the JV comes from an invoice, and then stored as null.
        QVariant vendor, apInvoice, customer, arInvoice;
        // Debits are positive and credits negative, in home value except where an exchange account
        // carries the difference. They must add up to zero.
        std::vector<std::pair<int, qlonglong>> lines; // GLAccountID, ten-thousandths
    };
    void journal(const Jv &jv);
    void history(int item, int warehouse, const QDate &date, int type, int quantity, qlonglong unitCost,
                 const QString &description, const char *link, int linkId);

    Database &m_db;
    SampleRegion m_region;
    QDate m_thisMonth, m_lastMonth, m_twoBack;
    // The next JVID, starting at 0, and so also the number of JVs written so far.
    int m_nextJv = 0;
    std::map<std::pair<int, int>, int> m_stock; // (item, warehouse) -> quantity
    // Keyed by the stored id, not the list position, and kept in the party's own currency in
    // ten-thousandths.
    std::map<int, qlonglong> m_customerBalance, m_vendorBalance;
};

void Loader::company()
{
    // The fiscal year is that of the oldest entries: for a sample loaded in January or February it
    // is the previous calendar year.
    put("Company", {{"CompanyNo", 1},
                    {"CompanyName", sampleCompanyTitle(m_region)},
                    {"FiscalYear", m_twoBack.year()},
                    {"AddressLine1", "100 Market Street"},
                    {"AddressLine2", "Suite 210"},
                    {"AddressLine3", "Toronto, ON  M5E 1J4"},
                    {"Phone", "416-555-0100"},
                    {"TaxNo", "123456789 RT0001"},
                    {"ARInvoiceStyle", 0},
                    {"ARInvoiceCopies", 1},
                    {"ApplicationVersion", QStringLiteral(KOR_VERSION)},
                    {"BackupOnExit", 2}});
}

void Loader::chart()
{
    // Names pass through text() and so follow the region, while numbers and ids are the same
    // everywhere.
    for (const Account &a : accounts()) {
        const QString number = QString::fromLatin1(a.number);
        put("GLAccnt", {{"GLAccountID", a.id},
                        {"GLAccount", number},
                        {"AccountName", text(a.name)},
                        {"AccountType", accountTypeOf(number)},
                        {"RetainedEarnings", number == QLatin1String("3110")},
                        {"Suspended", false}});
    }
}

void Loader::statements()
{
    put("FStmt",
        {{"StmtID", 0}, {"StmtTitle", "Income Statement"}, {"ColumnFormat", "Net Change: Compare budget"}});
    put("FStmt", {{"StmtID", 1}, {"StmtTitle", "Balance Sheet"}, {"ColumnFormat", "Balance: Compare year"}});
    put("FStmtCtl", {{"NextStmtID", 3}});
    for (const StatementLine &l : statementLines()) {
        put("FStmtLin", {{"StmtID", l.stmt},
                         {"Seq", l.seq},
                         {"LineNo", l.lineNo},
                         {"LineHeading", QString::fromLatin1(l.heading)},
                         {"LineType", QString::fromLatin1(l.type)}});
        // A missing upper end is stored as null and marks a single account.
        for (const auto &[from, to] : l.ranges)
            put("FStmtLAc", {{"StmtID", l.stmt},
                             {"Seq", l.seq},
                             {"AccountFrom", QString::fromLatin1(from)},
                             {"AccountTo", to ? QVariant(QString::fromLatin1(to)) : QVariant()}});
        // One row for a total the line adds into, so Gross Sales writes three.
        for (int total : l.totals)
            put("FStmtLTo", {{"StmtID", l.stmt}, {"Seq", l.seq}, {"TotalLineSeq", total}});
    }
}

void Loader::budget()
{
    for (const auto &[account, perPeriod] : budgetPerPeriod()) {
        // Fills the record directly instead of through put(), because the twelve Amount fields
        // have names made up in the loop.
        Record r(Database::layout(u"GLBudget"));
        r.setValue(u"GLAccountID", account);
        // The budget is for the year of the current month, which in January or February is not the
        // company's fiscal year set above.
        r.setValue(u"GLYear", m_thisMonth.year());
        r.setValue(u"ActualBudget", QStringLiteral("B"));
        // The same amount goes into all twelve periods: 250 is stored as 250 x 100 x 100 =
        // 2500000.
        for (int p = 1; p <= 12; ++p)
            r.setValue(QStringLiteral("Amount%1").arg(p), money(qlonglong(perPeriod) * 100 * Cents));
        m_db.insert(r);
    }
}

void Loader::currenciesBanksTaxes()
{
    // Spelled as in the chart of accounts, so that text() gives a bank and its GL account the same
    // name.
    static const char *bankNames[] = {"Bank - Domestic", "Bank - Foreign 1", "Bank - Foreign 2"};
    for (const Currency &c : Currencies) {
        // The Canadian names come from the currency list and not from text(), which would give
        // codes such as "USD".
        put("Currency",
            {{"CurrencyID", c.id},
             {"CurrencyName", m_region == SampleRegion::Canada ? QString::fromLatin1(c.canadianName)
                                                               : QString::fromLatin1(c.name)},
             {"ExchangeRate", double(c.rateNum) / c.rateDen},
             {"GainLossExchangeGLAccntID", c.gainLoss ? QVariant(c.gainLoss) : QVariant()},
             {"APGLAccountID", c.apAccount},
             {"APDiscGLAccountID", c.discountAp},
             {"ARGLAccountID", c.arAccount},
             {"ARDiscGLAccountID", c.discountAr},
             {"DfltWriteOffGLAccountID", 68}});
        put("Bank", {{"BankID", c.id},
                     {"BankName", text(bankNames[c.id - 1])},
                     {"BankGLAccountID", c.id},
                     {"CurrencyID", c.id}});
    }
    // Items use only the codes G and P. The rates of 5 and 7 percent are written out again in
    // purchase() and sale(), so a change here must be made there as well.
    put("Tax", {{"TaxID", 1},
                {"TaxName", text("Tax1 (GST)")},
                {"Rate", 5.0},
                {"TaxCode", "G"},
                {"TaxDescription", text("Tax1 (GST)")},
                {"TaxGLAccountID", 19}});
    put("Tax", {{"TaxID", 2},
                {"TaxName", text("Tax2")},
                {"Rate", 7.0},
                {"TaxCode", "P"},
                {"TaxDescription", text("Tax2")},
                {"TaxGLAccountID", 20}});
    put("Tax", {{"TaxID", 3},
                {"TaxName", text("Tax3")},
                {"Rate", 13.0},
                {"TaxCode", "H"},
                {"TaxDescription", text("Tax3")},
                {"TaxGLAccountID", 21}});
}

void Loader::parties()
{
    static const char *customerTypes[] = {"Retail", "Contractor", "Wholesale"};
    static const char *vendorTypes[] = {"Inventory", "Services", "Utilities"};
    static const std::pair<const char *, const char *> salesmen[] = {
        {"Ford", "Helen"}, {"Martin", "Greg"}, {"Singh", "Priya"}};
    // One loop serves three tables because the three lists have three entries each; the ids 1 to 3
    // are what Party::type and Party::salesman refer to.
    for (int i = 0; i < 3; ++i) {
        put("CusType", {{"CustomerTypeID", i + 1}, {"TypeName", customerTypes[i]}});
        put("VendType", {{"VendorTypeID", i + 1}, {"TypeName", vendorTypes[i]}});
        put("Salesman", {{"SalesmanID", i + 1},
                         {"LastName", salesmen[i].first},
                         {"FirstName", salesmen[i].second},
                         {"JobTitle", "Sales Representative"}});
    }
    for (int i = 0; i < int(std::size(Customers)); ++i) {
        const Party &p = Customers[i];
        // Foreign customers get no tax ids, in line with sale(), which charges them no tax.
        const bool domestic = p.currency == 1;
        // The terms of 2 percent in 10 days and 30 days net are repeated on the invoices in sale()
        // and should stay the same. The credit limit is 10000.00, stored as 100000000.
        put("Customer", {{"CustomerID", FirstCustomerId + i},
                         {"CustomerNo", QString::number(1012 + i)},
                         {"CustomerName", p.name},
                         {"AddressLine1", p.address},
                         {"City", p.city},
                         {"StateProv", p.prov},
                         {"ZipCode", p.zip},
                         {"Country", p.country},
                         {"Contact", p.contact},
                         {"Phone", p.phone},
                         {"Tax1ID", domestic ? QVariant(1) : QVariant()},
                         {"Tax2ID", domestic ? QVariant(2) : QVariant()},
                         {"CurrencyID", p.currency},
                         {"CreditLimit", money(10000 * 100 * Cents)},
                         {"DiscPC", 2.0},
                         {"DiscDays", 10},
                         {"NetDays", 30},
                         {"COD", false},
                         {"Suspended", false},
                         {"PrintStatement", true},
                         {"AllowBackorders", false},
                         {"SalesmanID", p.salesman},
                         {"CustomerTypeID", p.type}});
    }
    for (int i = 0; i < int(std::size(Vendors)); ++i) {
        const Party &p = Vendors[i];
        // The 30 net days are also the span purchase() uses for the due date.
        put("Vendor", {{"VendorID", FirstVendorId + i},
                       {"VendorNo", QString::number(1001 + i)},
                       {"VendorName", p.name},
                       {"AddressLine1", p.address},
                       {"City", p.city},
                       {"StateProv", p.prov},
                       {"ZipCode", p.zip},
                       {"Country", p.country},
                       {"Contact", p.contact},
                       {"Phone", p.phone},
                       {"DiscPC", 0.0},
                       {"DiscDays", 0},
                       {"NetDays", 30},
                       {"DelayDays", 0},
                       {"CurrencyID", p.currency},
                       {"VendorTypeID", p.type},
                       {"Suspended", false}});
    }
}

void Loader::items()
{
    // Type name, whether stock is kept, and the costing method; the position plus 1 is the
    // ItemTypeID.
    static const std::tuple<const char *, bool, int> types[] = {{"Hardware", true, 1},
                                                                {"Office Supplies", true, 1},
                                                                {"Service", false, 0},
                                                                {"Non-stock", false, 0},
                                                                {"Labour", false, 0}};
    for (int i = 0; i < 5; ++i)
        put("ItemType", {{"ItemTypeID", i + 1},
                         {"TypeName", std::get<0>(types[i])},
                         {"Inventory", std::get<1>(types[i])},
                         {"CostingMethod", std::get<2>(types[i])}});
    put("Warehse", {{"WarehouseID", 1}, {"WarehouseName", "Main"}});
    put("Warehse", {{"WarehouseID", 2}, {"WarehouseName", "Annex"}});
    for (int i = 0; i < int(std::size(Items)); ++i) {
        const Item &it = Items[i];
        // Items without stock leave the cost and inventory accounts and both cost fields null, not
        // zero. Sales go to account 34 whatever the type.
        put("Item", {{"ItemID", FirstItemId + i},
                     {"ItemNo", QString::number(1006 + i)},
                     {"ItemDescription", it.description},
                     {"SalesGLAccountID", 34},
                     {"COGSGLAccountID", stocked(it) ? QVariant(38) : QVariant()},
                     {"InventoryGLAccountID", stocked(it) ? QVariant(14) : QVariant()},
                     {"TaxCodes", it.taxCodes},
                     {"UnitPrice", money(it.price * Cents)},
                     {"WgtAvgCost", stocked(it) ? money(it.cost * Cents) : QVariant()},
                     {"StandardCost", stocked(it) ? money(it.cost * Cents) : QVariant()},
                     {"Suspended", false},
                     {"ItemTypeID", it.type}});
    }
}

// The single way JVs are written, so numbering and balance are kept here. It stores the header,
// then the lines in the order given, with Seq counted from 1.
void Loader::journal(const Jv &jv)
{
    qlonglong sum = 0, debits = 0;
    for (const auto &[account, amount] : jv.lines) {
        sum += amount;
        // Debits alone make up JVAmount; the full sum would be zero. The depreciation JV has
        // debits of 250.00 and 133.33, giving 383.33.
        if (amount > 0) debits += amount;
    }
    // Stops before anything of this JV is written and before its number is used; the exception
    // leaves run() and the transaction is not committed. It guards against slips when the amounts
    // in the lists are edited.
    if (sum != 0)
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("Sample JV '%1' does not balance").arg(jv.description), u"JV"_s);
    // The id starts at 0 and the visible number at 1001, and both go up together.
    const int id = m_nextJv++;
    put("JV", {{"JVID", id},
               {"GLYear", jv.date.year()},
               {"GLPeriod", jv.date.month()},
               {"JVNumber", 1001 + id},
               {"Source", jv.source},
               {"TransType", jv.type},
               {"TransDate", jv.date},
               {"TransDescription", jv.description},
               {"VendorID", jv.vendor},
               {"APInvoiceID", jv.apInvoice},
               {"CustomerID", jv.customer},
               {"ARInvoiceID", jv.arInvoice},
               {"JVAmount", money(debits)},
               {"Posted", false},
               {"AutoReverse", jv.autoReverse}});
    int seq = 0;
    for (const auto &[account, amount] : jv.lines)
        put("JVDet", {{"JVID", id}, {"Seq", ++seq}, {"GLAccountID", account}, {"GLAmount", money(amount)}});
}

// Turns dollars and cents into ten-thousandths: dollars(133, 33) is 1333300. For a credit the
// minus sign goes in front of the call, because dollars(-133, 33) would add the cents and give
// -132.67.
constexpr qlonglong dollars(qlonglong d, qlonglong c = 0)
{
    return (d * 100 + c) * Cents;
}

void Loader::setupJvs()
{
    // M-2: the opening balances and the month-end revaluation of the foreign banks.
    const QDate setup = day(0, 0);
    // Debits and credits both come to 108000.00. Retained Earnings, account 32, takes what
    // remains, so a change to another line must be balanced there.
    journal({.date = setup,
             .description = QStringLiteral("To record setup of company"),
             .lines = {{1, dollars(60000)},
                       {2, dollars(2500)},
                       {3, dollars(2000)},
                       {4, dollars(8500)},
                       {14, dollars(12000)},
                       {15, dollars(15000)},
                       {16, dollars(8000)},
                       {17, -dollars(3000)},
                       {18, -dollars(1600)},
                       {32, -dollars(103400)}}});
    // Two pairs that balance separately: a gain of 50.00 on the first foreign bank and a loss of
    // 40.00 on the second.
    journal({.date = setup,
             .description = QStringLiteral("Month-end currency conversion"),
             .autoReverse = true,
             .lines = {{2, dollars(50)}, {66, -dollars(50)}, {67, dollars(40)}, {3, -dollars(40)}}});
}

void Loader::ledgerJvs()
{
    const QDate monthEnd = day(1, 0);
    // Clears the 8500.00 of domestic receivables brought in by the opening entry, so that account
    // 4 then holds only the sample's own invoices.
    journal({.date = day(1, 10),
             .description = QStringLiteral("To record AR payments entered to old system"),
             .lines = {{1, dollars(8500)}, {4, -dollars(8500)}}});
    // Charges the two depreciation accounts and credits the matching accumulated accounts, 17 and
    // 18.
    journal({.date = monthEnd,
             .description = QStringLiteral("To record depreciation"),
             .lines = {
                 {62, dollars(250)}, {63, dollars(133, 33)}, {17, -dollars(250)}, {18, -dollars(133, 33)}}});
    journal({.date = monthEnd,
             .description = QStringLiteral("To accrue income tax"),
             .lines = {{74, dollars(1200)}, {22, -dollars(1200)}}});
    journal({.date = monthEnd,
             .description = QStringLiteral("To record salary"),
             .lines = {{33, dollars(4000)}, {65, dollars(6000)}, {1, -dollars(10000)}}});
    // The locale is fixed to English, so the month name matches the rest of the text on a computer
    // set to another language.
    const QString statement = QStringLiteral(" bank to statement of ") +
                              QLocale(QLocale::English).toString(monthEnd, QStringLiteral("MMMM yyyy"));
    // One charge for a bank, in the order of Currencies.
    const qlonglong charges[] = {dollars(35), dollars(18, 75), dollars(12)};
    // Writes three JVs. The currency id is used directly as the GL account of its bank, and the
    // description takes the region's name for the currency.
    for (const Currency &c : Currencies)
        journal({.date = monthEnd,
                 .description = QStringLiteral("To reconcile ") + text(c.name) + statement,
                 .lines = {{44, charges[c.id - 1]}, {c.id, -charges[c.id - 1]}}});
    // Adjusts the exchange accounts of the foreign receivables, 9 and 12, and leaves the
    // receivable accounts in the customers' currencies.
    journal({.date = monthEnd,
             .description = QStringLiteral("Month-end currency conversion"),
             .autoReverse = true,
             .lines = {{9, dollars(45)}, {66, -dollars(45)}, {67, dollars(30)}, {12, -dollars(30)}}});
}

// Writes an invoice, its detail lines and its JV. The domestic invoice "T-4471" has 85.00 and
// 42.00, so tax is 6.35 and the total 133.35.
void Loader::purchase(int i)
{
    const Purchase &p = purchases()[size_t(i)];
    const Party &v = Vendors[p.vendor];
    const Currency &c = Currencies[v.currency - 1];
    const QDate date = day(p.thisMonth ? 2 : 1, p.day);
    std::vector<std::pair<int, qlonglong>> lines = p.lines;
    qlonglong net = 0;
    for (const auto &l : p.lines)
        net += l.second;
    // The tax becomes a further line on account 13, so the invoice detail and the JV both include
    // it below without special treatment.
    if (c.id == 1) lines.push_back({13, net * 5 / 100}); // sales tax paid on domestic purchases
    qlonglong total = 0;
    for (const auto &l : lines)
        total += l.second;
    const int vendorId = FirstVendorId + p.vendor;
    // Nothing is paid in the sample, so the amount owing equals the invoice amount.
    put("APInv", {{"APInvoiceID", i},
                  {"VendorID", vendorId},
                  {"InvoiceNo", p.invoiceNo},
                  {"Description", QString(QStringLiteral("Invoice ") + QLatin1String(p.invoiceNo))},
                  {"InvoiceDate", date},
                  {"DueDate", date.addDays(30)},
                  {"InvoiceAmount", money(total * Cents)},
                  {"PaidAmount", money(0)},
                  {"DiscountAmount", money(0)},
                  {"DiscPC", 0.0},
                  {"DiscountTaken", false},
                  {"Owing", money(total * Cents)},
                  {"GLPeriod", date.month()},
                  {"GLYear", date.year()},
                  {"Posted", true},
                  {"CurrencyID", c.id}});
    m_vendorBalance[vendorId] += total * Cents;
    Jv jv{.date = date,
          .source = QStringLiteral("AP"),
          .type = QStringLiteral("Inv"),
          .description = QStringLiteral("AP Invoice ") + QLatin1String(p.invoiceNo),
          .vendor = vendorId,
          .apInvoice = i};
    int seq = 0;
    for (const auto &[account, cents] : lines) {
        put("APInvDet", {{"APInvoiceID", i},
                         {"Seq", ++seq},
                         {"GLAccountID", account},
                         {"GLAmount", money(cents * Cents)}});
        // The detail row keeps the vendor's currency, while the JV line is converted to home
        // value.
        jv.lines.push_back({account, home(cents * Cents, c)});
    }
    // Foreign payables are kept in the vendor's currency; the exchange
    // account carries the difference to the home value.
    jv.lines.push_back({c.apAccount, -total * Cents});
    // "US-1202" for 600.00 debits account 50 with 750.00 and credits account 26 with 600.00, so
    // account 28 takes the missing 150.00. Domestic invoices have no exchange account and no
    // difference.
    if (c.apExchange) jv.lines.push_back({c.apExchange, -(home(total * Cents, c) - total * Cents)});
    journal(jv);
}

// Adds up the lines first, because the invoice header holds totals, then writes the header, the
// details with their stock movements, and the JV.
void Loader::sale(int i)
{
    const Sale &s = sales()[size_t(i)];
    const Party &cu = Customers[s.customer];
    const Currency &c = Currencies[cu.currency - 1];
    const bool domestic = c.id == 1;
    const QDate date = day(s.thisMonth ? 2 : 1, s.day);
    const QString number = QString::number(10251 + i);
    const int customerId = FirstCustomerId + s.customer;
    // In cents of the customer's currency, except cost, which is in home currency because items
    // are valued there.
    qlonglong subtotal = 0, taxable1 = 0, taxable2 = 0, cost = 0;
    for (const Line &l : s.lines) {
        const Item &it = Items[l.item];
        const qlonglong amount = it.price * l.quantity;
        subtotal += amount;
        // An amount counts toward a tax if the item has its letter and the customer is domestic.
        if (domestic && QByteArray(it.taxCodes).contains('G')) taxable1 += amount;
        if (domestic && QByteArray(it.taxCodes).contains('P')) taxable2 += amount;
        if (stocked(it)) cost += it.cost * l.quantity;
    }
    // Tax is worked out on the invoice's sums, not line by line. The first sale has 250.00 of
    // goods and 75.00 of installation: 5 percent of 325.00 is 16.25, 7 percent of 250.00 is 17.50,
    // and the total is 358.75.
    const qlonglong tax1 = taxable1 * 5 / 100, tax2 = taxable2 * 7 / 100;
    const qlonglong total = subtotal + tax1 + tax2;
    // The tax fields are null and the taxable amounts zero for foreign customers. The exchange
    // rate is kept with the invoice.
    put("ARInv", {{"ARInvoiceID", i},
                  {"CustomerID", customerId},
                  {"InvoiceNo", number},
                  {"WarehouseID", s.warehouse},
                  {"Description", QString(QStringLiteral("Invoice ") + number)},
                  {"InvoiceDate", date},
                  {"InvoiceAmount", money(total * Cents)},
                  {"PaidAmount", money(0)},
                  {"DiscTakenAmount", money(0)},
                  {"WriteOffAmount", money(0)},
                  {"Owing", money(total * Cents)},
                  {"DiscPC", 2.0},
                  {"DiscDays", 10},
                  {"NetDays", 30},
                  {"COD", false},
                  {"GLPeriod", date.month()},
                  {"GLYear", date.year()},
                  {"Printed", true},
                  {"Posted", true},
                  {"Tax1ID", domestic ? QVariant(1) : QVariant()},
                  {"Tax2ID", domestic ? QVariant(2) : QVariant()},
                  {"Tax1Code", domestic ? QVariant(u"G"_s) : QVariant()},
                  {"Tax2Code", domestic ? QVariant(u"P"_s) : QVariant()},
                  {"Tax1Rate", domestic ? QVariant(5.0) : QVariant()},
                  {"Tax2Rate", domestic ? QVariant(7.0) : QVariant()},
                  {"TaxableAmount1", money(taxable1 * Cents)},
                  {"TaxableAmount2", money(taxable2 * Cents)},
                  {"TaxableAmount3", money(0)},
                  {"ExchangeRate", double(c.rateNum) / c.rateDen},
                  {"CurrencyID", c.id}});
    m_customerBalance[customerId] += total * Cents;
    int seq = 0;
    for (const Line &l : s.lines) {
        const Item &it = Items[l.item];
        put("ARInvDet", {{"ARInvoiceID", i},
                         {"Seq", ++seq},
                         {"Quantity", double(l.quantity)},
                         {"ItemID", FirstItemId + l.item},
                         {"UnitPrice", money(it.price * Cents)},
                         {"TaxCodes", domestic ? QVariant(QString::fromUtf8(it.taxCodes)) : QVariant()}});
        // Only stocked items move stock; the quantity is negative because the goods go out.
        if (stocked(it))
            history(l.item, s.warehouse, date, 2, -l.quantity, it.cost, QStringLiteral("Invoice ") + number,
                    "ARInvoiceID", i);
    }
    Jv jv{.date = date,
          .source = QStringLiteral("AR"),
          .type = QStringLiteral("Inv"),
          .description = QStringLiteral("AR Invoice ") + number,
          .customer = customerId,
          .arInvoice = i};
    jv.lines.push_back({c.arAccount, total * Cents});
    // Brings the receivable up to home value. The sale of 240.00 to the customer in Buffalo debits
    // account 7 with 240.00 and account 9 with 60.00, against 300.00 of sales.
    if (c.arExchange) jv.lines.push_back({c.arExchange, home(total * Cents, c) - total * Cents});
    jv.lines.push_back({34, -home(subtotal * Cents, c)});
    // Taxes need no conversion, since they arise only on domestic sales, where the rate is 1.
    if (tax1) jv.lines.push_back({19, -tax1 * Cents});
    if (tax2) jv.lines.push_back({20, -tax2 * Cents});
    // A sale of services alone, like the fifth one, has no cost and gets no cost or inventory
    // lines.
    if (cost) {
        jv.lines.push_back({38, cost * Cents});
        jv.lines.push_back({14, -cost * Cents});
    }
    journal(jv);
}

// Records one stock movement and counts it in m_stock, so every change of stock must go through
// here to reach the balances. The type is 1 for an adjustment, 2 for a sale, 3 for a receipt on an
// order and 4 for one without. link is the name of the field that points back to the source
// document, and linkId its value.
void Loader::history(int item, int warehouse, const QDate &date, int type, int quantity, qlonglong unitCost,
                     const QString &description, const char *link, int linkId)
{
    put("IHist", {{"ItemID", FirstItemId + item},
                  {"WarehouseID", warehouse},
                  {"GLYear", date.year()},
                  {"GLPeriod", date.month()},
                  {"TransType", type},
                  {"TransDate", date},
                  {"Quantity", double(quantity)},
                  {"UnitCost", money(unitCost * Cents)},
                  {"TransDescription", description},
                  {link, linkId}});
    // A new pair starts at 0. Sales are recorded before the opening counts, so a quantity can be
    // negative until inventory() has finished.
    m_stock[{item, warehouse}] += quantity;
}

// Writes receipts and adjustments with their movements, then the balances. The receipts make no JV
// of their own, because the purchases "R-501" and "R-502" have already charged the inventory
// account.
void Loader::inventory()
{
    for (int r = 0; r < int(std::size(Receipts)); ++r) {
        const Receipt &rc = Receipts[r];
        const QDate date = day(1, rc.day);
        // An empty order number is stored as null and also changes the movement's type and
        // description.
        const bool ordered = *rc.purchaseOrder != 0;
        put("IReceipt",
            {{"ReceiptID", r + 1},
             {"ReceiptNo", rc.number},
             {"GLYear", date.year()},
             {"GLPeriod", date.month()},
             {"ReceiptDate", date},
             {"PurchaseOrderNo", ordered ? QVariant(QString::fromUtf8(rc.purchaseOrder)) : QVariant()},
             {"VendorID", FirstVendorId + rc.vendor},
             {"WarehouseID", rc.warehouse},
             {"Posted", true}});
        int seq = 0;
        for (const Movement &m : rc.lines) {
            put("IRecDet", {{"ReceiptID", r + 1},
                            {"Seq", ++seq},
                            {"ItemID", FirstItemId + m.item},
                            {"QtyReceived", double(m.quantity)},
                            {"UnitCost", money(m.unitCost * Cents)}});
            history(m.item, rc.warehouse, date, ordered ? 3 : 4, m.quantity, m.unitCost,
                    ordered ? QStringLiteral("PO: ") + QLatin1String(rc.purchaseOrder)
                            : QStringLiteral("Receipt ") + QLatin1String(rc.number),
                    "ReceiptID", r + 1);
        }
    }
    for (int a = 0; a < int(adjustments().size()); ++a) {
        const Adjustment &adj = adjustments()[size_t(a)];
        const QDate date = day(adj.monthOffset, adj.day);
        put("IAdjust", {{"AdjustmentID", a + 1},
                        {"GLYear", date.year()},
                        {"GLPeriod", date.month()},
                        {"AdjDate", date},
                        {"AdjDescription", adj.description},
                        {"WarehouseID", adj.warehouse},
                        {"Posted", true}});
        int seq = 0;
        for (const Movement &m : adj.lines) {
            // The detail row has no cost; the unit cost goes only into the movement history.
            put("IAdjDet", {{"AdjustmentID", a + 1},
                            {"Seq", ++seq},
                            {"ItemID", FirstItemId + m.item},
                            {"Quantity", double(m.quantity)}});
            history(m.item, adj.warehouse, date, 1, m.quantity, m.unitCost,
                    QString::fromLatin1(adj.description), "AdjustmentID", a + 1);
        }
    }
    // One row for an item and warehouse that had a movement; services never get one.
    for (const auto &[key, quantity] : m_stock)
        put("IBalance", {{"ItemID", FirstItemId + key.first},
                         {"WarehouseID", key.second},
                         {"QtyOnHand", double(quantity)}});
}

// Stores the party balances and the next free ids and numbers, so that entries made later carry on
// after the sample's.
void Loader::controls()
{
    for (const auto &[customer, balance] : m_customerBalance)
        put("CBalance", {{"CustomerID", customer}, {"Balance", money(balance)}});
    for (const auto &[vendor, balance] : m_vendorBalance)
        put("VBalance", {{"VendorID", vendor}, {"Balance", money(balance)}});
    // Twelve purchases and twelve sales use the ids 0 to 11, and the last sale has invoice number
    // 10262. These counters are fixed numbers and must be raised by hand when the lists grow.
    put("APInvCtl", {{"NextInvoiceID", 12}});
    put("ARInvCtl", {{"NextInvoiceID", 12}, {"NextInvoiceNo", 10263}});
    // Seven customers end at id 10017 and number 1018, ten vendors at id 10009 and number 1010.
    put("CustCtl", {{"NextCustomerNo", 1019}, {"NextCustomerID", 10018}});
    put("VendCtl", {{"NextVendorNo", 1011}, {"NextVendorID", 10010}});
    // Twelve items end at id 10003 and number 1017; there are three adjustments and two receipts,
    // the last numbered 1002.
    put("ItemCtl", {{"NextItemNo", 1018},
                    {"NextItemID", 10004},
                    {"NextInvAdjustmentID", 4},
                    {"NextInvReceiptID", 3},
                    {"NextInvReceiptNo", 1003}});
    // Taken from the running counter, so it follows added JVs by itself. As it stands, 34 JVs give
    // 34 and 1035.
    put("JVCtl", {{"NextJVID", m_nextJv}, {"NextJVNumber", 1001 + m_nextJv}});
}

} // namespace

// Goes by the territory of the system's locale, not its language, so French and English Canada
// both count; any other territory gets the generic sample.
SampleRegion sampleRegionFromLocale()
{
    const QString country = QLocale::territoryToString(QLocale::system().territory());
    return country == QLatin1String("Canada") ? SampleRegion::Canada : SampleRegion::Generic;
}

// Also stored as CompanyName by Loader::company.
QString sampleCompanyTitle(SampleRegion region)
{
    return region == SampleRegion::Canada ? QStringLiteral("Sample Data (Canadian)")
                                          : QStringLiteral("Sample Data");
}

// The commit comes after the whole run, so an exception from any step, an unbalanced JV included,
// leaves the transaction uncommitted and passes on to the caller.
void LoadSampleData(Database &db, SampleRegion region, const QDate &today)
{
    AuditScope audit(db, QStringLiteral("Sample data loaded"));
    Database::Transaction tx(db);
    Loader(db, region, today).run();
    tx.commit();
}

} // namespace kor
