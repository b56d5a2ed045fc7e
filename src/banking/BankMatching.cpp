/*
 * Ties a bank's imported statement lines to the books: by exact amount and nearby date to a book
 * record, else by a text rule to a proposed account, and on acceptance to a new unposted two-line
 * JV. A matching run first rechecks earlier matches, then reads the lines still open, gives them
 * book records, and turns what is left into proposals or unmatched lines. Accepting checks the
 * whole set, reserves JV numbers, checks it again under the JV lock and stores it as one unit. The
 * shared state is the status of each statement line together with the history record, JV and rule
 * it names, and these four must change together.
 */
#include "banking/BankMatching.h"

#include "banking/BankingError.h"
#include "database/StoredMoney.h"
#include "database/audit/AuditLog.h"
#include "journal/JVRules.h"
#include "journal/JVStoreLock.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>
#include <deque>

namespace kor {

namespace {

// Converts a value to the form its column is stored in, taking the type from the table layout.
// Values bound into hand-written SQL need this, or a date or flag would be compared in another
// form than the stored one.
QVariant stored(Database &db, QStringView table, QStringView field, const QVariant &value)
{
    return db.dialect().toStorage(*Database::layout(table).field(field), value);
}

// Reads the bank afresh for each action and throws if it is gone, so the callers can use the
// record without testing it.
Record bankRecord(Database &db, int bankId)
{
    const std::optional<Record> bank = db.findByKey(u"Bank", {bankId});
    if (!bank) throw BankingError(QStringLiteral("The bank was deleted by another user."));
    return *bank;
}

// A stored 0 counts as no account, the same as null. Callers therefore test only the optional:
// matching then skips the book search, and accepting refuses.
std::optional<int> bankAccount(const Record &bank)
{
    const std::optional<int> id = bank.integer(u"BankGLAccountID");
    return id && *id != 0 ? id : std::nullopt;
}

// An empty optional becomes a null value, so binding it clears the column; idOf is the way back.
// Without the pair an absent id would turn into 0, which the null tests in the queries here would
// take for a real id.
QVariant optionalId(const std::optional<int> &id)
{
    return id ? QVariant(*id) : QVariant();
}

std::optional<int> idOf(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

// One line waiting for a book record or a proposal.
struct OpenLine
{
    // Set to 0 once a book record is found, which tells proposeAll to pass the line over.
    int id = 0;
    // Julian day number, so that distances between dates are plain subtraction.
    qint64 day = 0;
    // Signed amount in the integer units of Money; it is the bucket key, so only exactly equal
    // amounts of the same sign can match.
    qint64 amount = 0;
    BankLineState state = BankLineState::Unmatched;
    // The rule stored on the line by an earlier run, compared with the new proposal to see whether
    // anything has to be written.
    std::optional<int> ruleId;
    // The rule its texts call for, found as the line is read so that a
    // statement of many lines is not held as texts; used if no book record
    // matches it.
    std::optional<int> proposal;
};

// A book record a line may match: a posted history record, or the line of
// an unposted JV on the bank's account (known by its JV).
struct Candidate
{
    qint64 day = 0;
    // A GLHistID when posted is true, otherwise a JVID. The two are numbered separately and can
    // coincide, so the id means nothing without the flag.
    int id = 0;
    bool posted = true;
    bool used = false;
};

// Candidates of one amount, by date, so the nearest in the window is found
// by a binary search and a short walk.
using Buckets = QHash<qint64, std::vector<Candidate>>;

// Finds the unused candidate closest to the day, within the window on either side; null when there
// is none. The bucket must be sorted by day, as sortBuckets leaves it. For day 100 and window 5
// with candidates on 96, 98, 102 and 107, the search starts at 96, moves to 98 (2 days off), keeps
// 98 against 102 because the distance is equal, and stops at 107.
Candidate *nearest(std::vector<Candidate> &bucket, qint64 day, int window, const QSet<int> &takenJv)
{
    auto it = std::lower_bound(bucket.begin(), bucket.end(), day - window,
                               [](const Candidate &c, qint64 d) { return c.day < d; });
    Candidate *best = nullptr;
    for (; it != bucket.end() && it->day <= day + window; ++it) {
        // The JV set is asked only for unposted candidates, since a history record's id could
        // equal some JVID by chance.
        if (it->used || (!it->posted && takenJv.contains(it->id))) continue;
        if (!best) {
            best = &*it;
            continue;
        }
        const qint64 d = std::abs(it->day - day), bestD = std::abs(best->day - day);
        // Nearer wins; at equal distance the earlier date, then a posted record.
        if (d < bestD || (d == bestD && it->day == best->day && it->posted && !best->posted)) best = &*it;
    }
    return best;
}

// What statement lines have already claimed in the books. The earlier-match check keeps it current
// as it releases or renames records, and candidates then leaves out whatever is still in it.
struct BookRecords
{
    QSet<int> usedHist; // GLHistIDs a line already names
    QSet<int> usedJv;   // JVIDs a matched or accepted line names
};

BookRecords usedRecords(Database &db)
{
    BookRecords used;
    // Not limited to one bank: a record named by another bank's line is taken as well, which
    // matters when two banks post to the same GL account. Status 1 and 3 are the matched and
    // accepted lines.
    db.forEachRow(QStringLiteral("SELECT GLHistID, JVID, Status FROM BankLine WHERE GLHistID IS NOT NULL "
                                 "OR (JVID IS NOT NULL AND Status IN (1, 3))"),
                  {}, [&](const QSqlRecord &r) {
                      if (!r.value(0).isNull()) used.usedHist.insert(r.value(0).toInt());
                      if (!r.value(1).isNull()) used.usedJv.insert(r.value(1).toInt());
                      return true;
                  });
    return used;
}

void sortBuckets(Buckets &buckets)
{
    for (auto &bucket : buckets)
        std::sort(bucket.begin(), bucket.end(), [](const Candidate &a, const Candidate &b) {
            // The day must come first, as the binary search in nearest depends on it. Posted
            // before unposted and then the lower id make the choice among records of one day the
            // same on every run.
            return a.day != b.day ? a.day < b.day : a.posted != b.posted ? a.posted : a.id < b.id;
        });
}

// The book records on `account` dated from..to that no line names yet.
Buckets candidates(Database &db, int account, const QDate &from, const QDate &to, const BookRecords &used)
{
    Buckets buckets;
    const QVariantMap params{{QStringLiteral("a"), account},
                             {QStringLiteral("f"), stored(db, u"GLHist", u"TransDate", from)},
                             {QStringLiteral("t"), stored(db, u"GLHist", u"TransDate", to)}};
    db.forEachRow(
        QStringLiteral("SELECT GLHistID, TransDate, Amount, JVID FROM GLHist WHERE GLAccountID = :a "
                       "AND TransDate >= :f AND TransDate <= :t"),
        params, [&](const QSqlRecord &r) {
            const int id = r.value(0).toInt();
            if (used.usedHist.contains(id)) return true;
            // An accepted line names only its JV. Once that JV is posted, its history record must
            // not be offered to a second line, so it is recognised here by its JVID.
            if (!r.value(3).isNull() && used.usedJv.contains(r.value(3).toInt())) return true;
            const Money amount = readAmountOrZero(r, 2, u"GLHist", {0});
            const QDate date = db.dialect()
                                   .fromStorage(*Database::layout(u"GLHist").field(u"TransDate"), r.value(1))
                                   .toDate();
            // Grouped by amount, so a statement line later looks only at records of exactly its
            // own amount.
            buckets[amount.units()].push_back({date.toJulianDay(), id, true});
            return true;
        });
    QVariantMap jvParams = params;
    jvParams.insert(QStringLiteral("p"), stored(db, u"JV", u"Posted", false));
    // Unposted JVs have no history record to compare with, so their detail lines on the bank's
    // account stand in. The JVID is kept as the id, because the JV as a whole is what a statement
    // line names.
    db.forEachRow(
        QStringLiteral("SELECT d.JVID, j.TransDate, d.GLAmount FROM JVDet d JOIN JV j ON j.JVID = "
                       "d.JVID WHERE d.GLAccountID = :a AND j.Posted = :p AND j.TransDate >= :f "
                       "AND j.TransDate <= :t"),
        jvParams, [&](const QSqlRecord &r) {
            const int id = r.value(0).toInt();
            if (used.usedJv.contains(id)) return true;
            const Money amount = readAmountOrZero(r, 2, u"JVDet", {0});
            const QDate date =
                db.dialect().fromStorage(*Database::layout(u"JV").field(u"TransDate"), r.value(1)).toDate();
            buckets[amount.units()].push_back({date.toJulianDay(), id, false});
            return true;
        });
    sortBuckets(buckets);
    return buckets;
}

// A JV's history record on the bank's account for the line's amount, now
// that the JV is posted; none when another line names it.
std::optional<int> postedRecordOf(Database &db, int jvId, int account, qint64 amount,
                                  const QSet<int> &usedHist)
{
    // Takes the lowest GLHistID that is still free. The amount is part of the search because a JV
    // can have several lines on the bank's account, and only one of the same amount belongs to
    // this statement line.
    for (const QSqlRecord &r : db.query(
             QStringLiteral("SELECT GLHistID FROM GLHist WHERE JVID = :j AND GLAccountID = :a AND Amount = "
                            ":m ORDER BY GLHistID"),
             {{QStringLiteral("j"), jvId}, {QStringLiteral("a"), account}, {QStringLiteral("m"), amount}}))
        if (!usedHist.contains(r.value(0).toInt())) return r.value(0).toInt();
    return std::nullopt;
}

// Writes the outcome of one statement line through a single prepared update, used for a whole run.
// Every call sets all four columns, so an empty optional clears its column and a caller must pass
// along whatever is to stay.
class LineWriter
{
public:
    explicit LineWriter(Database &db)
        : m_update(db.statement(QStringLiteral("UPDATE BankLine SET Status = ?, GLHistID = ?, JVID = ?, "
                                               "BankRuleID = ? WHERE BankLineID = ?"),
                                QStringLiteral("BankLine")))
    {
    }
    void set(int lineId, BankLineState state, const std::optional<int> &histId,
             const std::optional<int> &jvId, const std::optional<int> &ruleId)
    {
        m_update.bind(0, int(state));
        m_update.bind(1, optionalId(histId));
        m_update.bind(2, optionalId(jvId));
        m_update.bind(3, optionalId(ruleId));
        m_update.bind(4, lineId);
        m_update.exec();
    }

private:
    Database::Statement m_update;
};

// Lines matched or accepted earlier whose book record changed: a matched
// JV that was posted since gains its history record; a record deleted or
// unposted since lets its line go back to unmatched.
int refreshEarlierMatches(Database &db, int bankId, std::optional<int> account, LineWriter &writer,
                          BookRecords &used)
{
    struct Earlier
    {
        int id;
        BankLineState state;
        std::optional<int> hist, jv, rule;
        qint64 amount;
    };
    // Collected first and handled after the read has ended, so that no row of BankLine is updated
    // while the query over it is still running.
    std::vector<Earlier> lines;
    db.forEachRow(QStringLiteral("SELECT l.BankLineID, l.Status, l.GLHistID, l.JVID, l.BankRuleID, l.Amount, "
                                 "(SELECT COUNT(*) FROM GLHist h WHERE h.GLHistID = l.GLHistID), "
                                 "(SELECT COUNT(*) FROM JV j WHERE j.JVID = l.JVID) "
                                 "FROM BankLine l WHERE l.BankID = :b AND l.Status IN (1, 3)"),
                  {{QStringLiteral("b"), bankId}}, [&](const QSqlRecord &r) {
                      const bool histGone = !r.value(2).isNull() && r.value(6).toInt() == 0;
                      const bool jvGone = !r.value(3).isNull() && r.value(7).toInt() == 0;
                      // True for every line that has a living JV but no history record, and so
                      // also for each accepted line; those are passed over further down.
                      const bool postedSince = r.value(2).isNull() && !r.value(3).isNull() && !jvGone;
                      if (histGone || jvGone || postedSince)
                          lines.push_back({r.value(0).toInt(), bankLineStateOf(r.value(1).toInt()),
                                           idOf(r.value(2)), idOf(r.value(3)), idOf(r.value(4)),
                                           readAmountOrZero(r, 5, u"BankLine", {0}).units()});
                      return true;
                  });
    int released = 0;
    for (const Earlier &l : lines) {
        // Looked up again because the collected rows do not carry the reason they were picked.
        const bool jvGone = l.jv && !db.findByKey(u"JV", {*l.jv});
        const bool histGone = l.hist && !db.findByKey(u"GLHist", {*l.hist});
        // A missing history record alone does not release a line that also names a JV: the JV may
        // just have been unposted, and the match to it still holds.
        if (jvGone || (histGone && !l.jv)) {
            // The record is no longer in the books: the line waits again.
            writer.set(l.id, BankLineState::Unmatched, std::nullopt, std::nullopt, std::nullopt);
            // Freed in the shared sets too, so that the search that follows in the same run no
            // longer treats them as claimed.
            if (l.hist) used.usedHist.remove(*l.hist);
            if (l.jv) used.usedJv.remove(*l.jv);
            ++released;
            continue;
        }
        // An accepted line keeps only its JV: the history records carry it.
        if (!l.jv || !account || l.state != BankLineState::Matched) continue;
        // Posted since (or unposted and posted again): name its history record.
        std::optional<int> hist = l.hist;
        if (histGone) hist.reset();
        // Finds nothing while the JV is unposted; the line then stays matched by its JV alone.
        if (!hist) hist = postedRecordOf(db, *l.jv, *account, l.amount, used.usedHist);
        // Writes only on a real change. A JV matched while unposted goes from no record to, say,
        // record 812 once posted; if it is later unposted, 812 is cleared and the JV stays.
        if (hist != l.hist) {
            writer.set(l.id, l.state, hist, l.jv, l.rule);
            if (l.hist) used.usedHist.remove(*l.hist);
            // Claimed at once, so that neither a later line in this loop nor the candidate search
            // can take the same record.
            if (hist) used.usedHist.insert(*hist);
        }
    }
    return released;
}

// The comparison ignores case. An empty text matches no pattern at all.
bool contains(const QString &text, const QString &pattern)
{
    return !text.isEmpty() && text.contains(pattern, Qt::CaseInsensitive);
}

// Builds the display number of an account with its subaccounts and, if name is given, the matching
// name. An account that no longer exists shows as "?", and a missing subaccount leaves its part
// empty, so a rule with a stale key can still be listed.
QString accountNumbers(Database &db, const AccountKey &key, QString *name)
{
    const std::optional<Record> account = db.findByKey(u"GLAccnt", {key.GLAccountID});
    QString codes[3], names[3];
    for (int level = 1; level <= 3; ++level)
        if (const std::optional<int> sub = key.subAccountID(level)) {
            const std::optional<Record> r =
                db.locate(QStringLiteral("GLAcSub%1").arg(level), {QStringLiteral("SubAccountID")}, {*sub});
            if (r) {
                codes[level - 1] = r->text(u"SubAccount");
                names[level - 1] = r->text(u"SubAccountName");
            }
        }
    if (name)
        *name = AccountNamewSubs(account ? account->text(u"AccountName") : QString(), names[0], names[1],
                                 names[2]);
    return GLAccountwSubs(account ? account->text(u"GLAccount") : QStringLiteral("?"), codes[0], codes[1],
                          codes[2]);
}

// Reads the four account columns that a rule record holds. A missing account becomes 0, which
// checkKey refuses; missing subaccounts stay unset.
AccountKey keyOf(const Record &r)
{
    AccountKey key;
    key.GLAccountID = r.integer(u"GLAccountID").value_or(0);
    key.SubAccount1ID = r.integer(u"SubAccount1ID");
    key.SubAccount2ID = r.integer(u"SubAccount2ID");
    key.SubAccount3ID = r.integer(u"SubAccount3ID");
    return key;
}

// The JV checks of a line's account key: not found or suspended.
QString checkKey(Database &db, const AccountKey &key)
{
    if (key.GLAccountID == 0) return QStringLiteral("Field 'GL Account' must have a value");
    if (QString no = checkLineAccount(db, 0, key.GLAccountID); !no.isEmpty()) return no;
    for (int level = 1; level <= 3; ++level)
        if (QString no = checkLineAccount(db, level, optionalId(key.subAccountID(level))); !no.isEmpty())
            return no;
    return {};
}

// Last step of a matching run: each line without a book record becomes proposed if a rule fits its
// texts, else unmatched. It also withdraws proposals whose rule no longer fits.
void proposeAll(std::deque<OpenLine> &lines, LineWriter &writer, MatchOutcome &outcome)
{
    for (OpenLine &l : lines) {
        if (l.id == 0) continue; // matched above
        const std::optional<int> &ruleId = l.proposal;
        const BankLineState state = ruleId ? BankLineState::Proposed : BankLineState::Unmatched;
        // A line already proposed by rule 7 that gets rule 7 again is counted but not written, so
        // running the match again on unchanged data updates nothing here.
        if (state != l.state || ruleId != l.ruleId)
            writer.set(l.id, state, std::nullopt, std::nullopt, ruleId);
        ++(ruleId ? outcome.proposed : outcome.unmatched);
    }
}

// The first text that is not blank wins: the rule's own description, then the line's description,
// payee and reference. It is cut to the column size, and the fixed text at the end keeps the JV
// from having an empty description.
QString jvDescription(const Record &line, const std::optional<BankRuleRow> &rule)
{
    const int size = Database::layout(u"JV").field(u"TransDescription")->size;
    for (const QString &text : {rule ? rule->entry.description : QString(), line.text(u"Description"),
                                line.text(u"Payee"), line.text(u"Reference")})
        if (!text.trimmed().isEmpty()) return text.trimmed().left(size);
    return QStringLiteral("Bank statement line");
}

// The rule a hand-chosen account teaches: the line's payee, else its text,
// to the same account. An existing rule of that pattern takes the new account.
int learnRule(Database &db, int bankId, const Record &line, const AccountKey &key, bool *added)
{
    // A learned pattern is cut to the column size, where addBankRule refuses one that is too long.
    const int size = Database::layout(u"BankRule").field(u"Pattern")->size;
    const QString payee = line.text(u"Payee").trimmed();
    const RuleField field = payee.isEmpty() ? RuleField::Description : RuleField::Payee;
    const QString pattern = (payee.isEmpty() ? line.text(u"Description").simplified() : payee).left(size);
    *added = false;
    if (pattern.isEmpty()) return 0;
    std::optional<Record> same;
    db.forEach({.table = QStringLiteral("BankRule"),
                .index = QStringLiteral("BankID"),
                .rangeFrom = {bankId},
                .rangeTo = {bankId}},
               [&](const Record &r) {
                   // Case is ignored as it is when rules are applied, so "Acme" and "ACME" are one
                   // pattern. The field must agree too: a payee rule and a description rule with
                   // the same text are kept apart.
                   if (r.text(u"Pattern").compare(pattern, Qt::CaseInsensitive) != 0 ||
                       r.integer(u"MatchField").value_or(0) != int(field))
                       return true;
                   same = r;
                   return false;
               });
    if (same) {
        const int id = same->integer(u"BankRuleID").value_or(0);
        // The account is already the one chosen, so nothing is written and a rule entered by hand
        // is not turned into a learned one.
        if (keyOf(*same) == key) return id;
        Record changed = *same;
        changed.setValue(u"GLAccountID", key.GLAccountID);
        for (int level = 1; level <= 3; ++level)
            changed.setValue(QStringLiteral("SubAccount%1ID").arg(level),
                             optionalId(key.subAccountID(level)));
        changed.setValue(u"Learned", true);
        db.update(*same, changed);
        return id;
    }
    Record rule(Database::layout(u"BankRule"));
    rule.setValue(u"BankID", bankId);
    rule.setValue(u"Pattern", pattern);
    rule.setValue(u"MatchField", int(field));
    rule.setValue(u"GLAccountID", key.GLAccountID);
    for (int level = 1; level <= 3; ++level)
        rule.setValue(QStringLiteral("SubAccount%1ID").arg(level), optionalId(key.subAccountID(level)));
    rule.setValue(u"Learned", true);
    *added = true;
    return db.insert(rule).integer(u"BankRuleID").value_or(0);
}

// One line checked and ready to store.
struct PreparedJV
{
    Record line;
    // The account of the second JV line, either chosen by hand or taken from the rule.
    AccountKey counter;
    // Set only when the line's own proposal is accepted; with an account chosen by hand it stays
    // empty.
    std::optional<BankRuleRow> rule;
    int year = 0, period = 0;
    // Signed as on the statement; the JV header takes it without the sign.
    Money amount;
    QString description;
};

// Adds the line's date, amount and text to a refusal, so the user can tell which line of a larger
// set stopped it.
QString lineRefusal(const Record &line, const QString &message)
{
    return message + QStringLiteral("\r\rStatement line: ") + bankLineCaption(line);
}

// Reads the line anew instead of relying on what the window showed. It must belong to this bank
// and still be open, so a line accepted meanwhile cannot get a second JV.
Record openLineForAccept(Database &db, int bankId, int lineId)
{
    const std::optional<Record> line = db.findByKey(u"BankLine", {lineId});
    if (!line || line->integer(u"BankID").value_or(0) != bankId)
        throw BankingError(QStringLiteral("The bank has no statement line %1.").arg(lineId));
    const BankLineState state = bankLineStateOf(line->integer(u"Status").value_or(0));
    if (state != BankLineState::Unmatched && state != BankLineState::Proposed)
        throw BankingError(QStringLiteral("The statement line is %1; only unmatched and proposed lines are "
                                          "accepted.\r\rStatement line: %2")
                               .arg(bankLineStateText(state).toLower(), bankLineCaption(*line)));
    return *line;
}

// Checks every choice and returns the JVs to store, in the order of the choices, without writing
// anything. The first problem throws, so either the whole set passes or none of it. Because it
// only reads, acceptBankLines can run it twice.
std::vector<PreparedJV> prepare(Database &db, int bankId, int bankAccountId,
                                const std::vector<AcceptChoice> &choices, const PeriodRules &rules,
                                bool acceptWarnings)
{
    const std::vector<BankRuleRow> bankRules = listBankRules(db, bankId);
    std::vector<PreparedJV> jvs;
    QSet<int> seen;
    for (const AcceptChoice &choice : choices) {
        // A line chosen twice gives one JV, and the first choice counts. The caller later looks up
        // the choice from the front as well, so both use the same account.
        if (seen.contains(choice.bankLineId)) continue;
        seen.insert(choice.bankLineId);
        PreparedJV jv;
        jv.line = openLineForAccept(db, bankId, choice.bankLineId);
        if (choice.account) {
            jv.counter = *choice.account;
        } else {
            const std::optional<int> ruleId = jv.line.integer(u"BankRuleID");
            // The rule must still be in the bank's list. A line without a rule id ends here too,
            // and the user is asked to choose an account.
            const auto rule = std::find_if(bankRules.begin(), bankRules.end(),
                                           [&](const BankRuleRow &r) { return ruleId && r.id == *ruleId; });
            if (rule == bankRules.end())
                throw BankingError(lineRefusal(jv.line, QStringLiteral("The line has no proposed account; "
                                                                       "choose one.")));
            jv.rule = *rule;
            jv.counter = rule->entry.account;
        }
        // Otherwise both JV lines would fall on the bank's account and cancel each other out.
        if (jv.counter.GLAccountID == bankAccountId)
            throw BankingError(lineRefusal(
                jv.line, QStringLiteral("The counter-account cannot be the bank's own GL account.")));
        if (const QString no = checkKey(db, jv.counter); !no.isEmpty())
            throw BankingError(lineRefusal(jv.line, no));
        jv.amount = readAmountOrZero(jv.line, u"Amount");
        const QDate date = jv.line.date(u"LineDate");
        // The JV goes into the calendar year and month of the statement date: a line of 31 January
        // 2026 goes to period 1 of 2026, whatever day it is accepted.
        jv.year = date.year();
        jv.period = date.month();
        // The two totals of the JV about to be made, which balance by construction. A statement
        // line of -125.00 is checked as debit 125.00 and credit -125.00.
        const Money debit = jv.amount.isPositive() ? jv.amount : -jv.amount;
        const JVCheckResult check = checkJVHeader(rules, jv.year, jv.period, debit, -debit, acceptWarnings);
        // Thrown as its own type, so a caller can tell a warning, which may be accepted by calling
        // again with acceptWarnings, from a refusal.
        if (check.outcome == JVCheck::Warning) throw BankAcceptWarning(lineRefusal(jv.line, check.message));
        if (check.outcome == JVCheck::Refused) throw BankingError(lineRefusal(jv.line, check.message));
        jv.description = jvDescription(jv.line, jv.rule);
        jvs.push_back(std::move(jv));
    }
    return jvs;
}

// Writes the header and its two lines, unposted. A payment of -125.00 gives a JV amount of 125.00,
// with -125.00 on the bank's account and 125.00 on the counter-account, so the lines add up to
// zero.
void insertJV(Database &db, int jvId, int number, const PreparedJV &jv, int bankAccountId)
{
    Record header(Database::layout(u"JV"));
    header.setValue(u"JVID", jvId);
    header.setValue(u"GLYear", jv.year);
    header.setValue(u"GLPeriod", jv.period);
    header.setValue(u"JVNumber", number);
    header.setValue(u"Source", QStringLiteral("GL"));
    header.setValue(u"TransType", QStringLiteral("JV"));
    header.setValue(u"TransDate", jv.line.date(u"LineDate"));
    header.setValue(u"TransDescription", jv.description);
    header.setValue(u"JVAmount", (jv.amount.isPositive() ? jv.amount : -jv.amount).units());
    header.setValue(u"Posted", false);
    header.setValue(u"AutoReverse", false);
    db.insert(header);
    const auto line = [&](int seq, const AccountKey &key, Money amount) {
        Record det(Database::layout(u"JVDet"));
        det.setValue(u"JVID", jvId);
        det.setValue(u"Seq", seq);
        det.setValue(u"GLAccountID", key.GLAccountID);
        for (int level = 1; level <= 3; ++level)
            det.setValue(QStringLiteral("SubAccount%1ID").arg(level), optionalId(key.subAccountID(level)));
        det.setValue(u"GLAmount", amount.units());
        db.insert(det);
    };
    // The bank's side keeps the sign of the statement, which is the sign matching compares book
    // records by. It carries no subaccounts.
    line(1, AccountKey{bankAccountId}, jv.amount);
    line(2, jv.counter, -jv.amount);
}

} // namespace

// Names a line in messages by date, amount and description, or by payee when there is no
// description.
QString bankLineCaption(const Record &line)
{
    QString text = line.text(u"Description");
    if (text.isEmpty()) text = line.text(u"Payee");
    return QStringLiteral("%1 %2 %3")
        .arg(line.date(u"LineDate").toString(Qt::ISODate), readAmountOrZero(line, u"Amount").toExactString(),
             text)
        .trimmed();
}

// The longest fitting pattern wins, as the most specific. For the text "ACME RENT JAN" a rule
// "ACME RENT" (9 characters) beats a rule "ACME" (4), whatever their order. Between equal lengths
// the first in the list stays, which is the older id as listBankRules sorts them. Nothing is
// returned when no rule fits.
std::optional<BankRuleRow> ruleFor(const std::vector<BankRuleRow> &rules, const QString &description,
                                   const QString &payee)
{
    const BankRuleRow *best = nullptr;
    for (const BankRuleRow &r : rules) {
        const QString &p = r.entry.pattern;
        // A rule that is for neither the payee nor the description alone is tried on both texts.
        const bool hit = (r.entry.field != RuleField::Payee && contains(description, p)) ||
                         (r.entry.field != RuleField::Description && contains(payee, p));
        if (hit && (!best || p.size() > best->entry.pattern.size())) best = &r;
    }
    return best ? std::optional<BankRuleRow>(*best) : std::nullopt;
}

std::vector<BankRuleRow> listBankRules(Database &db, int bankId)
{
    std::vector<BankRuleRow> rows;
    db.forEach({.table = QStringLiteral("BankRule"),
                .index = QStringLiteral("BankID"),
                .rangeFrom = {bankId},
                .rangeTo = {bankId}},
               [&](const Record &r) {
                   BankRuleRow row;
                   row.id = r.integer(u"BankRuleID").value_or(0);
                   row.entry.pattern = r.text(u"Pattern");
                   // Brings a stored value outside 0 to 2 to the nearest end, so the cast always
                   // gives a value in that range; null counts as 0.
                   row.entry.field = RuleField(std::clamp(r.integer(u"MatchField").value_or(0), 0, 2));
                   row.entry.account = keyOf(r);
                   row.entry.description = r.text(u"Description");
                   row.learned = r.boolean(u"Learned");
                   rows.push_back(std::move(row));
                   return true;
               });
    // Read through the bank index, the rows need not come by id. The order matters to ruleFor,
    // which settles ties by position.
    std::sort(rows.begin(), rows.end(),
              [](const BankRuleRow &a, const BankRuleRow &b) { return a.id < b.id; });
    for (BankRuleRow &row : rows)
        row.accountText = accountNumbers(db, row.entry.account, &row.accountName);
    return rows;
}

// Checks the entry and stores it as a rule entered by hand, returning the new id. Existing lines
// are not touched; the rule shows in proposals from the next matching run.
int addBankRule(Database &db, int bankId, const BankRuleEntry &entry)
{
    const TableLayout &t = Database::layout(u"BankRule");
    const QString pattern = entry.pattern.simplified();
    if (pattern.isEmpty()) throw BankingError(QStringLiteral("Field 'Pattern' must have a value"));
    if (pattern.size() > t.field(u"Pattern")->size)
        throw BankingError(
            QStringLiteral("The pattern is longer than %1 characters.").arg(t.field(u"Pattern")->size));
    const Record bank = bankRecord(db, bankId);
    // A bank without a GL account never equals the entry's account here, so rules can be set up
    // before the bank gets one.
    if (bankAccount(bank) == entry.account.GLAccountID)
        throw BankingError(QStringLiteral("The counter-account cannot be the bank's own GL account."));
    if (const QString no = checkKey(db, entry.account); !no.isEmpty()) throw BankingError(no);
    Database::Transaction tx(db);
    AuditScope scope(db, QStringLiteral("Bank rule added"), QStringLiteral("BankRule"), pattern);
    Record rule(t);
    rule.setValue(u"BankID", bankId);
    rule.setValue(u"Pattern", pattern);
    rule.setValue(u"MatchField", int(entry.field));
    rule.setValue(u"GLAccountID", entry.account.GLAccountID);
    for (int level = 1; level <= 3; ++level)
        rule.setValue(QStringLiteral("SubAccount%1ID").arg(level),
                      optionalId(entry.account.subAccountID(level)));
    if (!entry.description.trimmed().isEmpty())
        rule.setValue(u"Description", entry.description.trimmed().left(t.field(u"Description")->size));
    rule.setValue(u"Learned", false);
    const int id = db.insert(rule).integer(u"BankRuleID").value_or(0);
    tx.commit();
    return id;
}

void removeBankRule(Database &db, int bankId, int ruleId)
{
    Database::Transaction tx(db);
    const std::optional<Record> rule = db.findByKey(u"BankRule", {ruleId});
    if (!rule || rule->integer(u"BankID").value_or(0) != bankId)
        throw BankingError(QStringLiteral("The bank has no rule %1.").arg(ruleId));
    AuditScope scope(db, QStringLiteral("Bank rule deleted"), QStringLiteral("BankRule"),
                     rule->text(u"Pattern"));
    // Its proposals go with it; accepted lines keep the JV they made.
    db.execute(QStringLiteral("UPDATE BankLine SET Status = 0, BankRuleID = NULL WHERE BankRuleID = :r AND "
                              "Status = 2"),
               {{QStringLiteral("r"), ruleId}});
    db.execute(QStringLiteral("UPDATE BankLine SET BankRuleID = NULL WHERE BankRuleID = :r"),
               {{QStringLiteral("r"), ruleId}});
    db.remove(*rule);
    tx.commit();
}

// Turns typed numbers into ids and throws on the first one not found. Blank subaccounts are left
// unset. Whether the accounts may be used is not checked here; checkKey does that when the key is
// put to use.
AccountKey accountKeyOfNumbers(Database &db, const QString &account, const QString &sub1, const QString &sub2,
                               const QString &sub3)
{
    AccountKey key;
    const std::optional<Record> a = db.locate(u"GLAccnt", {QStringLiteral("GLAccount")}, {account.trimmed()});
    if (!a) throw BankingError(QStringLiteral("GL Account not found... (%1)").arg(account));
    key.GLAccountID = a->integer(u"GLAccountID").value_or(0);
    const QString codes[3] = {sub1.trimmed(), sub2.trimmed(), sub3.trimmed()};
    for (int level = 1; level <= 3; ++level) {
        if (codes[level - 1].isEmpty()) continue;
        const std::optional<Record> s = db.locate(QStringLiteral("GLAcSub%1").arg(level),
                                                  {QStringLiteral("SubAccount")}, {codes[level - 1]});
        if (!s)
            throw BankingError(
                QStringLiteral("Subaccount %1 not found... (%2)").arg(level).arg(codes[level - 1]));
        (level == 1   ? key.SubAccount1ID
         : level == 2 ? key.SubAccount2ID
                      : key.SubAccount3ID) = s->integer(u"SubAccountID");
    }
    return key;
}

// Runs in one transaction, so a failure leaves every line as it was. Lines matched or accepted
// earlier keep their state unless their book record is gone, and ignored lines are not read at
// all.
MatchOutcome matchBankLines(Database &db, int bankId, int windowDays)
{
    MatchOutcome outcome;
    Database::Transaction tx(db);
    const Record bank = bankRecord(db, bankId);
    const std::optional<int> account = bankAccount(bank);
    AuditScope scope(db, QStringLiteral("Bank lines matched"), QStringLiteral("BankLine"),
                     bank.text(u"BankName"));
    LineWriter writer(db);
    BookRecords used = usedRecords(db);
    // Must come before the open lines are read and the candidates gathered: a line released here
    // is unmatched again and takes part in this same run, and the claims it drops are free again.
    outcome.released = refreshEarlierMatches(db, bankId, account, writer, used);

    const std::vector<BankRuleRow> rules = listBankRules(db, bankId);
    // A deque: a fresh statement of many lines is not copied as the list grows.
    std::deque<OpenLine> lines;
    // The query orders by date, so the first row gives the start of the range and the last row its
    // end.
    QDate first, last;
    db.forEachRow(
        QStringLiteral("SELECT BankLineID, LineDate, Amount, Description, Payee, Status, BankRuleID FROM "
                       "BankLine WHERE BankID = :b AND (Status IS NULL OR Status IN (0, 2)) "
                       "ORDER BY LineDate, BankLineID"),
        {{QStringLiteral("b"), bankId}}, [&](const QSqlRecord &r) {
            const QDate date = db.dialect()
                                   .fromStorage(*Database::layout(u"BankLine").field(u"LineDate"), r.value(1))
                                   .toDate();
            if (!first.isValid()) first = date;
            last = date;
            // Found for every line, even one that a book record may match later, because the texts
            // are not kept after this read.
            const std::optional<BankRuleRow> rule =
                rules.empty() ? std::nullopt : ruleFor(rules, r.value(3).toString(), r.value(4).toString());
            lines.push_back({r.value(0).toInt(), date.toJulianDay(),
                             readAmountOrZero(r, 2, u"BankLine", {0}).units(),
                             bankLineStateOf(r.value(5).toInt()), idOf(r.value(6)),
                             rule ? std::optional<int>(rule->id) : std::nullopt});
            return true;
        });
    // Without a GL account there is nothing in the books to compare with, but the rules below
    // still make proposals.
    if (account && !lines.empty()) {
        // Widened by the window at both ends, so the outermost lines can still reach their
        // records. Lines from 3 to 28 January with a window of 5 days need records from 29
        // December to 2 February.
        Buckets book = candidates(db, *account, first.addDays(-windowDays), last.addDays(windowDays), used);
        // A JV with two lines of one amount on the bank's account is still
        // one book record.
        QSet<int> takenJv;
        // Lines are served by date and then id, and each takes its nearest record for good. When
        // two lines of one amount compete for a single record, the earlier line gets it.
        for (OpenLine &l : lines) {
            const auto bucket = book.find(l.amount);
            if (bucket == book.end()) continue;
            Candidate *c = nearest(*bucket, l.day, windowDays, takenJv);
            if (!c) continue;
            c->used = true;
            // Shuts out the JV's other candidates, in every bucket, since used marks only this one
            // entry.
            if (!c->posted) takenJv.insert(c->id);
            // Exactly one of the two ids is stored: the history record if posted, else the JV. A
            // match by JV gets its history record in a later run, after the JV is posted.
            writer.set(l.id, BankLineState::Matched, c->posted ? std::optional<int>(c->id) : std::nullopt,
                       c->posted ? std::nullopt : std::optional<int>(c->id), std::nullopt);
            ++outcome.matched;
            l.id = 0;
        }
    }
    proposeAll(lines, writer, outcome);
    scope.note(QStringLiteral("matched"), outcome.matched);
    scope.note(QStringLiteral("proposed"), outcome.proposed);
    scope.note(QStringLiteral("released"), outcome.released);
    tx.commit();
    return outcome;
}

// Makes one unposted JV for each chosen line, all or none, and marks the lines accepted. An empty
// choice does nothing.
AcceptOutcome acceptBankLines(Database &db, int bankId, const std::vector<AcceptChoice> &choices,
                              bool acceptWarnings)
{
    AcceptOutcome outcome;
    if (choices.empty()) return outcome;
    const Record bank = bankRecord(db, bankId);
    const std::optional<int> account = bankAccount(bank);
    if (!account)
        throw BankingError(QStringLiteral("The bank '%1' has no GL account.").arg(bank.text(u"BankName")));
    // Checked first as the JV window checks, so a refusal costs no numbers.
    const PeriodRules before = PeriodRules::fromCompany(db.findByKey(u"Company", {1}));
    // Only the number of JVs is kept, to know how many numbers to reserve; the prepared set itself
    // is thrown away because the data may change before the lock is held.
    const size_t count = prepare(db, bankId, *account, choices, before, acceptWarnings).size();

    const LockOwnerId owner = db.locks().newOwner();
    // Gives the locks back on every way out, including a throw. It is declared before the store
    // object and so destroyed after it, which keeps the JV table locked until the storing has
    // ended.
    struct Release
    {
        LockManager &locks;
        LockOwnerId owner;
        ~Release() { locks.releaseOwner(owner); }
    } release{db.locks(), owner};
    if (!db.locks().lockTableForStore(owner, tableNumber(Database::layout(u"JV"))).granted())
        throw tableLockedError(u"JV");
    const JVNumbers numbers = allocateJVNumbers(db, int(count));

    // Checked again inside the storing transaction: a year closed or a line
    // accepted by another user meanwhile refuses the whole set.
    AuditScope scope(db, QStringLiteral("Bank lines accepted"), QStringLiteral("BankLine"),
                     bank.text(u"BankName"));
    JVStoreLock store(db, owner);
    // Warnings count as accepted here: had the first pass met one that was not, it would already
    // have thrown.
    const std::vector<PreparedJV> jvs = prepare(db, bankId, *account, choices, store.rules(), true);
    // The loop below takes the reserved numbers by position, so the set must be exactly as large
    // as the one they were reserved for.
    if (jvs.size() != count)
        throw BankingError(
            QStringLiteral("The statement lines were changed by another user; nothing was accepted."));
    FreeJVNumbers free(db);
    LineWriter writer(db);
    for (size_t i = 0; i < jvs.size(); ++i) {
        const PreparedJV &jv = jvs[i];
        if (const QString no = store.refusal(jv.year, jv.period); !no.isEmpty())
            throw BankingError(lineRefusal(jv.line, no));
        const int jvId = numbers.firstJvId + int(i);
        insertJV(db, jvId, free.claim(jv.year, jv.period, numbers.jvNumbers[i]), jv, *account);
        std::optional<int> ruleId = jv.rule ? std::optional<int>(jv.rule->id) : std::nullopt;
        const int lineId = jv.line.integer(u"BankLineID").value_or(0);
        const auto chosen = std::find_if(choices.begin(), choices.end(),
                                         [&](const AcceptChoice &c) { return c.bankLineId == lineId; });
        // Only an account chosen by hand teaches a rule; accepting a proposal leaves the rules
        // alone.
        if (chosen->account) {
            bool added = false;
            const int learned = learnRule(db, bankId, jv.line, jv.counter, &added);
            // 0 means the line had no text to learn from, and the line is then accepted without a
            // rule.
            if (learned) ruleId = learned;
            outcome.rulesLearned += added ? 1 : 0;
        }
        // Stored with the JV only, as the history records will carry that JV's id once it is
        // posted.
        writer.set(lineId, BankLineState::Accepted, std::nullopt, jvId, ruleId);
        outcome.jvIds.push_back(jvId);
    }
    scope.note(QStringLiteral("lines accepted"), int(jvs.size()));
    scope.note(QStringLiteral("rules learned"), outcome.rulesLearned);
    store.commit();
    return outcome;
}

// Ignores open lines or brings ignored ones back, all or none: one unknown line, or one matched or
// accepted line when ignoring, throws before the commit. Lines already in the wanted state are
// passed over.
void ignoreBankLines(Database &db, int bankId, const std::vector<int> &bankLineIds, bool ignore)
{
    {
        Database::Transaction tx(db);
        const Record bank = bankRecord(db, bankId);
        AuditScope scope(
            db, ignore ? QStringLiteral("Bank lines ignored") : QStringLiteral("Bank lines unignored"),
            QStringLiteral("BankLine"), bank.text(u"BankName"));
        LineWriter writer(db);
        for (int id : bankLineIds) {
            const std::optional<Record> line = db.findByKey(u"BankLine", {id});
            if (!line || line->integer(u"BankID").value_or(0) != bankId)
                throw BankingError(QStringLiteral("The bank has no statement line %1.").arg(id));
            const BankLineState state = bankLineStateOf(line->integer(u"Status").value_or(0));
            if (ignore && (state == BankLineState::Matched || state == BankLineState::Accepted))
                throw BankingError(
                    QStringLiteral("The statement line is %1 and cannot be ignored.\r\rStatement "
                                   "line: %2")
                        .arg(bankLineStateText(state).toLower(), bankLineCaption(*line)));
            // Ignoring a proposed line also drops its rule id, so a line brought back starts as
            // plain unmatched.
            if (ignore && state != BankLineState::Ignored)
                writer.set(id, BankLineState::Ignored, std::nullopt, std::nullopt, std::nullopt);
            else if (!ignore && state == BankLineState::Ignored)
                writer.set(id, BankLineState::Unmatched, std::nullopt, std::nullopt, std::nullopt);
        }
        scope.note(QStringLiteral("lines"), int(bankLineIds.size()));
        tx.commit();
    }
    // Runs after the block above has committed and closed its transaction, since matching opens
    // its own. Lines brought back thus get a match or proposal at once, and if matching fails they
    // still stay unignored.
    if (!ignore) matchBankLines(db, bankId);
}

} // namespace kor
