/*
 * Answers ID lookups, pick lists and use checks from whole tables held in memory. Each of these
 * goes through open(), which reads a table on first use into a vector of rows, in the order of its
 * index, and a map from ID to position in that vector. Later calls use the kept rows until
 * reread(), close() or a change of database drops them, so a pointer or reference from find() or
 * rows() must not be held across any of those. The functions for addresses, terms and full names
 * stand apart: they build text from one record and keep nothing.
 */
#include "accounts/LookUps.h"

namespace kor {

namespace {

// Describes a table that can be cached: the index sets the order of the kept rows and idField
// supplies the keys of byId.
struct CodeTable
{
    const char *table;
    const char *index;
    const char *idField;
};

// Only tables listed here can be opened. A new entry needs an integer ID field, because byId is
// keyed on int.
const CodeTable kTables[] = {
    {"GLAccnt", "AccountName1", "GLAccountID"},      {"GLAcSub1", "SubAccountName1", "SubAccountID"},
    {"GLAcSub2", "SubAccountName1", "SubAccountID"}, {"GLAcSub3", "SubAccountName1", "SubAccountID"},
    {"Customer", "CustomerName1", "CustomerID"},     {"Vendor", "VendorName1", "VendorID"},
    {"Currency", "CurrencyName1", "CurrencyID"},     {"Tax", "TaxName1", "TaxID"},
    {"Item", "ItemDescription1", "ItemID"},          {"Bank", "BankName1", "BankID"},
    {"Salesman", "FullName", "SalesmanID"},
};

const CodeTable &describe(const QString &table)
{
    for (const CodeTable &t : kTables)
        if (table == QLatin1String(t.table)) return t;
    throw DbError(DbErrorKind::Other, QStringLiteral("'%1' is not a lookup table").arg(table), table);
}

QString subTable(int level)
{
    // The level is not checked here; level 4 gives "GLAcSub4", which describe() refuses by
    // throwing.
    return QStringLiteral("GLAcSub%1").arg(level);
}

// The first part, then each later part that is not empty after ", ".
QString joinAddress(const Record &r, const char *const (&fields)[6])
{
    QString text = r.text(QString::fromLatin1(fields[0]));
    for (int i = 1; i < 6; ++i) {
        const QString part = r.text(QString::fromLatin1(fields[i]));
        if (!part.isEmpty()) text += QStringLiteral(", ") + part;
    }
    // Cut last, separators included, so a long address loses its end. The parts "A", "" and "C"
    // give "A, C".
    return text.left(100);
}

QString daysOrZero(const Record &r, QStringView field)
{
    return QString::number(r.integer(field).value_or(0));
}

} // namespace

QString customerAddress(const Record &customer)
{
    static const char *const fields[6] = {"AddressLine1", "AddressLine2", "City",
                                          "StateProv",    "ZipCode",      "Country"};
    return joinAddress(customer, fields);
}

QString customerShipToAddress(const Record &customer)
{
    static const char *const fields[6] = {"ShipToAddressLine1", "ShipToAddressLine2", "ShipToCity",
                                          "ShipToStateProv",    "ShipToZipCode",      "ShipToCountry"};
    return joinAddress(customer, fields);
}

QString vendorAddress(const Record &vendor)
{
    // Works because a vendor record is read by the same address field names as a customer's main
    // address.
    return customerAddress(vendor);
}

QString vendorTerms(const Record &vendor)
{
    // A discount of 2 with 10 days, net 30 and delay 5 gives "Terms: 2% 10   Net 30   Delay 5";
    // without a discount it is "Terms: Net 30   Delay 5". Unset days count as 0.
    QString text = QStringLiteral("Terms: ");
    const double discount = vendor.value(u"DiscPC").toDouble();
    if (discount > 0)
        text += QString::number(discount, 'g', 15) + QStringLiteral("% ") + daysOrZero(vendor, u"DiscDays") +
                QStringLiteral("   ");
    text += QStringLiteral("Net ") + daysOrZero(vendor, u"NetDays");
    text += QStringLiteral("   Delay ") + daysOrZero(vendor, u"DelayDays");
    return text.left(60);
}

QString salesmanFullName(const Record &salesman)
{
    const QString first = salesman.text(u"FirstName");
    const QString last = salesman.text(u"LastName");
    // The space is added only between two names; with one missing, the plain join gives the other
    // alone.
    const QString full =
        !first.isEmpty() && !last.isEmpty() ? QString(first + u' ' + last) : QString(first + last);
    return full.left(60);
}

// Sits in the window registry under the module's name so that closing the
// company's windows also closes the cached tables of that company.
class LookUps::CompanyWatch final : public ShellWindow
{
public:
    explicit CompanyWatch(LookUps &owner) : m_owner(owner) {}
    QString windowName() const override { return QStringLiteral("dmLookUps"); }
    bool isShown() const override { return false; }
    // The cache holds no edits to ask the user about; the tables are dropped in destroyWindow().
    void requestClose() override {}
    void destroyWindow() override { m_owner.close(); }

private:
    LookUps &m_owner;
};

LookUps::LookUps(CompanyContext &company) : m_company(company), m_watch(std::make_unique<CompanyWatch>(*this))
{
}

LookUps::~LookUps()
{
    // Keeps the registry from holding a pointer to a watch that is about to be destroyed.
    // m_windows is null when attach() was never called.
    if (m_windows) m_windows->remove(m_watch.get());
}

void LookUps::attach(WindowRegistry &windows)
{
    m_windows = &windows;
}

LookUps::Cursor &LookUps::open(const QString &table)
{
    Database *db = m_company.database.get();
    // Tested on every use, before the search below, so that rows read from one database are not
    // given out for another.
    if (db != m_openedOn) {
        m_cursors.clear();
        m_openedOn = db;
    }
    if (auto it = m_cursors.find(table); it != m_cursors.end()) return it->second;
    const CodeTable &t = describe(table);
    if (!db) throw DbError(DbErrorKind::Other, QStringLiteral("No company is open"), table);
    if (m_windows) m_windows->add(m_watch.get());
    // Filled as a local and stored only when complete: if the read throws, no half-read table is
    // kept and the next use tries again.
    Cursor cursor;
    db->forEach(Selection{.table = table, .index = QLatin1String(t.index)}, [&](const Record &r) {
        // The size before push_back is the position this row will get. Positions are kept rather
        // than pointers because the growing vector moves its records. If an ID occurs twice,
        // emplace keeps the first; a null ID is filed under 0.
        cursor.byId.emplace(r.integer(QString::fromLatin1(t.idField)).value_or(0), cursor.rows.size());
        cursor.rows.push_back(r);
        return true;
    });
    return m_cursors.emplace(table, std::move(cursor)).first->second;
}

const std::vector<Record> &LookUps::rows(const QString &table)
{
    return open(table).rows;
}

void LookUps::reread(const QString &table)
{
    // Without the erase, open() would return the kept rows. If the new read throws, the table
    // stays closed and isOpen() gives false.
    m_cursors.erase(table);
    open(table);
}

void LookUps::close()
{
    m_cursors.clear();
    m_openedOn = nullptr;
}

const Record *LookUps::find(const QString &table, int id)
{
    Cursor &c = open(table);
    const auto it = c.byId.find(id);
    return it == c.byId.end() ? nullptr : &c.rows[it->second];
}

QString LookUps::field(const QString &table, int id, QStringView field)
{
    const Record *r = find(table, id);
    // Only a missing record gives empty text; a failure in open(), such as no company being open,
    // still throws.
    return r ? r->text(field) : QString();
}

QString LookUps::accountNo(int glAccountId)
{
    return field(QStringLiteral("GLAccnt"), glAccountId, u"GLAccount");
}

QString LookUps::accountName(int glAccountId)
{
    return field(QStringLiteral("GLAccnt"), glAccountId, u"AccountName");
}

std::optional<int> LookUps::accountType(int glAccountId)
{
    const Record *r = find(QStringLiteral("GLAccnt"), glAccountId);
    // An unknown account and an account with no type both give std::nullopt, so callers cannot
    // tell them apart.
    return r ? r->integer(u"AccountType") : std::nullopt;
}

QString LookUps::subAccountNo(int level, int subAccountId)
{
    return field(subTable(level), subAccountId, u"SubAccount");
}

QString LookUps::subAccountName(int level, int subAccountId)
{
    return field(subTable(level), subAccountId, u"SubAccountName");
}

std::pair<QString, QString> LookUps::customer(int customerId)
{
    const Record *r = find(QStringLiteral("Customer"), customerId);
    return r ? std::pair{r->text(u"CustomerName"), r->text(u"CustomerNo")} : std::pair<QString, QString>{};
}

std::pair<QString, QString> LookUps::vendor(int vendorId)
{
    const Record *r = find(QStringLiteral("Vendor"), vendorId);
    return r ? std::pair{r->text(u"VendorName"), r->text(u"VendorNo")} : std::pair<QString, QString>{};
}

std::vector<PickItem> LookUps::accountPickList()
{
    // The items are copies, so a list already handed out outlives a reread but does not show its
    // changes.
    std::vector<PickItem> items;
    for (const Record &r : rows(QStringLiteral("GLAccnt")))
        items.push_back(
            {r.integer(u"GLAccountID").value_or(0), r.text(u"AccountName"), r.text(u"GLAccount")});
    return items;
}

std::vector<PickItem> LookUps::subAccountPickList(int level)
{
    std::vector<PickItem> items;
    for (const Record &r : rows(subTable(level)))
        items.push_back(
            {r.integer(u"SubAccountID").value_or(0), r.text(u"SubAccountName"), r.text(u"SubAccount")});
    return items;
}

bool LookUps::referenced(const QString &table, const QString &field, const QVariant &value)
{
    // Null fields are passed over, so an unset reference is not a use. The answer is as old as the
    // table's last read.
    for (const Record &r : rows(table))
        if (!r.isNull(field) && r.value(field) == value) return true;
    return false;
}

} // namespace kor
