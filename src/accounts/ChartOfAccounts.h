// The chart of accounts' rules, shared by the account dialogs, the list
// window and the command line: validation in the dialogs' order with their
// messages, ID assignment, uniqueness, and the reference checks that keep
// an account or sub-account in use from being deleted.
#pragma once

#include "database/Database.h"

#include <optional>
#include <variant>

namespace kor {

// Which list: the accounts (level 0) or sub-account level 1, 2 or 3.
struct ChartLevel
{
    int level = 0;

    bool isMain() const { return level == 0; }
    QString table() const;     // "GLAccnt" or "GLAcSub1".."GLAcSub3"
    QString idField() const;   // "GLAccountID" or "SubAccountID"
    QString codeField() const; // "GLAccount" or "SubAccount"
    QString nameField() const; // "AccountName" or "SubAccountName"
};

// A refusal the user must mend, with the dialog field it concerns.
struct ChartRefusal
{
    QString message;
    QString field; // the record field whose box takes the focus
};

class ChartOfAccounts
{
public:
    explicit ChartOfAccounts(Database &db) : m_db(db) {}

    // A new, empty record of the level (Suspended false).
    Record newRecord(ChartLevel level) const;

    // The dialog's checks before a store, in order; std::nullopt when none fails.
    static std::optional<ChartRefusal> validate(ChartLevel level, const Record &record);

    // Saves a new record (original empty) or changes to an existing one.
    // A new record gets the largest ID of its table plus one at this moment.
    // Returns the stored record, or the refusal (validation, or the
    // uniqueness message when a number or name is taken). Lock and
    // changed-record errors are thrown as DbError for EditError to handle.
    std::variant<Record, ChartRefusal> save(ChartLevel level, const std::optional<Record> &original,
                                            Record edited, LockOwnerId owner = 0);

    // The reason a record cannot be deleted, or empty when it can.
    QString deleteRefusal(ChartLevel level, const Record &record);
    // "Delete '1000: Cash'?"
    static QString deleteQuestion(ChartLevel level, const Record &record);
    // "Unable to delete '1000: Cash'...\rGL Totals data exists for this account"
    static QString deleteRefusalText(ChartLevel level, const Record &record, const QString &reason);

private:
    Database &m_db;
};

} // namespace kor
