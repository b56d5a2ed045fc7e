// The "Budget for Account" entry dialog without widgets: one GLBudget record
// (new or existing), its account, sub-accounts, two-digit year and thirteen
// amounts each with a slider, the direction warnings and the save checks in
// their order. Several may be open at once, each on its own record.
#pragma once

#include "ledger/BudgetScale.h"
#include "session/Prompts.h"

#include "common/AccountKey.h"
#include "database/Database.h"

#include <functional>

namespace kor {

class BudgetAccountModel
{
public:
    // The box that receives the focus after a refusal.
    enum class Box
    {
        None,
        AccountNumber,
        SubAccount1,
        SubAccount2,
        SubAccount3,
        Year,
        Amount // amount box focusAmount()
    };

    // A new record, its account preset when given.
    BudgetAccountModel(Database &db, Prompts &prompts, std::optional<int> presetAccount);
    // An existing record; throws DbError when it is gone.
    BudgetAccountModel(Database &db, Prompts &prompts, const AccountKey &key, int year);
    ~BudgetAccountModel();
    BudgetAccountModel(const BudgetAccountModel &) = delete;
    BudgetAccountModel &operator=(const BudgetAccountModel &) = delete;

    Database &database() { return m_db; }
    QString caption() const;
    std::optional<int> glAccountId() const { return m_record.integer(u"GLAccountID"); }
    // The number box's text: the GLAccount of the record's account.
    QString accountNumber() const;
    std::optional<int> subAccountId(int level) const;
    std::optional<int> year() const { return m_record.integer(u"GLYear"); }
    // The year box while edited: its last two digits.
    QString yearEditText() const;
    std::optional<Money> amount(int index) const;
    int sliderPosition(int index) const { return m_positions[size_t(index)]; }
    Money scale() const { return m_scale; }
    NormalDirection direction() const { return m_direction; }
    bool isNew() const { return m_inserting; }
    bool hasChanges() const { return m_changed; }
    Box focus() const { return m_focus; }
    int focusAmount() const { return m_focusAmount; }

    // Leaving the number box with `text`: empty clears the account, else the
    // account of that number is chosen; false (with the message, the focus
    // kept) when there is none.
    bool leaveAccountNumber(const QString &text);
    // The pick list's choice; false after "Account not found".
    bool setAccount(std::optional<int> glAccountId);
    void setSubAccount(int level, std::optional<int> subAccountId);
    // Two digits: 0..49 are 2000..2049, 50..99 1950..1999, empty clears.
    bool typeYear(const QString &text);
    // A full year, for callers that already hold one (the import).
    void setYear(std::optional<int> year);
    // An amount box's value; its slider follows.
    void setAmount(int index, std::optional<Money> amount);
    // An amount box's typed text (the locale's form); false after the
    // message when it is not an amount.
    bool typeAmount(int index, const QString &text);
    // The user moving a slider: the amount follows, the slider is not fed back.
    void moveSlider(int index, int position);

    // OK: the checks and the store; true when the dialog closes.
    bool ok();
    // Cancel: drops the changes.
    void cancel();
    // Closing by the close box: asks when there are changes; true when it may close.
    bool close();
    // Why the last OK failed when the store itself failed (a disk or engine
    // error, not a rule the record broke); an import ends there.
    const std::optional<DbError> &storeFailure() const { return m_storeFailure; }

    // Told after a store, with the saved key and year (the list moves there).
    std::function<void(const AccountKey &, int)> onSaved;
    // Told when a change is refused because the record cannot be edited.
    std::function<void()> onReread;

private:
    bool beginChange();
    void refuse(Box box, const QString &message, int amountIndex = -1);
    NormalDirection accountDirection() const;
    // The direction of the chosen account, and every slider from its amount.
    void followAccount();
    bool store();
    void endEdit();

    Database &m_db;
    Prompts &m_prompts;
    LockOwnerId m_owner;
    Record m_original;
    Record m_record;
    bool m_inserting = false;
    bool m_editing = false; // an existing record under its lock
    bool m_changed = false;
    Money m_scale;
    NormalDirection m_direction = NormalDirection::Credit;
    std::array<int, 13> m_positions{};
    Box m_focus = Box::AccountNumber;
    int m_focusAmount = -1;
    std::optional<DbError> m_storeFailure;
};

// The field of amount box `index`: OpeningBal, Amount1 ... Amount12.
QString budgetAmountField(int index);

} // namespace kor
