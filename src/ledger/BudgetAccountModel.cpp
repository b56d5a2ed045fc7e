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

QString BudgetAmountField(int index)
{
    return index == 0 ? QStringLiteral("OpeningBal") : QStringLiteral("Amount%1").arg(index);
}

BudgetAccountModel::BudgetAccountModel(Database &db, Prompts &prompts, std::optional<int> presetAccount)
    : m_db(db), m_prompts(prompts), m_owner(db.locks().newOwner()), m_record(Database::layout(u"GLBudget")),
      m_inserting(true), m_scale(NewRecordSliderScale())
{
    m_record.setValue(u"ActualBudget", QStringLiteral("B"));
    if (presetAccount) m_record.setValue(u"GLAccountID", *presetAccount);
    m_original = m_record;
    FollowAccount();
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
    m_direction = AccountDirection();
    BudgetAmounts amounts;
    for (int i = 0; i < 13; ++i)
        amounts[size_t(i)] = amount(i);
    m_scale = SliderScale(amounts, m_direction);
    FollowAccount();
}

BudgetAccountModel::~BudgetAccountModel()
{
    try {
        EndEdit();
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
    return year() ? TwoDigitYearText(*year()) : QString();
}

std::optional<Money> BudgetAccountModel::amount(int index) const
{
    return readAmount(m_record, BudgetAmountField(index));
}

bool BudgetAccountModel::BeginChange()
{
    if (m_inserting || m_editing) {
        m_changed = true;
        return true;
    }
    // An existing record is locked when its editing starts.
    Record current;
    const bool locked = WithEditError(
        m_prompts, QStringLiteral("tblGLBudget"), [&] { current = m_db.beginEdit(m_original, m_owner); },
        [this] {
            if (onReread) onReread();
        });
    if (!locked) return false;
    m_original = m_record = current;
    m_editing = true;
    m_changed = true;
    return true;
}

void BudgetAccountModel::EndEdit()
{
    if (!m_editing) return;
    m_editing = false;
    m_db.endEdit(m_original, m_owner);
}

void BudgetAccountModel::Refuse(Box box, const QString &message, int amountIndex)
{
    m_focus = box;
    m_focusAmount = amountIndex;
    if (!message.isEmpty()) m_prompts.error(ProgramTitle(), message);
}

NormalDirection BudgetAccountModel::AccountDirection() const
{
    std::optional<int> type;
    if (const auto id = glAccountId())
        if (const auto account = m_db.findByKey(u"GLAccnt", {*id})) type = account->integer(u"AccountType");
    return NormalDirectionOf(type);
}

void BudgetAccountModel::FollowAccount()
{
    m_direction = AccountDirection();
    for (int i = 0; i < 13; ++i)
        m_positions[size_t(i)] = kor::SliderPosition(amount(i), m_scale, m_direction);
}

bool BudgetAccountModel::LeaveAccountNumber(const QString &text)
{
    if (text == accountNumber()) return true;
    if (text.isEmpty()) return SetAccount(std::nullopt);
    const std::optional<Record> account = m_db.locate(u"GLAccnt", {QStringLiteral("GLAccount")}, {text});
    if (!account) {
        Refuse(Box::AccountNumber,
               QStringLiteral("Account no. '%1' not found...\rEnter a different account number "
                              "or press Esc to undo")
                   .arg(text));
        return false;
    }
    return SetAccount(account->integer(u"GLAccountID"));
}

bool BudgetAccountModel::SetAccount(std::optional<int> id)
{
    if (id && !m_db.findByKey(u"GLAccnt", {*id})) {
        Refuse(Box::AccountNumber, QStringLiteral("Account not found"));
        return false;
    }
    if (id == glAccountId()) return true;
    if (!BeginChange()) return false;
    m_record.setValue(u"GLAccountID", optionalInt(id));
    FollowAccount();
    return true;
}

void BudgetAccountModel::SetSubAccount(int level, std::optional<int> id)
{
    if (id == subAccountId(level) || !BeginChange()) return;
    m_record.setValue(subAccountField(level), optionalInt(id));
}

bool BudgetAccountModel::TypeYear(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        SetYear(std::nullopt);
        return true;
    }
    bool ok = false;
    const int n = typed.toInt(&ok);
    if (!ok) {
        Refuse(Box::Year, QStringLiteral("'%1' is not a valid integer value").arg(typed));
        return false;
    }
    if (n < 0 || n > 99) {
        Refuse(Box::Year, QStringLiteral("Year invalid...\rEnter year as 2 digits"));
        return false;
    }
    SetYear(YearFromTwoDigits(n));
    return true;
}

void BudgetAccountModel::SetYear(std::optional<int> year)
{
    if (year == this->year() || !BeginChange()) return;
    m_record.setValue(u"GLYear", optionalInt(year));
}

void BudgetAccountModel::SetAmount(int index, std::optional<Money> value)
{
    if (value == amount(index) || !BeginChange()) return;
    m_record.setValue(BudgetAmountField(index), value ? QVariant(value->units()) : QVariant());
    m_positions[size_t(index)] = kor::SliderPosition(value, m_scale, m_direction);
}

bool BudgetAccountModel::TypeAmount(int index, const QString &text)
{
    const auto parsed = Money::parse(text);
    if (!parsed) {
        Refuse(Box::Amount, parsed.error(), index);
        return false;
    }
    SetAmount(index, *parsed);
    return true;
}

void BudgetAccountModel::MoveSlider(int index, int position)
{
    if (!BeginChange()) return;
    m_positions[size_t(index)] = position;
    m_record.setValue(BudgetAmountField(index), SliderAmount(position, m_scale, m_direction).units());
}

bool BudgetAccountModel::Ok()
{
    if (!m_inserting && !m_editing) return true;
    m_focus = Box::None;
    const auto id = glAccountId();
    if (!id) {
        Refuse(Box::AccountNumber, QStringLiteral("Field 'Account' must have a value"));
        return false;
    }
    if (!m_db.findByKey(u"GLAccnt", {*id})) {
        Refuse(Box::AccountNumber, QStringLiteral("GL Account no longer exists"));
        return false;
    }
    for (int level = 1; level <= 3; ++level) {
        const auto sub = subAccountId(level);
        if (sub && !m_db.findByKey(subAccountTable(level), {*sub})) {
            Refuse(Box(int(Box::SubAccount1) + level - 1),
                   QStringLiteral("Subaccount %1 no longer exists").arg(level));
            return false;
        }
    }
    const bool debit = m_direction == NormalDirection::Debit;
    for (int i = 0; i < 13; ++i) {
        const auto a = amount(i);
        if (!a || !(debit ? a->isNegative() : a->isPositive())) continue;
        const QString warning =
            debit ? QStringLiteral("Assets and expenses are normally debits...\rYou have entered a credit.")
                  : QStringLiteral("Revenues, liabilities, and equity are normally credits (entered as "
                                   "minus)...\rYou have entered a debit.");
        if (m_prompts.question(Icon::Warning, QStringLiteral("Warning"), warning, Buttons::OkCancel,
                               Answer::Cancel) != Answer::Ok) {
            Refuse(Box::Amount, {}, i);
            return false;
        }
        break;
    }
    if (!year()) {
        Refuse(Box::Year, QStringLiteral("Field 'Year' must have a value"));
        return false;
    }
    if (!Store()) return false;
    if (onSaved) onSaved(AccountKey{*id, subAccountId(1), subAccountId(2), subAccountId(3)}, *year());
    return true;
}

bool BudgetAccountModel::Store()
{
    m_storeFailure.reset();
    try {
        if (m_inserting) {
            m_db.insert(m_record, m_owner);
        } else {
            m_db.update(m_original, m_record, m_owner);
            EndEdit();
        }
    } catch (const DbError &e) {
        if (e.kind() == DbErrorKind::DuplicateKey) {
            Refuse(Box::AccountNumber, QStringLiteral("Budget for this account and year already exists"));
            return false;
        }
        if (e.kind() != DbErrorKind::RecordLocked && e.kind() != DbErrorKind::RecordChanged &&
            e.kind() != DbErrorKind::RequiredField)
            m_storeFailure = e;
        Refuse(Box::None, e.message());
        return false;
    }
    m_original = m_record;
    m_inserting = false;
    m_changed = false;
    return true;
}

void BudgetAccountModel::Cancel()
{
    EndEdit();
    m_record = m_original;
    m_changed = false;
    FollowAccount();
}

bool BudgetAccountModel::Close()
{
    if (!m_editing && !(m_inserting && m_changed)) return true;
    return AskToSaveChanges(
        m_prompts, [this] { return Ok(); }, [this] { Cancel(); });
}

} // namespace kor
