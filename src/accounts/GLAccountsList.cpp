/*
 * Drives the list as a selection of rows from one table plus a current row number, with no
 * widgets. A change of level or order, or of the filter while accounts are shown, goes through
 * reselect(), which builds a new selection and returns to the first row. refresh() and saved()
 * instead reread the same selection and find the record again by its ID. Commands that work on
 * accounts only pass accountLevelOnly() first, and a store or delete ends in chartChanged() so
 * that the shared lookups follow.
 */
#include "accounts/GLAccountsList.h"

#include "accounts/LookUps.h"
#include "session/Access.h"
#include "session/EditError.h"
#include "session/ProgramTexts.h"

namespace kor {

GLAccountsList::GLAccountsList(CompanyContext &company, Prompts &prompts)
    : m_company(company), m_prompts(prompts), m_rows(*company.database)
{
    // One lock owner serves the list for its whole life: remove() deletes under it and the
    // destructor releases it.
    m_owner = m_company.database->locks().newOwner();
    // A list that cannot be read just now (another user's long update)
    // says so and shows what it has; Refresh or a new level reads again.
    m_rows.onReadError = [this](const DbError &e) { m_prompts.error(programTitle(), e.message()); };
    // Comes after onReadError is set, so that a failure in this first read already reaches the
    // prompt.
    reselect();
}

GLAccountsList::~GLAccountsList()
{
    m_company.database->locks().releaseOwner(m_owner);
}

void GLAccountsList::setCurrentRow(int row)
{
    // An empty list gives -1. Otherwise the row is held within the loaded rows: row 12 with 10
    // loaded becomes 9.
    m_current = m_rows.isEmpty() ? -1 : std::clamp(row, 0, m_rows.loadedCount() - 1);
}

const Record *GLAccountsList::currentRecord() const
{
    return m_current >= 0 && m_current < m_rows.loadedCount() ? &m_rows.at(m_current) : nullptr;
}

void GLAccountsList::reselect()
{
    QString index;
    // Accounts and sub-accounts keep separate order flags, so changing the level loses neither
    // choice.
    if (m_level.isMain())
        index = accountListIndex(m_byName);
    else
        index = m_subByName ? QStringLiteral("SubAccountName1") : QStringLiteral("SubAccount");
    m_rows.setSelection(Selection{.table = m_level.table(),
                                  .index = index,
                                  .filter = m_level.isMain() ? m_filter.expression() : QString()});
    setCurrentRow(0);
}

void GLAccountsList::setLevel(int level)
{
    if (level == m_level.level) return;
    m_level = ChartLevel{std::clamp(level, 0, 3)};
    reselect();
}

void GLAccountsList::sortByName(bool byName)
{
    (m_level.isMain() ? m_byName : m_subByName) = byName;
    reselect();
}

QString GLAccountsList::caption() const
{
    return filtered() ? QStringLiteral("GL Accounts (Filtered)") : QStringLiteral("GL Accounts");
}

void GLAccountsList::applyFilter(const AccountsFilter &filter)
{
    m_filter = filter;
    // On a sub-account level the filter is only stored; it takes effect when setLevel(0) runs
    // reselect().
    if (m_level.isMain()) reselect();
    showStep();
}

void GLAccountsList::resetForMenu()
{
    m_filter = AccountsFilter{};
    // Set directly because setLevel() returns early when the level is already 0, and the cleared
    // filter needs the reselect in any case.
    m_level = ChartLevel{0};
    reselect();
}

void GLAccountsList::showStep()
{
    setCurrentRow(0);
}

void GLAccountsList::refresh()
{
    const Record *current = currentRecord();
    // The ID is copied out before the reread, since the record pointer refers to the rows about to
    // be replaced.
    const QVariant id = current ? current->value(m_level.idField()) : QVariant();
    m_rows.reread();
    // A record that is gone gives a negative row, which max() turns into the first one.
    setCurrentRow(id.isValid() ? std::max(0, m_rows.findValue(m_level.idField(), id)) : 0);
}

bool GLAccountsList::position(int id)
{
    const int row = m_rows.findValue(m_level.idField(), id);
    if (row < 0) return false;
    setCurrentRow(row);
    return true;
}

void GLAccountsList::chartChanged(ChartLevel level)
{
    // Only a table someone has read needs reading again; the others are
    // read fresh on their first use.
    if (LookUps *lookups = m_company.lookups; lookups && lookups->isOpen(level.table()))
        lookups->reread(level.table());
}

void GLAccountsList::saved(ChartLevel level, int id)
{
    // Runs before the level test, so the lookups follow even when the list shows another level.
    chartChanged(level);
    if (level.level != m_level.level) return;
    m_rows.reread();
    // A record the filter keeps out is not found, and the row number then stays as it was.
    position(id);
}

AccountListView GLAccountsList::view() const
{
    // Describes the accounts even while a sub-account level is shown; print() turns such a level
    // away before calling this.
    return AccountListView{accountListIndex(m_byName), m_filter.expression(), filtered()};
}

EditTarget GLAccountsList::edit()
{
    const Record *r = currentRecord();
    // With no current record the target equals newTarget(), so Edit then starts a new record.
    if (!r) return EditTarget{m_level, std::nullopt};
    return EditTarget{m_level, r->integer(m_level.idField())};
}

bool GLAccountsList::remove()
{
    const Record *shown = currentRecord();
    if (!shown) return false;
    // A copy, because the error path below can run refresh() and replace the rows that shown
    // points into.
    const Record record = *shown;
    if (m_prompts.question(Icon::Confirmation, programTitle(),
                           ChartOfAccounts::deleteQuestion(m_level, record), Buttons::OkCancel) != Answer::Ok)
        return false;
    Database &db = *m_company.database;
    ChartOfAccounts chart(db);
    // Checked after the user has agreed, so the answer is as fresh as possible when the delete
    // follows.
    const QString reason = chart.deleteRefusal(m_level, record);
    if (!reason.isEmpty()) {
        m_prompts.error(programTitle(), ChartOfAccounts::deleteRefusalText(m_level, record, reason));
        return false;
    }
    const QString tableObject =
        m_level.isMain() ? QStringLiteral("tblGLAccnt") : QStringLiteral("tblGLAccountSub");
    // The same number afterwards selects the record that followed the deleted one. Deleting row 4
    // of 5 loaded rows leaves rows 0 to 3, and setCurrentRow() brings it back to 3.
    const int row = m_current;
    const bool deleted = withEditError(
        m_prompts, tableObject, [&] { db.remove(record, m_owner); }, [this] { refresh(); });
    if (deleted) {
        chartChanged(m_level);
        m_rows.reread();
        setCurrentRow(row);
    }
    return deleted;
}

bool GLAccountsList::accountLevelOnly(const char *feature)
{
    if (m_level.isMain()) return true;
    m_prompts.information(programTitle(), u'"' + QString::fromLatin1(feature) +
                                              QStringLiteral("\" may be added in a future version."));
    return false;
}

bool GLAccountsList::filterAvailable()
{
    return accountLevelOnly("Subaccounts Filter");
}

std::optional<FindRequest> GLAccountsList::find(QChar firstKey)
{
    if (!accountLevelOnly("Subaccounts Find")) return std::nullopt;
    return FindRequest{m_filter.expression(), firstKey};
}

void GLAccountsList::foundAccount(int glAccountId)
{
    if (glAccountId == 0 || position(glAccountId)) return;
    // Reached when the account is not in the list, for example because the filter hides it, so its
    // name has to come from the database.
    const QVariant name = m_company.database->lookup(u"GLAccnt", {QStringLiteral("GLAccountID")},
                                                     {glAccountId}, u"AccountName");
    m_prompts.error(programTitle(), u'\'' + name.toString() + u'\'' + QStringLiteral(" not found in list"));
}

std::optional<AccountListView> GLAccountsList::print(PrintingSystem &printing)
{
    if (!accountLevelOnly("Subaccounts Print")) return std::nullopt;
    if (!PrinterInstalled(printing)) {
        m_prompts.error(programTitle(), noPrinterMessage());
        return std::nullopt;
    }
    return view();
}

bool GLAccountsList::totals()
{
    if (!accountLevelOnly("GL Totals filtered by selected subaccount")) return false;
    return Access(m_company, m_prompts)
        .CheckAccess(QStringLiteral("GLBalances"), QStringLiteral("GL Totals"));
}

bool GLAccountsList::history()
{
    if (!accountLevelOnly("GL History filtered by selected subaccount")) return false;
    return Access(m_company, m_prompts)
        .CheckAccess(QStringLiteral("GLHistory"), QStringLiteral("GL History"));
}

} // namespace kor
