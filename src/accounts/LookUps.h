// dmLookUps: one shared, read-only cache per code table (accounts, the three
// sub-account levels, customers, vendors, currencies, taxes, items, banks,
// salesmen) for turning stored IDs into numbers and names, filling pick lists
// and testing whether a value is still in use. A table is read on first use
// and kept; every table is dropped when the company changes, and the next use
// reads the new company's.
#pragma once

#include "session/CompanyContext.h"
#include "session/WindowRegistry.h"

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

namespace kor {

// One entry of a pick list: the ID stored and the texts shown.
struct PickItem
{
    int id = 0;
    QString name;
    QString code; // sub-accounts: SubAccount beside SubAccountName
};

class LookUps
{
public:
    // Reads whatever company `company` holds at each use.
    explicit LookUps(CompanyContext &company);
    ~LookUps();
    LookUps(const LookUps &) = delete;
    LookUps &operator=(const LookUps &) = delete;

    // Drops every table when the registry closes the company's windows.
    void attach(WindowRegistry &windows);

    // The cached rows of a code table in its lookup order: "GLAccnt" (by
    // name), "GLAcSub1".."GLAcSub3" (by name), "Customer", "Vendor",
    // "Currency", "Tax", "Item", "Bank", "Salesman".
    const std::vector<Record> &rows(const QString &table);
    bool isOpen(const QString &table) const { return m_cursors.count(table) > 0; }
    // Reads a table again (rows added by this or another program appear).
    void reread(const QString &table);
    // Drops every table (the company's database was closed).
    void close();

    // ID resolution: an ID with no record gives an empty result, never an error.
    QString accountNo(int glAccountId);
    QString accountName(int glAccountId);
    std::optional<int> accountType(int glAccountId);
    QString subAccountNo(int level, int subAccountId);
    QString subAccountName(int level, int subAccountId);
    // Name and number together: {CustomerName, CustomerNo}.
    std::pair<QString, QString> customer(int customerId);
    std::pair<QString, QString> vendor(int vendorId);
    // The record with this key in a cached table, or nullptr.
    const Record *find(const QString &table, int id);

    // Accounts by name showing AccountName; a level's sub-accounts by name
    // showing SubAccountName and SubAccount.
    std::vector<PickItem> accountPickList();
    std::vector<PickItem> subAccountPickList(int level);

    // Whether any record of a cached table holds `value` in `field`.
    bool referenced(const QString &table, const QString &field, const QVariant &value);

private:
    struct Cursor
    {
        std::vector<Record> rows;
        std::unordered_map<int, size_t> byId;
    };
    class CompanyWatch;
    Cursor &open(const QString &table);
    QString field(const QString &table, int id, QStringView field);

    CompanyContext &m_company;
    const Database *m_openedOn = nullptr;
    std::map<QString, Cursor> m_cursors;
    std::unique_ptr<CompanyWatch> m_watch;
    WindowRegistry *m_windows = nullptr;
};

// The calculated display fields, cut to their lengths.
QString customerAddress(const Record &customer);       // 100
QString customerShipToAddress(const Record &customer); // 100
QString vendorAddress(const Record &vendor);           // 100
QString vendorTerms(const Record &vendor);             // 60
QString salesmanFullName(const Record &salesman);      // 60

} // namespace kor
