/*
 * Holds the state behind a list of banks and behind a dialog that edits one bank, leaving storage
 * and its rules to the functions of Banks.h. The list model keeps a snapshot of rows and an index
 * into it, so it has to be refreshed before it shows anything and again after banks change
 * elsewhere. The dialog model loads an entry once, lets the dialog alter it in place and hands it
 * to saveBank. In both, a refusal from a database change is shown through the prompts and comes
 * back as false.
 */
#include "banking/BanksModel.h"

#include "banking/BankingError.h"
#include "session/ProgramTexts.h"

namespace kor {

BanksModel::BanksModel(Database &db, Prompts &prompts) : m_db(db), m_prompts(prompts) {}

void BanksModel::refresh()
{
    // The ID is taken before the rows are replaced, because row numbers shift when banks are
    // added, renamed or deleted.
    const std::optional<int> current = currentBank();
    m_rows = listBanks(m_db);
    // The first row is the fallback: moveTo changes it only when the old bank is still listed.
    m_current = m_rows.empty() ? -1 : 0;
    if (current) moveTo(*current);
}

void BanksModel::setCurrentRow(int row)
{
    if (row >= 0 && row < int(m_rows.size())) m_current = row;
}

std::optional<int> BanksModel::currentBank() const
{
    if (m_current < 0 || m_current >= int(m_rows.size())) return std::nullopt;
    return m_rows[size_t(m_current)].id;
}

// An ID that is not in the list leaves the current row as it was.
void BanksModel::moveTo(int bankId)
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == bankId) m_current = int(i);
}

bool BanksModel::remove()
{
    const std::optional<int> bank = currentBank();
    if (!bank) return false;
    const QString name = m_rows[size_t(m_current)].name;
    // Asked before the confirmation, so the user never confirms a deletion already known to be
    // refused.
    if (const QString refusal = bankDeleteRefusal(m_db, *bank); !refusal.isEmpty()) {
        m_prompts.error(programTitle(), refusal);
        return false;
    }
    if (m_prompts.question(Icon::Confirmation, programTitle(), QStringLiteral("Delete '%1'?").arg(name),
                           Buttons::OkCancel, Answer::Cancel) != Answer::Ok)
        return false;
    if (!storeOrShowRefusal(m_prompts, [&] { removeBank(m_db, *bank); })) return false;
    refresh();
    return true;
}

BankEditModel::BankEditModel(Database &db, Prompts &prompts, std::optional<int> bankId)
    : m_db(db), m_prompts(prompts), m_bankId(bankId)
{
    if (bankId)
        if (const std::optional<Record> bank = db.findByKey(u"Bank", {*bankId}))
            entry = bankEntryOf(db, *bank);
}

QString BankEditModel::caption() const
{
    return entry.name.trimmed().isEmpty() ? QStringLiteral("New Bank") : entry.name.trimmed();
}

std::vector<std::pair<int, QString>> BankEditModel::accountChoices() const
{
    std::vector<std::pair<int, QString>> choices;
    for (const Record &a : m_db.select({.table = QStringLiteral("GLAccnt"),
                           .index = QStringLiteral("GLAccount"),
                           .filter = QStringLiteral("AccountType IN (1, 2)")}))
        choices.emplace_back(a.integer(u"GLAccountID").value_or(0),
                             a.text(u"GLAccount") + QStringLiteral(" - ") + a.text(u"AccountName"));
    return choices;
}

std::vector<std::pair<int, QString>> BankEditModel::currencyChoices() const
{
    std::vector<std::pair<int, QString>> choices;
    for (const Record &c :
         m_db.select({.table = QStringLiteral("Currency"), .index = QStringLiteral("CurrencyName1")}))
        choices.emplace_back(c.integer(u"CurrencyID").value_or(0), c.text(u"CurrencyName"));
    return choices;
}

bool BankEditModel::ok()
{
    // The returned ID is kept, so a second OK on the same model changes the stored bank instead of
    // adding another.
    return storeOrShowRefusal(m_prompts, [this] { m_bankId = saveBank(m_db, entry, m_bankId); });
}

} // namespace kor
