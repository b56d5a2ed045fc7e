// The rules a JV must meet to be saved, shared by the JV window and the
// JV import: number allocation from JVCtl, the period checks against the
// company's fiscal year and windows, the balance, and the line checks.
#pragma once

#include "common/Money.h"
#include "database/Database.h"

#include <map>
#include <optional>

namespace kor {

// The company's period settings as the checks read them.
struct PeriodRules
{
    int fiscalYear = 0;
    int allowedFrom = 0, allowedTo = 0; // PeriodKeys; 0 = open
    int warnFrom = 0, warnTo = 0;

    static PeriodRules fromCompany(const std::optional<Record> &company);
};

enum class JVCheck
{
    Ok,
    Refused,
    Warning
};

struct JVCheckResult
{
    JVCheck outcome = JVCheck::Ok;
    QString message;
    QString focus; // "Period" or "Grid": where the window puts the focus
};

// The header checks in the order the window runs them; debit >= 0 and
// credit <= 0 are the running totals. A Warning asks the user; after OK the
// checks run again with `warningAccepted`.
JVCheckResult checkJVHeader(const PeriodRules &rules, int year, int period, Money debit, Money credit,
                            bool warningAccepted = false);

// An Auto-Reverse JV is reversed in the following period, which must still
// be a four-digit year: refused for period 12 of 9999.
JVCheckResult checkJVReversal(int year, int period, bool autoReverse);

// The warning question's text and caption.
QString jvWarningText();

// JV IDs and numbers handed out together from JVCtl.
struct JVNumbers
{
    int firstJvId = 0;
    std::vector<int> jvNumbers; // one per JV, consecutive but for the wrap at 10000000
};

// Allocates `count` JVs at once: IDs from NextJVID (empty counts as 0) and
// numbers from NextJVNumber, which restarts at 1001 below 1001 and above
// 10000000. Never hands out the same values twice, even to two users at once.
JVNumbers allocateJVNumbers(Database &db, int count = 1);

// After the wrap at 10000000 a drawn number may already belong to a JV of
// the period it is used in: then the next free number of that period is
// taken instead. Remembers each period's highest number, so numbers above
// it are taken without a look-up.
class FreeJVNumbers
{
public:
    explicit FreeJVNumbers(Database &db) : m_db(db) {}
    int claim(int year, int period, int drawn);

private:
    Database &m_db;
    std::map<std::pair<int, int>, int> m_highest;
};

// The check of an account or sub-account ID set on a line: empty when
// accepted, else the message. `level` 0 is the account, 1-3 a sub-account.
QString checkLineAccount(Database &db, int level, const QVariant &id);

} // namespace kor
