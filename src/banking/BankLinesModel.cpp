/*
 * Lists one bank's statement lines, optionally in one state, and runs the actions on them:
 * matching, accepting, ignoring. An action turns the chosen row numbers into line IDs, calls the
 * banking function inside storeOrShowRefusal, sets the status text and then refreshes. The IDs
 * have to be taken before the refresh, because rows can move or leave the filter afterwards. The
 * bank's rules and the JV texts are kept between refreshes to fill the Book column.
 */
#include "banking/BankLinesModel.h"

#include "banking/BankingError.h"
#include "common/AmountFormatter.h"
#include "database/StoredMoney.h"
#include "session/ProgramTexts.h"

#include <QSqlRecord>

namespace kor {

BankLinesModel::BankLinesModel(Database &db, Prompts &prompts, int bankId)
    : m_db(db), m_prompts(prompts), m_bankId(bankId), m_rows(db)
{
    // A bank that is not found leaves the name empty, and the caption then ends after the dash.
    if (const std::optional<Record> bank = db.findByKey(u"Bank", {bankId}))
        m_bankName = bank->text(u"BankName");
    reselect();
    m_rules = listBankRules(m_db, m_bankId);
}

QString BankLinesModel::caption() const
{
    return QStringLiteral("Statement Lines - ") + m_bankName;
}

void BankLinesModel::reselect()
{
    // Equal range ends on the bank's ID confine the selection to that bank's lines.
    Selection s{.table = QStringLiteral("BankLine"),
                .index = QStringLiteral("BankDate"),
                .rangeFrom = {m_bankId},
                .rangeTo = {m_bankId}};
    if (m_filter) {
        // An empty state reads as unmatched.
        s.filter = *m_filter == BankLineState::Unmatched ? QStringLiteral("(Status IS NULL OR Status = 0)")
                                                         : QStringLiteral("Status = :s");
        if (*m_filter != BankLineState::Unmatched) s.filterParams = {{QStringLiteral("s"), int(*m_filter)}};
    }
    m_rows.setSelection(s);
}

// An empty state shows the lines in every state.
void BankLinesModel::setFilter(std::optional<BankLineState> state)
{
    m_filter = state;
    reselect();
}

QString BankLinesModel::columnCaption(int column)
{
    static const char *const captions[] = {"Date",  "Amount", "Description",
                                           "Payee", "State",  "Book record / Account"};
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(captions[column]) : QString();
}

BankLineState BankLinesModel::stateOf(const Record &line)
{
    // A line with no Status yet counts as 0, Unmatched.
    return bankLineStateOf(line.integer(u"Status").value_or(0));
}

QString BankLinesModel::cell(const Record &line, int column) const
{
    switch (column) {
    case Date:
        return line.date(u"LineDate").toString(QStringLiteral("dd MMM yy"));
    case Amount:
        return AmountFormatter().cr(readAmountOrZero(line, u"Amount"));
    case Description:
        return line.text(u"Description");
    case Payee:
        return line.text(u"Payee");
    case State:
        return bankLineStateText(stateOf(line));
    case Book: {
        // What this column shows depends on the state: the proposed account for Proposed, the JV
        // or history record for Matched and Accepted, and nothing for the others.
        const BankLineState state = stateOf(line);
        const std::optional<int> jv = line.integer(u"JVID"), hist = line.integer(u"GLHistID");
        if (state == BankLineState::Proposed) {
            const std::optional<int> rule = line.integer(u"BankRuleID");
            // The line stores only the rule's ID, so the account comes from the loaded rules. A
            // rule that is no longer among them leaves the cell empty.
            for (const BankRuleRow &r : m_rules)
                if (rule && r.id == *rule) return r.accountText + QStringLiteral(" - ") + r.accountName;
            return {};
        }
        if (state != BankLineState::Matched && state != BankLineState::Accepted) return {};
        // The JV is tried first, so a matched line that has both a JVID and a GLHistID is
        // described by its JV.
        if (jv) {
            // The view asks for cells again and again, so each JV is read once and its text kept,
            // "JV deleted" included, until refresh() clears the map.
            auto it = m_jvText.find(*jv);
            if (it == m_jvText.end()) {
                const std::optional<Record> j = m_db.findByKey(u"JV", {*jv});
                const QString text = j ? QStringLiteral("JV %1 (%2/%3)%4")
                                             .arg(j->integer(u"JVNumber").value_or(0))
                                             .arg(j->integer(u"GLPeriod").value_or(0))
                                             .arg(j->integer(u"GLYear").value_or(0))
                                             .arg(j->boolean(u"Posted") ? QStringLiteral(" posted")
                                                                        : QStringLiteral(" unposted"))
                                       : QStringLiteral("JV deleted");
                it = m_jvText.insert(*jv, text);
            }
            return *it;
        }
        if (hist) {
            // Reached only by a line without a JVID. This text is not kept, so the record is read
            // each time the cell is drawn.
            const std::optional<Record> h = m_db.findByKey(u"GLHist", {*hist});
            return h ? QStringLiteral("%1 %2 %3 (%4/%5) posted")
                           .arg(h->text(u"Source"), h->text(u"TransType"))
                           .arg(h->integer(u"JVNumber").value_or(0))
                           .arg(h->integer(u"GLPeriod").value_or(0))
                           .arg(h->integer(u"GLYear").value_or(0))
                     : QStringLiteral("history record deleted");
        }
        return {};
    }
    }
    return {};
}

// Counts all of the bank's lines, whatever filter the list is under.
QString BankLinesModel::summary() const
{
    int counts[5] = {0, 0, 0, 0, 0};
    int total = 0;
    for (const QSqlRecord &r :
         m_db.query(QStringLiteral("SELECT Status, COUNT(*) FROM BankLine WHERE BankID = :b GROUP BY Status"),
                    {{QStringLiteral("b"), m_bankId}})) {
        const int n = r.value(1).toInt();
        // Added, not assigned, because several stored codes can read as one state. With 3 lines of
        // null Status and 4 of Status 0, the query returns two groups and unmatched comes to 7.
        counts[int(bankLineStateOf(r.value(0).toInt()))] += n;
        total += n;
    }
    QStringList parts;
    // Runs through the state codes 0 to 4, so a new state needs a larger array and a higher limit
    // here.
    for (int s = 0; s < 5; ++s)
        parts << QStringLiteral("%1 %2").arg(counts[s]).arg(bankLineStateText(BankLineState(s)).toLower());
    return QStringLiteral("%1 line(s): %2").arg(total).arg(parts.join(QStringLiteral(", ")));
}

void BankLinesModel::refresh()
{
    m_rules = listBankRules(m_db, m_bankId);
    // A JV may have been posted or deleted since its text was made, so the texts are built afresh.
    m_jvText.clear();
    m_rows.reread();
}

std::optional<int> BankLinesModel::lineIdAt(int row) const
{
    // The condition does the work: it loads more lines until the row is there or none are left. A
    // negative row loads nothing and is turned away below.
    while (row >= m_rows.loadedCount() && m_rows.fetchMore()) {
    }
    if (row < 0 || row >= m_rows.loadedCount()) return std::nullopt;
    return m_rows.at(row).integer(u"BankLineID");
}

// Rows that do not exist are left out, so the result can be shorter than the input, or empty.
std::vector<int> BankLinesModel::lineIds(const std::vector<int> &rows) const
{
    std::vector<int> ids;
    for (int row : rows)
        if (const std::optional<int> id = lineIdAt(row)) ids.push_back(*id);
    return ids;
}

bool BankLinesModel::match()
{
    bool done = storeOrShowRefusal(m_prompts, [&] {
        const MatchOutcome m = matchBankLines(m_db, m_bankId);
        m_status = QStringLiteral("Matched %1 line(s); %2 proposed by rules, %3 unmatched")
                       .arg(m.matched)
                       .arg(m.proposed)
                       .arg(m.unmatched);
    });
    // Runs after a refusal too, so the list shows what is stored. The status text then stays as it
    // was, since it is set only once matching succeeds.
    refresh();
    return done;
}

// Tries to store the choices and, when a warning comes back, asks the user and tries again with
// warnings accepted. The warning arrives as an exception that passes through storeOrShowRefusal to
// the catch below, while a refusal is shown there and ends the loop with false.
bool BankLinesModel::acceptChoices(const std::vector<AcceptChoice> &choices)
{
    if (choices.empty()) return false;
    bool acceptWarnings = false;
    for (;;) {
        try {
            bool done = storeOrShowRefusal(m_prompts, [&] {
                const AcceptOutcome outcome = acceptBankLines(m_db, m_bankId, choices, acceptWarnings);
                // A learned rule proposes for the lines still open at once.
                matchBankLines(m_db, m_bankId);
                m_status = QStringLiteral("Accepted %1 line(s) as unposted JVs; post them from the JV list")
                               .arg(outcome.jvIds.size());
            });
            refresh();
            return done;
        } catch (const BankAcceptWarning &w) {
            // The JV window's question: OK stores all the same.
            if (m_prompts.question(Icon::Warning, QStringLiteral("Warning"), w.message(), Buttons::OkCancel,
                                   Answer::Cancel) != Answer::Ok)
                return false;
            // The next round passes the same full list of choices; only this flag differs.
            acceptWarnings = true;
        }
    }
}

bool BankLinesModel::accept(const std::vector<int> &rows)
{
    std::vector<AcceptChoice> choices;
    // No account is given here, unlike in acceptWithAccount().
    for (int id : lineIds(rows))
        choices.push_back({id, std::nullopt});
    return acceptChoices(choices);
}

bool BankLinesModel::acceptAllProposals()
{
    std::vector<AcceptChoice> choices;
    // Read from the table and not from the list, so proposals that are not loaded yet, or are
    // hidden by the filter, are accepted as well. Status 2 is Proposed.
    m_db.forEachRow(
        QStringLiteral("SELECT BankLineID FROM BankLine WHERE BankID = :b AND Status = 2 ORDER BY "
                       "LineDate, BankLineID"),
        {{QStringLiteral("b"), m_bankId}}, [&](const QSqlRecord &r) {
            choices.push_back({r.value(0).toInt(), std::nullopt});
            return true;
        });
    if (choices.empty()) {
        m_prompts.information(programTitle(), QStringLiteral("There are no proposed lines to accept."));
        return false;
    }
    return acceptChoices(choices);
}

bool BankLinesModel::acceptWithAccount(const std::vector<int> &rows, const AccountKey &account)
{
    std::vector<AcceptChoice> choices;
    // The one account goes to every chosen line.
    for (int id : lineIds(rows))
        choices.push_back({id, account});
    return acceptChoices(choices);
}

// Works both ways: true sets the lines aside, false brings them back. With no valid row it returns
// false before touching the database.
bool BankLinesModel::ignore(const std::vector<int> &rows, bool ignore)
{
    const std::vector<int> ids = lineIds(rows);
    if (ids.empty()) return false;
    const bool done = storeOrShowRefusal(m_prompts, [&] {
        ignoreBankLines(m_db, m_bankId, ids, ignore);
        m_status = QStringLiteral("%1 %2 line(s)")
                       .arg(ignore ? QStringLiteral("Ignored") : QStringLiteral("Brought back"))
                       .arg(ids.size());
    });
    refresh();
    return done;
}

} // namespace kor
