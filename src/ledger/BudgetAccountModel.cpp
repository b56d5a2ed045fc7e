/*
 * Holds one budget record twice, as last read or stored (m_original) and as edited (m_record), and
 * controls when the edited copy may change. Each change goes through beginChange(), which locks an
 * existing record the first time; a new record needs no lock. Slider positions are kept beside the
 * record, so a change of account or a cancel works them out again from the amounts. Failed checks
 * go through refuse(), which notes the box to focus. ok() checks and stores, cancel() returns to
 * m_original, and close() chooses between them by asking.
 */
#include "ledger/BudgetAccountModel.h"

#include "common/Period.h"
#include "database/StoredMoney.h"
#include "session/EditError.h"
#include "session/ProgramTexts.h"
#include "session/SaveChanges.h"

namespace kor {

namespace {

const QStringList kKeyFields{QStringLiteral("GLAccountID"), QStringLiteral("SubAccount1ID"),
                             QStringLiteral("SubAccount2ID"), QStringLiteral("SubAccount3ID"),
                             QStringLiteral("GLYear")};

QVariant optionalInt(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant();
}

QString subAccountField(int level)
{
    return QStringLiteral("SubAccount%1ID").arg(level);
}

QString subAccountTable(int level)
{
    return QStringLiteral("GLAcSub%1").arg(level);
}

} // namespace

QString budgetAmountField(int index)
{
    return index == 0 ? QStringLiteral("OpeningBal") : QStringLiteral("Amount%1").arg(index);
}

BudgetAccountModel::BudgetAccountModel(Database &db, Prompts &prompts, std::optional<int> presetAccount)
    : m_db(db), m_prompts(prompts), m_owner(db.locks().newOwner()), m_record(Database::layout(u"GLBudget")),
      m_inserting(true), m_scale(newRecordSliderScale())
{
    m_record.setValue(u"ActualBudget", QStringLiteral("B"));
    if (presetAccount) m_record.setValue(u"GLAccountID", *presetAccount);
    // Copied after the preset is written, so cancel() returns to the preset account, and m_changed
    // stays false until the user changes something.
    m_original = m_record;
    followAccount();
}

BudgetAccountModel::BudgetAccountModel(Database &db, Prompts &prompts, const AccountKey &key, int year)
    : m_db(db), m_prompts(prompts), m_owner(db.locks().newOwner())
{
    const std::optional<Record> found =
        db.locate(u"GLBudget", kKeyFields,
                  {key.GLAccountID, optionalInt(key.SubAccount1ID), optionalInt(key.SubAccount2ID),
                   optionalInt(key.SubAccount3ID), year});
    if (!found)
        throw DbError(DbErrorKind::RecordChanged, QStringLiteral("Budget record not found"),
                      QStringLiteral("GLBudget"));
    m_original = m_record = *found;
    // The order matters: the scale is worked out from the direction, and the slider positions from
    // both. The scale is set only in the constructors, so it stays the same while the amounts are
    // edited.
    m_direction = accountDirection();
    BudgetAmounts amounts;
    for (int i = 0; i < 13; ++i)
        amounts[size_t(i)] = amount(i);
    m_scale = sliderScale(amounts, m_direction);
    followAccount();
}

BudgetAccountModel::~BudgetAccountModel()
{
    // An exception leaving a destructor would end the program, so a failed unlock is swallowed
    // here.
    try {
        endEdit();
    } catch (const DbError &) {
        // The lock goes with the session when it cannot be given back now.
    }
}

QString BudgetAccountModel::caption() const
{
    QString text = year() ? QStringLiteral("%1 Budget").arg(*year()) : QStringLiteral("Budget");
    if (const auto id = glAccountId()) {
        const QVariant name = m_db.lookup(u"GLAccnt", {QStringLiteral("GLAccountID")}, {*id}, u"AccountName");
        if (!name.isNull()) text += QStringLiteral(": ") + name.toString();
    }
    return text;
}

QString BudgetAccountModel::accountNumber() const
{
    const auto id = glAccountId();
    if (!id) return {};
    return m_db.lookup(u"GLAccnt", {QStringLiteral("GLAccountID")}, {*id}, u"GLAccount").toString();
}

std::optional<int> BudgetAccountModel::subAccountId(int level) const
{
    return m_record.integer(subAccountField(level));
}

QString BudgetAccountModel::yearEditText() const
{
    return year() ? twoDigitYearText(*year()) : QString();
}

std::optional<Money> BudgetAccountModel::amount(int index) const
{
    return readAmount(m_record, budgetAmountField(index));
}

// Must succeed before m_record is touched; on false the caller leaves the record as it is. A new
// record, or one already being edited, only gets its changed mark.
bool BudgetAccountModel::beginChange()
{
    if (m_inserting || m_editing) {
        m_changed = true;
        return true;
    }
    // An existing record is locked when its editing starts.
    Record current;
    const bool locked = withEditError(
        m_prompts, QStringLiteral("tblGLBudget"), [&] { current = m_db.beginEdit(m_original, m_owner); },
        [this] {
            if (onReread) onReread();
        });
    if (!locked) return false;
    // Both copies take the record that beginEdit() returned, so the edit, a later cancel() and the
    // update all start from that one and not from the one read when the dialog opened.
    m_original = m_record = current;
    m_editing = true;
    m_changed = true;
    return true;
}

void BudgetAccountModel::endEdit()
{
    if (!m_editing) return;
    // Cleared before the call, so that if the unlock throws, the destructor does not try it a
    // second time.
    m_editing = false;
    m_db.endEdit(m_original, m_owner);
}

// An empty message moves the focus without showing anything, for cases where the user has already
// answered a question.
void BudgetAccountModel::refuse(Box box, const QString &message, int amountIndex)
{
    m_focus = box;
    m_focusAmount = amountIndex;
    if (!message.isEmpty()) m_prompts.error(programTitle(), message);
}

// With no account chosen, or one that is not found, the type stays empty and normalDirectionOf()
// decides the direction.
NormalDirection BudgetAccountModel::accountDirection() const
{
    std::optional<int> type;
    if (const auto id = glAccountId())
        if (const auto account = m_db.findByKey(u"GLAccnt", {*id})) type = account->integer(u"AccountType");
    return normalDirectionOf(type);
}

void BudgetAccountModel::followAccount()
{
    m_direction = accountDirection();
    for (int i = 0; i < 13; ++i)
        m_positions[size_t(i)] = kor::sliderPosition(amount(i), m_scale, m_direction);
}

bool BudgetAccountModel::leaveAccountNumber(const QString &text)
{
    // Leaving the box unchanged ends here, before an existing record is locked. An empty box on a
    // record without an account ends here too.
    if (text == accountNumber()) return true;
    if (text.isEmpty()) return setAccount(std::nullopt);
    const std::optional<Record> account = m_db.locate(u"GLAccnt", {QStringLiteral("GLAccount")}, {text});
    if (!account) {
        refuse(Box::AccountNumber,
               QStringLiteral("Account no. '%1' not found...\rEnter a different account number "
                              "or press Esc to undo")
                   .arg(text));
        return false;
    }
    return setAccount(account->integer(u"GLAccountID"));
}

bool BudgetAccountModel::setAccount(std::optional<int> id)
{
    if (id && !m_db.findByKey(u"GLAccnt", {*id})) {
        refuse(Box::AccountNumber, QStringLiteral("Account not found"));
        return false;
    }
    if (id == glAccountId()) return true;
    if (!beginChange()) return false;
    m_record.setValue(u"GLAccountID", optionalInt(id));
    // The amounts stay as they are, but the new account may have the other normal direction, so
    // the sliders have to be placed again.
    followAccount();
    return true;
}

void BudgetAccountModel::setSubAccount(int level, std::optional<int> id)
{
    // The comparison comes first so that choosing the same sub-account neither locks the record
    // nor marks it changed.
    if (id == subAccountId(level) || !beginChange()) return;
    m_record.setValue(subAccountField(level), optionalInt(id));
}

bool BudgetAccountModel::typeYear(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        setYear(std::nullopt);
        return true;
    }
    bool ok = false;
    const int n = typed.toInt(&ok);
    if (!ok) {
        refuse(Box::Year, QStringLiteral("'%1' is not a valid integer value").arg(typed));
        return false;
    }
    if (n < 0 || n > 99) {
        refuse(Box::Year, QStringLiteral("Year invalid...\rEnter year as 2 digits"));
        return false;
    }
    setYear(yearFromTwoDigits(n));
    return true;
}

void BudgetAccountModel::setYear(std::optional<int> year)
{
    if (year == this->year() || !beginChange()) return;
    m_record.setValue(u"GLYear", optionalInt(year));
}

void BudgetAccountModel::setAmount(int index, std::optional<Money> value)
{
    if (value == amount(index) || !beginChange()) return;
    // The amount is stored as Money's whole units, and a cleared box as a null value, which is not
    // the same as zero.
    m_record.setValue(budgetAmountField(index), value ? QVariant(value->units()) : QVariant());
    m_positions[size_t(index)] = kor::sliderPosition(value, m_scale, m_direction);
}

bool BudgetAccountModel::typeAmount(int index, const QString &text)
{
    const auto parsed = Money::parse(text);
    if (!parsed) {
        refuse(Box::Amount, parsed.error(), index);
        return false;
    }
    setAmount(index, *parsed);
    return true;
}

void BudgetAccountModel::moveSlider(int index, int position)
{
    if (!beginChange()) return;
    // The position is kept as the user set it; working it out again from the amount could move the
    // slider under the mouse.
    m_positions[size_t(index)] = position;
    m_record.setValue(budgetAmountField(index), sliderAmount(position, m_scale, m_direction).units());
}

bool BudgetAccountModel::ok()
{
    // Nothing to store: an existing record whose editing never started, or one that was already
    // stored. onSaved is not called then.
    if (!m_inserting && !m_editing) return true;
    m_focus = Box::None;
    const auto id = glAccountId();
    if (!id) {
        refuse(Box::AccountNumber, QStringLiteral("Field 'Account' must have a value"));
        return false;
    }
    if (!m_db.findByKey(u"GLAccnt", {*id})) {
        refuse(Box::AccountNumber, QStringLiteral("GL Account no longer exists"));
        return false;
    }
    for (int level = 1; level <= 3; ++level) {
        const auto sub = subAccountId(level);
        if (sub && !m_db.findByKey(subAccountTable(level), {*sub})) {
            // Relies on the three sub-account boxes following each other in Box: level 3 gives
            // SubAccount1 + 2, which is SubAccount3.
            refuse(Box(int(Box::SubAccount1) + level - 1),
                   QStringLiteral("Subaccount %1 no longer exists").arg(level));
            return false;
        }
    }
    const bool debit = m_direction == NormalDirection::Debit;
    for (int i = 0; i < 13; ++i) {
        const auto a = amount(i);
        // Empty amounts are skipped. On a debit account -50 brings the warning and 50 does not; on
        // a credit account it is the other way round.
        if (!a || !(debit ? a->isNegative() : a->isPositive())) continue;
        const QString warning =
            debit ? QStringLiteral("Assets and expenses are normally debits...\rYou have entered a credit.")
                  : QStringLiteral("Revenues, liabilities, and equity are normally credits (entered as "
                                   "minus)...\rYou have entered a debit.");
        if (m_prompts.question(Icon::Warning, QStringLiteral("Warning"), warning, Buttons::OkCancel,
                               Answer::Cancel) != Answer::Ok) {
            refuse(Box::Amount, {}, i);
            return false;
        }
        // One OK covers the remaining amounts, so the user sees at most one direction warning each
        // time ok() runs.
        break;
    }
    if (!year()) {
        refuse(Box::Year, QStringLiteral("Field 'Year' must have a value"));
        return false;
    }
    if (!store()) return false;
    // Called after the store, so the receiver can already find the record under this key and year.
    if (onSaved) onSaved(AccountKey{*id, subAccountId(1), subAccountId(2), subAccountId(3)}, *year());
    return true;
}

bool BudgetAccountModel::store()
{
    // Cleared first so that storeFailure() speaks only of the latest attempt.
    m_storeFailure.reset();
    try {
        if (m_inserting) {
            m_db.insert(m_record, m_owner);
        } else {
            m_db.update(m_original, m_record, m_owner);
            // Reached only when the update went through. If it throws, m_editing stays true and
            // the record stays locked, so the user can correct it and press OK again.
            endEdit();
        }
    } catch (const DbError &e) {
        if (e.kind() == DbErrorKind::DuplicateKey) {
            refuse(Box::AccountNumber, QStringLiteral("Budget for this account and year already exists"));
            return false;
        }
        // A locked, changed or incomplete record is an ordinary refusal. Other kinds are also kept
        // in m_storeFailure, which lets the import stop instead of blaming the row.
        if (e.kind() != DbErrorKind::RecordLocked && e.kind() != DbErrorKind::RecordChanged &&
            e.kind() != DbErrorKind::RequiredField)
            m_storeFailure = e;
        refuse(Box::None, e.message());
        return false;
    }
    // From here a new record counts as an existing one, and its next change has to take the lock
    // in beginChange().
    m_original = m_record;
    m_inserting = false;
    m_changed = false;
    return true;
}

void BudgetAccountModel::cancel()
{
    endEdit();
    m_record = m_original;
    m_changed = false;
    // The sliders are not part of the record and have to be set back from the restored amounts.
    followAccount();
}

bool BudgetAccountModel::close()
{
    // An untouched new record closes without a question. An existing one asks as soon as its
    // editing has started, even if the values were typed back.
    if (!m_editing && !(m_inserting && m_changed)) return true;
    return askToSaveChanges(
        m_prompts, [this] { return ok(); }, [this] { cancel(); });
}

} // namespace kor
