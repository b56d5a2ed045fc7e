/*
 * Keeps the state behind the filter dialog and turns it into a GLHistoryFilter. The typed number
 * and the account id it resolves to are held separately, so a half-typed number can stand without
 * an account. An account and a type exclude each other in the finished filter: choosing one drops
 * the other, and ok() settles what is left. shown() takes the copy that cancel() puts back, so it
 * must run when the dialog opens.
 */
#include "ledger/GLHistoryFilterModel.h"

#include "session/ProgramTexts.h"

#include <QSqlRecord>

namespace kor {

GLHistoryFilterModel::GLHistoryFilterModel(Database &db, Prompts &prompts, int fiscalYear)
    : m_db(db), m_prompts(prompts), m_fiscalYear(fiscalYear)
{
}

std::vector<HistoryAccountChoice> GLHistoryFilterModel::accounts()
{
    std::vector<HistoryAccountChoice> out;
    m_db.forEach(Selection{.table = QStringLiteral("GLAccnt"), .index = QStringLiteral("AccountName1")},
                 [&](const Record &r) {
                     out.push_back({r.integer(u"GLAccountID").value_or(0), r.text(u"GLAccount"),
                                    r.text(u"AccountName")});
                     return true;
                 });
    return out;
}

std::optional<HistoryAccountChoice> GLHistoryFilterModel::accountByNumber(const QString &number)
{
    // An empty number means no account and is answered without asking the database.
    if (number.isEmpty()) return std::nullopt;
    const std::optional<Record> r = m_db.locate(u"GLAccnt", {QStringLiteral("GLAccount")}, {number});
    if (!r) return std::nullopt;
    return HistoryAccountChoice{r->integer(u"GLAccountID").value_or(0), r->text(u"GLAccount"),
                                r->text(u"AccountName")};
}

// Runs while the number is still incomplete, so a miss only clears the id and shows no error. The
// chosen type stays for now; leaveAccountNo() or ok() drops it once an account stands.
std::optional<HistoryAccountChoice> GLHistoryFilterModel::accountNoTyped(const QString &text)
{
    m_accountNo = text;
    // The name list follows the number, so the account is what it shows.
    const std::optional<HistoryAccountChoice> found = accountByNumber(text);
    if (found)
        m_accountId = found->id;
    else
        m_accountId.reset();
    return found;
}

bool GLHistoryFilterModel::leaveAccountNo()
{
    // An emptied box is a valid way to choose no account, and it leaves the type alone.
    if (m_accountNo.isEmpty()) {
        m_accountId.reset();
        return true;
    }
    const std::optional<HistoryAccountChoice> found = accountByNumber(m_accountNo);
    if (!found) {
        m_accountId.reset();
        m_prompts.error(programTitle(), QStringLiteral("Account no. '%1' not found").arg(m_accountNo));
        return false;
    }
    m_accountId = found->id;
    m_type.reset();
    return true;
}

void GLHistoryFilterModel::chooseAccount(std::optional<HistoryAccountChoice> account)
{
    // Clearing the account keeps the type; only a real account replaces it.
    if (!account) {
        m_accountId.reset();
        m_accountNo.clear();
        return;
    }
    m_accountId = account->id;
    m_accountNo = account->number;
    m_type.reset();
}

void GLHistoryFilterModel::chooseType(std::optional<int> type)
{
    m_type = type;
    // Choosing no type likewise keeps the account.
    if (type) {
        m_accountId.reset();
        m_accountNo.clear();
    }
}

GLHistoryFilterModel::State GLHistoryFilterModel::current() const
{
    return {m_accountId, m_accountNo, m_type, m_source, m_year, m_period};
}

void GLHistoryFilterModel::restore(const State &s)
{
    m_accountId = s.accountId;
    m_accountNo = s.accountNo;
    m_type = s.type;
    m_source = s.source;
    m_year = s.year;
    m_period = s.period;
}

void GLHistoryFilterModel::shown()
{
    m_saved = current();
}

void GLHistoryFilterModel::cancel()
{
    restore(m_saved);
}

void GLHistoryFilterModel::reset()
{
    m_accountId.reset();
    m_accountNo.clear();
    m_type.reset();
    m_source = HistorySource::None;
    m_year.clear();
    m_period.clear();
}

void GLHistoryFilterModel::load(const GLHistoryFilter &filter)
{
    // Starting from reset() leaves the year and period boxes cleared when the filter has no value
    // for them, instead of keeping earlier entries.
    reset();
    m_accountId = filter.accountId;
    m_accountNo = filter.accountNo;
    m_type = filter.accountType;
    m_source = filter.source;
    if (filter.year) m_year.setValue(*filter.year);
    if (filter.period) m_period.setValue(*filter.period);
}

std::optional<GLHistoryFilter> GLHistoryFilterModel::ok()
{
    // A number without an id is looked up once more, and the dialog stays open if it is unknown.
    // With number '4000' typed and found, the id is already set and no lookup is made.
    if (!m_accountNo.isEmpty() && !m_accountId && !leaveAccountNo()) return std::nullopt;
    if (m_accountNo.isEmpty()) m_accountId.reset();
    if (m_accountId) m_type.reset();
    m_year.leave();
    m_period.leave();
    const AllBox::Value year = m_year.read(QStringLiteral("year"));
    const AllBox::Value period = m_period.read(QStringLiteral("period"));
    // The year is checked before the period and only the first error is shown, so the user gets
    // one message per OK.
    for (const QString &error : {year.error, period.error})
        if (!error.isEmpty()) {
            m_prompts.error(programTitle(), error);
            return std::nullopt;
        }
    GLHistoryFilter f;
    f.accountId = m_accountId;
    // The number goes along only with an id, so the filter cannot carry a number that limits
    // nothing.
    f.accountNo = m_accountId ? m_accountNo : QString();
    f.accountType = m_type;
    f.source = m_source;
    f.year = year.value;
    f.period = period.value;
    return f;
}

} // namespace kor
