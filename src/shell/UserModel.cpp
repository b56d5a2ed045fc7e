/*
 * Edits one Users record in two copies: m_original is the record as last read or stored, m_record
 * carries the changes. Each setter skips an equal value, then calls startEdit(), which locks an
 * existing user on the first change, and only then writes to m_record. ok() validates, hashes the
 * password into a third copy and stores that; cancel() goes back to m_original. The lock and the
 * editing flag are separate states, since reread() ends editing but leaves the lock held.
 */
#include "shell/UserModel.h"

#include "session/Access.h"
#include "session/EditError.h"
#include "session/ProgramTexts.h"
#include "session/SaveChanges.h"
#include "session/ShellError.h"

namespace kor {

namespace {
const QString kTableObject = QStringLiteral("tblUsers");

RightTab tab(const char *caption, std::initializer_list<std::pair<const char *, const char *>> rights)
{
    RightTab tab{QString::fromLatin1(caption), {}};
    for (const auto &[text, field] : rights)
        tab.rights.push_back({QString::fromLatin1(text), QString::fromLatin1(field)});
    return tab;
}
} // namespace

// Built once, on the first call, and shared by reference afterwards. The second text of each pair
// is the Users field that setRight() writes, and it can differ from the caption: "GL Totals"
// stands for GLBalances.
const std::vector<RightTab> &userRightTabs()
{
    static const std::vector<RightTab> tabs{
        tab("General", {{"Your Company", "YourCompany"},
                        {"Banks", "Banks"},
                        {"Bank Book", "BankBook"},
                        {"Bank Reconciliation", "BankRec"},
                        {"Currencies", "Currencies"},
                        {"Pack/Repair", "PackRepair"},
                        {"Import", "Import"},
                        {"Security", "Security"}}),
        tab("AP", {{"Vendors", "Vendors"},
                   {"AP Invoices", "APInvoices"},
                   {"AP Cheques", "APCheques"},
                   {"AP Reports", "APReports"},
                   {"Vendor Types", "VendorTypes"}}),
        tab("AR", {{"Customers", "Customers"},
                   {"AR Invoices", "ARInvoices"},
                   {"AR Payments", "ARPayments"},
                   {"AR Reports", "ARReports"},
                   {"Salesmen", "Salesmen"},
                   {"Customer Types", "CustomerTypes"},
                   {"Taxes", "Taxes"}}),
        tab("GL", {{"GL Accounts", "GLAccounts"},
                   {"JVs", "JVs"},
                   {"GL Budget", "GLBudget"},
                   {"GL Reports", "GLReports"},
                   {"GL Totals", "GLBalances"},
                   {"GL History", "GLHistory"}}),
        tab("Inventory", {{"Items", "Items"},
                          {"Receipts", "InvReceipts"},
                          {"Adjustments", "InvAdjustments"},
                          {"Inventory Reports", "InvReports"},
                          {"Item Types", "ItemTypes"},
                          {"Warehouses", "Warehouses"},
                          {"Inventory Totals", "InvTotals"},
                          {"Inventory History", "InvHistory"}}),
        tab("Sales Analysis", {{"Sales History", "SalesHistory"}, {"Sales Reports", "SalesReports"}})};
    return tabs;
}

// The initialisers depend on the member order in the class: m_db is needed for m_owner, and
// m_original is copied into m_record.
UserModel::UserModel(CompanyContext &company, Prompts &prompts, const QString &userName)
    : m_company(company), m_prompts(prompts), m_db(company.database.get()), m_owner(m_db->locks().newOwner()),
      m_original(Database::layout(u"Users")), m_record(m_original)
{
    std::optional<Record> stored;
    // A name that is not found leaves `stored` empty, so the model then starts a new user with a
    // blank name.
    if (!userName.isEmpty()) stored = m_db->locate(u"Users", {QStringLiteral("UserName")}, {userName});
    if (stored) {
        m_original = m_record = *stored;
    } else {
        m_isNew = true;
        // Rights start as an explicit false instead of null. m_original gets the same values, so
        // cancel() returns to them.
        for (const QString &right : rightNames())
            m_record.setValue(right, false);
        m_original = m_record;
    }
}

UserModel::~UserModel()
{
    // Covers a model destroyed without ok() or cancel(). Copying is deleted in the class, so no
    // second model can release the same owner.
    m_db->locks().releaseOwner(m_owner);
}

QString UserModel::caption() const
{
    // With no name, a new user whose password has been typed shows "User", as does an existing
    // user whose name was cleared.
    if (userName().isEmpty())
        return m_isNew && !m_passwordTyped ? QStringLiteral("New User") : QStringLiteral("User");
    return userName();
}

bool UserModel::startEdit()
{
    // A new user has no stored record to lock, and a lock already held is reused for later
    // changes.
    if (m_isNew || m_locked) return true;
    // beginEdit returns the record to work on, and it replaces both copies. This must come before
    // the setter writes its value, which would otherwise be overwritten.
    const bool locked = withEditError(
        m_prompts, kTableObject, [this] { m_original = m_record = m_db->beginEdit(m_original, m_owner); },
        [this] { reread(); });
    m_locked = locked;
    return locked;
}

void UserModel::reread()
{
    // Searches by the name in m_original, because a name typed into m_record may not exist in the
    // table.
    if (const auto current =
            m_db->locate(u"Users", {QStringLiteral("UserName")}, {m_original.value(u"UserName")}))
        m_original = m_record = *current;
    m_password.clear();
    m_passwordTyped = false;
    m_editing = false;
}

void UserModel::releaseLock()
{
    // Does nothing without a lock, so ok() and cancel() can call it for new users too.
    if (!m_locked) return;
    m_db->endEdit(m_original, m_owner);
    m_locked = false;
}

bool UserModel::setUserName(const QString &name)
{
    if (name == userName()) return true;
    if (!startEdit()) return false;
    // A cleared name is kept as null; ok() refuses it later.
    m_record.setValue(u"UserName", name.isEmpty() ? QVariant() : QVariant(name));
    m_editing = true;
    return true;
}

bool UserModel::setPassword(const QString &password)
{
    // The flag is needed because m_password alone cannot tell "nothing typed yet" from a typed
    // password that equals its initial value.
    if (m_passwordTyped && password == m_password) return true;
    if (!startEdit()) return false;
    m_password = password;
    m_passwordTyped = true;
    m_editing = true;
    return true;
}

bool UserModel::setRight(const QString &field, bool granted)
{
    // A null right is written even when it already reads like `granted`, so the record gets an
    // explicit value.
    if (right(field) == granted && !m_record.value(field).isNull()) return true;
    if (!startEdit()) return false;
    m_record.setValue(field, granted);
    m_editing = true;
    return true;
}

bool UserModel::setTabRights(int tab, bool granted)
{
    // A refused lock stops the loop before this call has changed a right: after the first
    // successful change the lock is held and startEdit() no longer asks for it. A tab index out of
    // range makes at() throw.
    for (const RightCheck &check : userRightTabs().at(size_t(tab)).rights)
        if (!setRight(check.field, granted)) return false;
    return true;
}

bool UserModel::ok()
{
    m_focus = Focus::None;
    // An unchanged existing user needs no store. A new user goes on even when untouched, and is
    // then stopped by the empty name.
    if (!m_editing && !m_isNew) {
        releaseLock();
        return true;
    }
    const QString name = userName();
    if (name.isEmpty()) {
        m_focus = Focus::Name;
        m_prompts.error(programTitle(), QStringLiteral("Field 'User Name' must have a value"));
        return false;
    }
    try {
        checkUserName(name);
    } catch (const ShellError &e) {
        m_focus = Focus::Name;
        m_prompts.error(programTitle(), e.message());
        return false;
    }
    // Looked up only for a new or changed name; otherwise the search would find the user's own
    // record and report it as taken.
    const bool renamed = m_isNew || name != m_original.text(u"UserName");
    if (renamed && m_db->locate(u"Users", {QStringLiteral("UserName")}, {name})) {
        m_focus = Focus::Name;
        m_prompts.error(programTitle(), QStringLiteral("User already exists"));
        return false;
    }
    // The limit applies to the typed text, since only the hash goes into the record.
    if (m_password.size() > 30) {
        m_prompts.error(programTitle(), QStringLiteral("The password can have at most 30 characters."));
        return false;
    }
    // The hash goes into a copy, so m_record stays without it until the store has succeeded. An
    // existing user with no typed password keeps the stored hash.
    Record toStore = m_record;
    if (m_passwordTyped || m_isNew) toStore.setValue(u"Password", hashPassword(m_password));
    const bool stored = withEditError(
        m_prompts, kTableObject,
        [&] {
            if (m_isNew)
                m_db->insert(toStore);
            else
                m_db->update(m_original, toStore, m_owner);
        },
        [this] { reread(); });
    if (!stored) return false;
    // Must run before m_original is replaced, because endEdit is given the record that was being
    // edited.
    releaseLock();
    m_original = m_record = toStore;
    m_stored = true;
    m_isNew = false;
    m_editing = false;
    m_password.clear();
    m_passwordTyped = false;
    return true;
}

void UserModel::cancel()
{
    // Released first, while m_original is still the edited record; going back to it then drops the
    // typed values.
    releaseLock();
    m_record = m_original;
    m_password.clear();
    m_passwordTyped = false;
    m_editing = false;
}

bool UserModel::close()
{
    if (!m_editing) {
        // Nothing to ask about, but a lock left over after reread() still has to be released.
        cancel();
        return true;
    }
    return askToSaveChanges(
        m_prompts, [this] { return ok(); }, [this] { cancel(); });
}

} // namespace kor
