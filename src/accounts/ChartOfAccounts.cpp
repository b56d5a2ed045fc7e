/*
 * Holds the rules for storing and deleting accounts and sub-accounts. ChartLevel turns a level
 * into table and field names, so the same code serves the main accounts and the sub-account
 * tables. save runs validate first and leaves uniqueness to the database, whose duplicate key
 * error it turns into a refusal. Deleting is prepared in steps: deleteRefusal looks for records
 * that still use the account, and the two text methods word the question or the refusal. The
 * delete itself is left to the caller.
 */
#include "accounts/ChartOfAccounts.h"

#include "common/AccountType.h"

namespace kor {

QString ChartLevel::table() const
{
    // Sub-account level 2 gives "GLAcSub2". The number appears in the table name alone; ID, code
    // and name fields are called the same at each sub-account level.
    return isMain() ? QStringLiteral("GLAccnt") : QStringLiteral("GLAcSub%1").arg(level);
}
QString ChartLevel::idField() const
{
    return isMain() ? QStringLiteral("GLAccountID") : QStringLiteral("SubAccountID");
}
QString ChartLevel::codeField() const
{
    return isMain() ? QStringLiteral("GLAccount") : QStringLiteral("SubAccount");
}
QString ChartLevel::nameField() const
{
    return isMain() ? QStringLiteral("AccountName") : QStringLiteral("SubAccountName");
}

Record ChartOfAccounts::newRecord(ChartLevel level) const
{
    Record r(Database::layout(level.table()));
    // Set outright so that a new record stores No rather than an empty flag. The ID is not set
    // here; save assigns it on insert.
    r.setValue(u"Suspended", false);
    return r;
}

// Returns the first failed check with the field to focus, or nothing when the record may be
// stored. It needs no database, so duplicates come to light later, in save.
std::optional<ChartRefusal> ChartOfAccounts::validate(ChartLevel level, const Record &r)
{
    // Spaces alone count as blank, but the value itself is not trimmed in the record.
    auto blank = [&](const QString &field) { return r.text(field).trimmed().isEmpty(); };
    if (level.isMain()) {
        if (blank(QStringLiteral("GLAccount")))
            return ChartRefusal{QStringLiteral("Field 'Account no.' must have a value"),
                                QStringLiteral("GLAccount")};
        if (blank(QStringLiteral("AccountName")))
            return ChartRefusal{QStringLiteral("Field 'Account Name' must have a value"),
                                QStringLiteral("AccountName")};
        const std::optional<int> type = r.integer(u"AccountType");
        // An unset type and 0 both count as missing. Testing for a value first also makes the
        // later uses of *type valid.
        if (!type || *type == 0)
            return ChartRefusal{QStringLiteral("Field 'Account Type' must have a value"),
                                QStringLiteral("AccountType")};
        // Reached for numbers such as 7, which gives "'7' is not an account type".
        if (!isValidAccountType(*type))
            return ChartRefusal{QStringLiteral("'%1' is not an account type").arg(*type),
                                QStringLiteral("AccountType")};
        // The editor clears this flag when the type changes, but it can also be set directly or
        // come from an import, so it is checked again before storing.
        if (r.boolean(u"RetainedEarnings") && *type != int(AccountType::Equity))
            return ChartRefusal{QStringLiteral("Only an Equity account can be the Retained Earnings account"),
                                QStringLiteral("RetainedEarnings")};
        return std::nullopt;
    }
    if (blank(QStringLiteral("SubAccount")))
        return ChartRefusal{QStringLiteral("Field 'Subaccount no.' must have a value"),
                            QStringLiteral("SubAccount")};
    if (blank(QStringLiteral("SubAccountName")))
        return ChartRefusal{QStringLiteral("Field 'Subaccount Name' must have a value"),
                            QStringLiteral("SubAccountName")};
    return std::nullopt;
}

std::variant<Record, ChartRefusal> ChartOfAccounts::save(ChartLevel level,
                                                         const std::optional<Record> &original, Record edited,
                                                         LockOwnerId owner)
{
    // Comes before any database work, so a refused record leaves the tables untouched.
    if (auto refusal = validate(level, edited)) return *refusal;
    try {
        if (original) {
            // The original goes along with the edited record, and the owner must be the one that
            // holds the record's lock.
            m_db.update(*original, edited, owner);
            return edited;
        }
        const QString table = level.table();
        const auto rows = m_db.query(QStringLiteral("SELECT max(%1) FROM %2").arg(level.idField(), table));
        // max() over an empty table still returns one row, holding null, and numbering then starts
        // at 1. With 41 as the highest ID the next is 42. Within an import, each row sees the IDs
        // of the rows inserted before it.
        const int next =
            rows.empty() || rows.front().value(0).isNull() ? 1 : rows.front().value(0).toInt() + 1;
        edited.setValue(level.idField(), next);
        // Returns the record as insert hands it back, so the caller should go on with this one and
        // not with its own copy, which has no ID.
        return m_db.insert(edited, owner);
    } catch (const DbError &e) {
        // Covers updates and inserts alike. Other errors go on to the caller: AccountEditor shows
        // them, while an import is abandoned.
        if (e.kind() != DbErrorKind::DuplicateKey) throw;
        // Which unique value clashed is not looked at, so the message names both number and name,
        // and the focus goes to the code field.
        return ChartRefusal{level.isMain() ? QStringLiteral("Account no. and Name must be unique")
                                           : QStringLiteral("Subaccount no. and Name must be unique"),
                            level.codeField()};
    }
}

namespace {

// One column elsewhere that can hold an account's ID, with the text shown when a record there uses
// it.
struct Reference
{
    const char *table;
    const char *field; // "%1" stands for the sub-account level
    const char *reason;
};

// Searched from the top, so the order decides which reason is shown when several apply. A table
// with several account columns needs an entry for each, as Currency has. A new column that refers
// to GLAccnt must be added here, or deleteRefusal will not notice its use.
const Reference kAccountReferences[] = {
    {"GLActual", "GLAccountID", "GL Totals data exists for this account"},
    {"GLBudget", "GLAccountID", "Budget data exists for this account"},
    {"GLHist", "GLAccountID", "GL History exists for this account"},
    {"JVDet", "GLAccountID", "JV(s) exist for this account"},
    {"APInvDet", "GLAccountID", "AP Invoice(s) exist for this account"},
    {"ARInvPmt", "WriteOffGLAccountID", "AR Payment(s) exist for this account"},
    {"Item", "SalesGLAccountID", "Item(s) exist for this account"},
    {"Tax", "TaxGLAccountID", "Tax(s) exist for this account"},
    {"Currency", "DfltWriteOffGLAccountID", "Currency(s) exist for this account"},
    {"Currency", "APGLAccountID", "Currency(s) exist for this account"},
    {"Currency", "GainLossExchangeGLAccntID", "Currency(s) exist for this account"},
    {"Currency", "APDiscGLAccountID", "Currency(s) exist for this account"},
    {"Currency", "ARGLAccountID", "Currency(s) exist for this account"},
    {"Currency", "ARDiscGLAccountID", "Currency(s) exist for this account"},
    {"Bank", "BankGLAccountID", "Bank(s) exist for this account"},
    {"Company", "DfltSalesGLAccountID", "Your Company uses this account (Default Sales GL Account)"},
    {"Company", "DfltCOGSGLAccountID",
     "Your Company uses this account (Default Cost of Goods Sold GL Account)"},
    {"Company", "DfltInventoryGLAccountID", "Your Company uses this account (Default Inventory GL Account)"},
};

// Each field holds one %1, since deleteRefusal fills in the level once: "SubAccount%1ID" at level
// 3 is "SubAccount3ID".
const Reference kSubAccountReferences[] = {
    {"GLActual", "SubAccount%1ID", "GL Totals data exists for this subaccount"},
    {"GLBudget", "SubAccount%1ID", "Budget data exists for this subaccount"},
    {"GLHist", "SubAccount%1ID", "GL History exists for this subaccount"},
    {"JVDet", "SubAccount%1ID", "JV(s) exist for this subaccount"},
    {"APInvDet", "SubAccount%1ID", "AP Invoice(s) exist for this subaccount"},
    {"ARInvPmt", "WriteOffSubAccount%1ID", "AR Payment(s) exist for this subaccount"},
    {"Item", "InventorySubAccount%1ID", "Item(s) exist for this subaccount"},
    {"Item", "COGSSubAccount%1ID", "Item(s) exist for this subaccount"},
    {"Item", "SalesSubAccount%1ID", "Item(s) exist for this subaccount"},
};

} // namespace

// Returns the reason for the first use found, or an empty text when none of the listed columns
// holds the ID.
QString ChartOfAccounts::deleteRefusal(ChartLevel level, const Record &record)
{
    const QVariant id = record.value(level.idField());
    auto check = [&](const Reference &ref) {
        QString field = QString::fromLatin1(ref.field);
        // Main account fields have no %1 to fill, so arg() is left out for them.
        if (!level.isMain()) field = field.arg(level.level);
        QString filter = field + QStringLiteral(" = :id");
        if (QLatin1String(ref.table) == QLatin1String("Company"))
            filter += QStringLiteral(" AND CompanyNo = 1"); // the open company's own record
        // The ID travels as a parameter; table and field names come from the fixed lists above.
        return m_db.recordCount(QString::fromLatin1(ref.table), filter, {{QStringLiteral("id"), id}}) > 0;
    };
    if (level.isMain()) {
        for (const Reference &ref : kAccountReferences)
            if (check(ref)) return QString::fromLatin1(ref.reason);
    } else {
        for (const Reference &ref : kSubAccountReferences)
            if (check(ref)) return QString::fromLatin1(ref.reason);
    }
    return {};
}

QString ChartOfAccounts::deleteQuestion(ChartLevel level, const Record &r)
{
    // Joined with + and not with arg(), so a % sequence in an account's name stays as typed.
    // Number 1000 and name Cash give "Delete '1000: Cash'?".
    return QStringLiteral("Delete '") + r.text(level.codeField()) + QStringLiteral(": ") +
           r.text(level.nameField()) + QStringLiteral("'?");
}

QString ChartOfAccounts::deleteRefusalText(ChartLevel level, const Record &r, const QString &reason)
{
    // `reason` is the text from deleteRefusal; the \r puts it on a line of its own below the
    // account.
    return QStringLiteral("Unable to delete '") + r.text(level.codeField()) + QStringLiteral(": ") +
           r.text(level.nameField()) + QStringLiteral("'...\r") + reason;
}

} // namespace kor
