/*
 * Keeps the dialog's choices and turns them into a GLHistoryFilter. Account and type exclude each
 * other: choosing one clears the other, though a typed number leaves the type alone until
 * LeaveAccountNo or Ok settles it. Shown takes the snapshot that Cancel puts back, so it has to
 * run each time the dialog opens. Ok repeats the account check, so it does not depend on
 * LeaveAccountNo having been called.
 */
#include "ledger/GLHistoryFilterModel.h"

#include "session/ProgramTexts.h"

#include <QSqlRecord>

namespace kor {

GLHistoryFilterModel::GLHistoryFilterModel(Database &db, Prompts &prompts, int fiscalYear)
    : m_db(db), m_prompts(prompts), m_fiscalYear(fiscalYear)
{
}

std::vector<HistoryAccountChoice> GLHistoryFilterModel::Accounts()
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

std::optional<HistoryAccountChoice> GLHistoryFilterModel::AccountByNumber(const QString &number)
{
    if (number.isEmpty()) return std::nullopt;
    const std::optional<Record> r = m_db.locate(u"GLAccnt", {QStringLiteral("GLAccount")}, {number});
    if (!r) return std::nullopt;
    return HistoryAccountChoice{r->integer(u"GLAccountID").value_or(0), r->text(u"GLAccount"),
                                r->text(u"AccountName")};
}

// The text is kept even when nothing matches. Typing "40" on the way to "4000" clears the account
// ID unless an account "40" exists, and no error is shown at this stage.
std::optional<HistoryAccountChoice> GLHistoryFilterModel::AccountNoTyped(const QString &text)
{
    m_accountNo = text;
    // The name list follows the number, so the account is what it shows.
    const std::optional<HistoryAccountChoice> found = AccountByNumber(text);
    if (found)
        m_accountId = found->id;
    else
        m_accountId.reset();
    return found;
}

bool GLHistoryFilterModel::LeaveAccountNo()
{
    // An empty box is valid and means no account; the type chosen is left as it is.
    if (m_accountNo.isEmpty()) {
        m_accountId.reset();
        return true;
    }
    const std::optional<HistoryAccountChoice> found = AccountByNumber(m_accountNo);
    if (!found) {
        // The ID goes but the text stays, so a later Ok sees a number without an account and looks
        // it up again.
        m_accountId.reset();
        m_prompts.error(ProgramTitle(), QStringLiteral("Account no. '%1' not found").arg(m_accountNo));
        return false;
    }
    m_accountId = found->id;
    m_type.reset();
    return true;
}

void GLHistoryFilterModel::ChooseAccount(std::optional<HistoryAccountChoice> account)
{
    if (!account) {
        m_accountId.reset();
        m_accountNo.clear();
        return;
    }
    m_accountId = account->id;
    m_accountNo = account->number;
    m_type.reset();
}

// Choosing no type leaves a chosen account in place; only a real type clears it.
void GLHistoryFilterModel::ChooseType(std::optional<int> type)
{
    m_type = type;
    if (type) {
        m_accountId.reset();
        m_accountNo.clear();
    }
}

GLHistoryFilterModel::State GLHistoryFilterModel::Current() const
{
    return {m_accountId, m_accountNo, m_type, m_source, m_year, m_period};
}

void GLHistoryFilterModel::Restore(const State &s)
{
    m_accountId = s.accountId;
    m_accountNo = s.accountNo;
    m_type = s.type;
    m_source = s.source;
    m_year = s.year;
    m_period = s.period;
}

void GLHistoryFilterModel::Shown()
{
    m_saved = Current();
}

void GLHistoryFilterModel::Cancel()
{
    Restore(m_saved);
}

void GLHistoryFilterModel::Reset()
{
    m_accountId.reset();
    m_accountNo.clear();
    m_type.reset();
    m_source = HistorySource::None;
    m_year.Clear();
    m_period.Clear();
}

void GLHistoryFilterModel::Load(const GLHistoryFilter &filter)
{
    // Starting from Reset leaves a year or period that the filter lacks on "All".
    Reset();
    m_accountId = filter.accountId;
    m_accountNo = filter.accountNo;
    m_type = filter.accountType;
    m_source = filter.source;
    if (filter.year) m_year.SetValue(*filter.year);
    if (filter.period) m_period.SetValue(*filter.period);
}

std::optional<GLHistoryFilter> GLHistoryFilterModel::Ok()
{
    // A number without an ID is looked up once more, which either finds the account or shows the
    // error and keeps the dialog's values for correction.
    if (!m_accountNo.isEmpty() && !m_accountId && !LeaveAccountNo()) return std::nullopt;
    // The ID counts only together with its number, so an emptied box means no account whatever ID
    // was held.
    if (m_accountNo.isEmpty()) m_accountId.reset();
    if (m_accountId) m_type.reset();
    m_year.Leave();
    m_period.Leave();
    const AllBox::Value year = m_year.Read(QStringLiteral("year"));
    const AllBox::Value period = m_period.Read(QStringLiteral("period"));
    // Both boxes are read first, but one message at most is shown, the year's before the period's.
    for (const QString &error : {year.error, period.error})
        if (!error.isEmpty()) {
            m_prompts.error(ProgramTitle(), error);
            return std::nullopt;
        }
    GLHistoryFilter f;
    f.accountId = m_accountId;
    f.accountNo = m_accountId ? m_accountNo : QString();
    f.accountType = m_type;
    f.source = m_source;
    f.year = year.value;
    f.period = period.value;
    return f;
}

} // namespace kor
