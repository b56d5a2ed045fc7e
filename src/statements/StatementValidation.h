// Checks a statement against the chart of accounts: accounts it leaves out,
// counts more than once, or includes although their type does not belong
// on an income statement.
#pragma once

#include <QString>
#include <vector>

namespace kor {

class Database;

struct ValidationEntry
{
    QString account;
    QString name;
    QString typeName;
    friend bool operator==(const ValidationEntry &, const ValidationEntry &) = default;
};

struct StatementValidation
{
    QString title;
    // "Financial Statement Validation: " + the statement title.
    QString caption;
    std::vector<ValidationEntry> missing;
    std::vector<ValidationEntry> moreThanOnce;
    std::vector<ValidationEntry> typeDiscrepancy;

    bool passed() const { return missing.empty() && moreThanOnce.empty() && typeDiscrepancy.empty(); }
};

// Reads the statement and every GL account; only reads.
StatementValidation validateStatement(Database &db, int stmtId);

// The type names validation prints ("Asset" ... "Equity"; empty for others).
QString validationTypeName(int accountType);

} // namespace kor
