/*
 * Holds one chart record while it is browsed, edited or inserted. The first setField on a stored
 * record takes its lock and keeps a copy in m_original; ok() passes the copy and the edited record
 * to ChartOfAccounts::save, and cancel() puts the copy back. Both call endEditing before they drop
 * the copy, because the lock is given up through it.
 */
#include "accounts/AccountEditor.h"

#include "common/AccountType.h"
#include "session/EditError.h"
#include "session/ProgramTexts.h"
#include "session/SaveChanges.h"

namespace kor {

AccountEditor::AccountEditor(Database &db, Prompts &prompts, ChartLevel level, std::optional<int> id)
    : m_db(db), m_prompts(prompts), m_level(level), m_owner(db.locks().newOwner())
{
    if (id) {
        std::optional<Record> r = m_db.findByKey(level.table(), {*id});
        if (!r) {
            // The destructor does not run when a constructor throws, so the lock owner has to be
            // released here.
            m_db.locks().releaseOwner(m_owner);
            throw DbError(DbErrorKind::RecordChanged, QStringLiteral("The record no longer exists."),
                          level.table());
        }
        m_record = *r;
    } else {
        m_record = ChartOfAccounts(db).newRecord(level);
        m_state = State::Inserting;
    }
}

AccountEditor::~AccountEditor()
{
    endEditing();
    m_db.locks().releaseOwner(m_owner);
}

QString AccountEditor::caption() const
{
    const QString name = m_record.text(m_level.nameField());
    if (m_state == State::Inserting && name.isEmpty())
        return m_level.isMain() ? QStringLiteral("New Account") : QStringLiteral("New Subaccount");
    return name;
}

bool AccountEditor::retainedEarningsEnabled() const
{
    return m_level.isMain() && m_record.integer(u"AccountType") == int(AccountType::Equity);
}

bool AccountEditor::beginEditing()
{
    // While editing, the lock is already held; a record being inserted has no stored row to lock.
    if (m_state != State::Browsing) return true;
    const QString tableObject =
        m_level.isMain() ? QStringLiteral("tblGLAccnt") : QStringLiteral("tblGLAccountSub");
    Record current;
    const bool ok = withEditError(
        m_prompts, tableObject, [&] { current = m_db.beginEdit(m_record, m_owner); },
        [&] {
            // Shows what is stored now; when the record is no longer found, the old values stay.
            if (auto r = m_db.findByKey(m_level.table(), {m_record.value(m_level.idField())})) m_record = *r;
        });
    if (!ok) return false;
    m_locked = true;
    m_record = current;
    m_original = current;
    m_state = State::Editing;
    return true;
}

void AccountEditor::endEditing()
{
    // m_locked makes a repeated call harmless: the destructor comes here again after ok() or
    // cancel().
    if (m_locked && m_original) m_db.endEdit(*m_original, m_owner);
    m_locked = false;
}

void AccountEditor::applyTypeRule()
{
    if (m_level.isMain() && !retainedEarningsEnabled() && m_state != State::Browsing)
        m_record.setValue(u"RetainedEarnings", false);
}

bool AccountEditor::setField(const QString &field, const QVariant &value)
{
    if (!beginEditing()) return false;
    m_record.setValue(field, value);
    m_changed = true;
    // Must follow setValue, because the rule reads the type from m_record: changing Equity to
    // Asset clears RetainedEarnings.
    if (field == QLatin1String("AccountType")) applyTypeRule();
    return true;
}

bool AccountEditor::ok()
{
    m_focusField.clear();
    if (m_state == State::Browsing) return true;
    std::variant<Record, ChartRefusal> saved = ChartRefusal{};
    try {
        // An empty m_original makes save insert; otherwise it updates.
        saved = ChartOfAccounts(m_db).save(m_level, m_original, m_record, m_owner);
    } catch (const DbError &e) {
        EditError(m_prompts, e,
                  m_level.isMain() ? QStringLiteral("tblGLAccnt") : QStringLiteral("tblGLAccountSub"));
        // State and lock are kept, so OK can be tried again with the typed values.
        return false;
    }
    if (const auto *refusal = std::get_if<ChartRefusal>(&saved)) {
        m_focusField = refusal->field;
        m_prompts.error(programTitle(), refusal->message);
        return false;
    }
    m_record = std::get<Record>(saved);
    endEditing();
    m_original.reset();
    m_state = State::Browsing;
    m_changed = false;
    // Called last, so the handler finds the editor browsing and the lock given up.
    if (onSaved) onSaved(m_level, m_record.integer(m_level.idField()).value_or(0));
    return true;
}

void AccountEditor::cancel()
{
    endEditing();
    if (m_original) m_record = *m_original;
    m_original.reset();
    m_state = State::Browsing;
    m_changed = false;
}

bool AccountEditor::requestClose()
{
    // A new record closes without a question until a field has been set.
    const bool pending = m_state == State::Editing || (m_state == State::Inserting && m_changed);
    if (!pending) {
        cancel();
        return true;
    }
    return askToSaveChanges(
        m_prompts, [this] { return ok(); }, [this] { cancel(); });
}

} // namespace kor
