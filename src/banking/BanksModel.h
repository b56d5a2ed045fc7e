// The Banks window's model: the company's banks in name order with their GL
// account, currency and account number, the current row, and deleting a
// bank (asked first; refused with the reason while it has statement lines
// or reconciliations).
#pragma once

#include "banking/Banks.h"
#include "session/Prompts.h"

namespace kor {

class BanksModel
{
public:
    BanksModel(Database &db, Prompts &prompts);

    // Re-reads the list; keeps the current bank when it still exists.
    void refresh();
    const std::vector<BankRow> &rows() const { return m_rows; }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // The current bank's BankID, empty on an empty list.
    std::optional<int> currentBank() const;
    void moveTo(int bankId);
    // Asks "Delete '<name>'?" and deletes on OK; true when the bank was deleted.
    bool remove();

private:
    Database &m_db;
    Prompts &m_prompts;
    std::vector<BankRow> m_rows;
    int m_current = -1;
};

// The bank dialog's model: a new bank or one being changed; OK stores it
// through the bank rules and shows a refusal with its text.
class BankEditModel
{
public:
    // No `bankId`: a new bank.
    BankEditModel(Database &db, Prompts &prompts, std::optional<int> bankId = std::nullopt);

    QString caption() const;
    // The accounts a bank may name (Asset and Liability), as "number - name",
    // and the currencies by name; each with its ID.
    std::vector<std::pair<int, QString>> accountChoices() const;
    std::vector<std::pair<int, QString>> currencyChoices() const;

    BankEntry entry;
    // OK: stores the bank; true when the dialog may close.
    bool ok();
    std::optional<int> bankId() const { return m_bankId; }

private:
    Database &m_db;
    Prompts &m_prompts;
    std::optional<int> m_bankId;
};

} // namespace kor
