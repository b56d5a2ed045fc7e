// The account dialog (frmGLAccount) and sub-account dialog (frmGLAccountSub)
// without widgets: one record browsed, edited or inserted, its caption, the
// Retained Earnings rule, the record lock taken when editing starts, OK with
// validation and uniqueness, Cancel, and the close-with-changes question.
#pragma once

#include "accounts/ChartOfAccounts.h"
#include "session/Prompts.h"

#include <functional>
#include <optional>

namespace kor {

class AccountEditor
{
public:
    enum class State
    {
        Browsing,
        Editing,
        Inserting
    };

    // `id` empty: a new record. Throws DbError when the record is gone.
    AccountEditor(Database &db, Prompts &prompts, ChartLevel level, std::optional<int> id);
    ~AccountEditor();
    AccountEditor(const AccountEditor &) = delete;
    AccountEditor &operator=(const AccountEditor &) = delete;

    ChartLevel level() const { return m_level; }
    State state() const { return m_state; }
    const Record &record() const { return m_record; }
    QString caption() const;
    bool retainedEarningsEnabled() const;
    // The box to focus after a refused OK.
    const QString &focusField() const { return m_focusField; }

    // A change typed by the user. The first change of an existing record
    // locks it; when another user holds it and the user gives up, the change
    // is refused (false) and the box shows the record again.
    bool setField(const QString &field, const QVariant &value);

    // Validates and stores; true when the dialog may close. Refusals are
    // shown and leave the dialog as it was.
    bool ok();
    void cancel();
    // Title bar / Alt+F4: true when the dialog may close.
    bool requestClose();

    // After a store: the saved record's level and ID (the list moves to it).
    std::function<void(ChartLevel, int id)> onSaved;

private:
    bool beginEditing();
    void endEditing();
    void applyTypeRule();

    Database &m_db;
    Prompts &m_prompts;
    ChartLevel m_level;
    Record m_record;
    std::optional<Record> m_original; // the stored record while editing
    State m_state = State::Browsing;
    bool m_changed = false;
    bool m_locked = false;
    QString m_focusField;
    LockOwnerId m_owner = 0;
};

} // namespace kor
