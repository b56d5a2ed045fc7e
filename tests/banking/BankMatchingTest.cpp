// Statement lines against the books on both engines: the matching rule as a
// table of cases (amount, the date window's edges, one book record to one
// line, nearest date first, posted and unposted), a matched JV posted or
// deleted later, acceptance into JVs through the JV checks (a closed
// period refused with the JV message and nothing stored, all or none, the
// warning asked), a learned rule, and the window model's states.
#include "BankingData.h"
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "banking/BankLinesModel.h"
#include "banking/BankMatching.h"
#include "banking/BankingError.h"
#include "banking/Banks.h"
#include "banking/StatementImport.h"
#include "journal/JVPosting.h"

#include <QSqlRecord>

namespace kor::test {
namespace {

// Drives statement import, matching, acceptance and bank rules directly against a database. SetUp
// stores a company, its accounts and one bank; the tests add book records with posted and
// unposted, send statement lines through importLines, and read the stored lines back with line and
// state. Import matches at once, so a book record has to be stored before the line that should
// find it, unless matchBankLines is run again afterwards. Dates are offsets from one fixed day,
// which keeps the expected year 2026 and period 3 independent of the day the tests run.
const QDate kDay(2026, 3, 10);

// GoogleTest builds a new fixture object for each test, so the bank id and both counters start
// afresh and no test sees the lines of another.
class BankMatching : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // Without a database from the base fixture there is nothing to fill, and the inserts below
        // would dereference null.
        if (!db) return;
        Database::Transaction tx(*db);
        db->insert(make(u"Company", {{"CompanyNo", 1}, {"CompanyName", "Test"}, {"FiscalYear", 2026}}));
        // Account 1 is the bank's own, 2 belongs to no bank here, 3 is the usual other side, 4 a
        // second choice by hand, and 5 is suspended so that acceptance can be refused. The tests
        // refer to these ids by number.
        const std::tuple<int, const char *, const char *, int, bool> accounts[] = {
            {1, "1005", "Bank", 1, false},
            {2, "1006", "Other Bank", 1, false},
            {3, "6000", "Rent", 4, false},
            {4, "4000", "Sales", 3, false},
            {5, "5999", "Old Expense", 4, true}};
        for (const auto &[id, number, name, type, suspended] : accounts)
            db->insert(make(u"GLAccnt", {{"GLAccountID", id},
                                         {"GLAccount", QString::fromLatin1(number)},
                                         {"AccountName", QString::fromLatin1(name)},
                                         {"AccountType", type},
                                         {"Suspended", suspended}}));
        tx.commit();
        // The bank refers to GL account 1, so the accounts are stored first.
        bank = saveBank(*db, {QStringLiteral("Checking"), 1, std::nullopt, {}});
    }

    struct Line
    {
        int days; // from kDay
        // Signed: negative is money leaving the bank. The database counts in hundredths of a cent,
        // so 1234 here is stored as 123400, which is 12.34.
        qint64 cents;
        QString payee = {};
        QString description = {};
    };
    // Imports the lines as one statement (which matches at once); returns their BankLineIDs.
    std::vector<int> importLines(const std::vector<Line> &lines, int bankId = 0)
    {
        ParsedStatement s;
        s.format = QStringLiteral("CSV");
        for (const Line &l : lines)
            s.lines.push_back(
                {kDay.addDays(l.days),
                 Money::fromUnits(l.cents * 100),
                 l.description.isEmpty() ? QStringLiteral("line %1").arg(++m_lineNo) : l.description,
                 l.payee,
                 {},
                 {},
                 {}});
        // Bank 0 stands for the fixture's own bank.
        const int target = bankId ? bankId : bank;
        const ImportOutcome o =
            importStatement(*db, previewStatement(*db, target, QStringLiteral("s.csv"), s), false);
        // Every line has to be new. One taken for a line imported before would leave fewer ids
        // than lines, and the callers index the two alike.
        EXPECT_EQ(o.added, int(lines.size()));
        std::vector<int> ids;
        // The order by BankLineID lets ids[i] stand for lines[i]; the tests rely on this pairing.
        for (const QSqlRecord &r : db->query(
                 QStringLiteral("SELECT BankLineID FROM BankLine WHERE BankStmtID = :s ORDER BY BankLineID"),
                 {{QStringLiteral("s"), o.statementId}}))
            ids.push_back(r.value(0).toInt());
        return ids;
    }

    // A posted history record on `account`; returns its GLHistID.
    int posted(int days, qint64 cents, int account = 1)
    {
        // Year and period come from the shifted date, so an offset that crosses a month end also
        // moves the record into another period.
        const QDate d = kDay.addDays(days);
        // Only the history row is stored, with no JV behind it. The JVIDs start above 5000 and
        // those of unposted above 100, both from one counter, so a third call gives 5003 or 103
        // and the two kinds do not collide.
        return db
            ->insert(make(u"GLHist", {{"GLAccountID", account},
                                      {"GLYear", d.year()},
                                      {"GLPeriod", d.month()},
                                      {"Source", "GL"},
                                      {"TransType", "JV"},
                                      {"JVNumber", 1},
                                      {"TransDate", d},
                                      {"Amount", cents * 100},
                                      {"JVID", 5000 + ++m_jv}}))
            .integer(u"GLHistID")
            .value_or(0);
    }
    // An unposted GL JV: `cents` on `account` against Rent; returns its JVID.
    int unposted(int days, qint64 cents, int account = 1)
    {
        const QDate d = kDay.addDays(days);
        const int id = 100 + ++m_jv;
        // JVAmount carries no sign while the details do: -1200 cents give a JVAmount of 120000,
        // -120000 on the given account and 120000 on Rent.
        db->insert(make(u"JV", {{"JVID", id},
                                {"GLYear", d.year()},
                                {"GLPeriod", d.month()},
                                {"JVNumber", id},
                                {"Source", "GL"},
                                {"TransType", "JV"},
                                {"TransDate", d},
                                {"TransDescription", "typed"},
                                {"JVAmount", std::abs(cents) * 100},
                                {"Posted", false},
                                {"AutoReverse", false}}));
        db->insert(
            make(u"JVDet", {{"JVID", id}, {"Seq", 1}, {"GLAccountID", account}, {"GLAmount", cents * 100}}));
        // The second detail is the negative of the first, so the JV balances and can be posted, as
        // one of the tests does.
        db->insert(
            make(u"JVDet", {{"JVID", id}, {"Seq", 2}, {"GLAccountID", 3}, {"GLAmount", -cents * 100}}));
        return id;
    }

    // The id has to exist, since the result is dereferenced unchecked. The row is read anew on
    // each call, so a change made by matching or acceptance is seen.
    Record line(int id) { return *db->findByKey(u"BankLine", {id}); }
    // A null status counts as 0 before it is turned into a state.
    BankLineState state(int id) { return bankLineStateOf(line(id).integer(u"Status").value_or(0)); }
    qint64 count(const QString &table) { return db->recordCount(table); }

    int bank = 0;
    int m_jv = 0;
    int m_lineNo = 0;
};

TEST_P(BankMatching, ALineMatchesOneBookRecordOfItsAmountNearestInTheWindow)
{
    // Each case on a bank of its own GL account, so the cases do not meet.
    struct Record_
    {
        int days;
        qint64 cents;
        bool isPosted = true;
        int account = 0; // 0: the case's bank account
    };
    struct Case
    {
        const char *name;
        std::vector<Line> lines;
        std::vector<Record_> records;
        std::vector<int> expected; // per line: the record it matches, or -1
    };
    // The window is three days either way with its edges included: 3 and -3 match, 4 does not. In
    // "two lines, two records" the records are stored in the opposite order of the lines, so the
    // expected {1, 0} shows that the day decides and not the order of storing. "nearest of two"
    // prefers one day off to two. In the case of posted before unposted the unposted JV is stored
    // first and still loses.
    const std::vector<Case> cases = {
        {"equal amount, same day", {{0, -5000}}, {{0, -5000}}, {0}},
        {"a cent apart", {{0, -5000}}, {{0, -5001}}, {-1}},
        {"sign differs", {{0, 5000}}, {{0, -5000}}, {-1}},
        {"three days later", {{0, 700}}, {{3, 700}}, {0}},
        {"three days earlier", {{0, 700}}, {{-3, 700}}, {0}},
        {"four days later", {{0, 700}}, {{4, 700}}, {-1}},
        {"two lines, one record", {{0, 250}, {1, 250}}, {{0, 250}}, {0, -1}},
        {"two lines, two records", {{0, 250}, {1, 250}}, {{1, 250}, {0, 250}}, {1, 0}},
        {"nearest of two", {{0, 90}}, {{-2, 90}, {1, 90}}, {1}},
        {"unposted JV", {{1, -1200}}, {{0, -1200, false}}, {0}},
        {"posted before unposted on the same day", {{0, 80}}, {{0, 80, false}, {0, 80, true}}, {1}},
        {"another account's record", {{0, 333}}, {{0, 333, true, 2}}, {-1}},
        {"a posted record already matched stays", {{0, 45}, {20, 45}}, {{0, 45}}, {0, -1}},
    };
    int caseNo = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++caseNo;
        // Its own bank and GL account.
        const int account = 100 + caseNo;
        // Case 1 gets account id 101 with the number 10101, well clear of the accounts made in
        // SetUp.
        db->insert(make(u"GLAccnt", {{"GLAccountID", account},
                                     {"GLAccount", QStringLiteral("10%1").arg(account)},
                                     {"AccountName", QString::fromLatin1(c.name)},
                                     {"AccountType", 1}}));
        const int caseBank =
            saveBank(*db, {QStringLiteral("Case %1").arg(caseNo), account, std::nullopt, {}});
        // Kept in the order of the case's records, because expected refers to a record by its
        // index there.
        std::vector<std::pair<bool, int>> ids; // posted?, GLHistID or JVID
        for (const Record_ &r : c.records) {
            // The table cannot know the account of its case, which is made in this loop, so 0 is
            // replaced here. The case that names account 2 has its record on an account the bank
            // does not use.
            const int on = r.account == 0 ? account : r.account;
            ids.push_back(
                {r.isPosted, r.isPosted ? posted(r.days, r.cents, on) : unposted(r.days, r.cents, on)});
        }
        // The book records are in place by now; imported earlier, the lines would have found
        // nothing.
        const std::vector<int> lines = importLines(c.lines, caseBank);
        // Fatal on purpose, as the loop below indexes expected by line.
        ASSERT_EQ(lines.size(), c.expected.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const Record l = line(lines[i]);
            SCOPED_TRACE(i);
            if (c.expected[i] < 0) {
                EXPECT_EQ(state(lines[i]), BankLineState::Unmatched);
                // An unmatched line points at neither kind of record.
                EXPECT_TRUE(l.isNull(u"GLHistID") && l.isNull(u"JVID"));
                continue;
            }
            const auto [isPosted, id] = ids[size_t(c.expected[i])];
            EXPECT_EQ(state(lines[i]), BankLineState::Matched);
            EXPECT_EQ(l.integer(isPosted ? u"GLHistID" : u"JVID"), id);
            // A fresh match fills one link: GLHistID for a posted record, JVID for an unposted JV.
            // Both are filled only once a matched JV is posted later, as the next test shows.
            EXPECT_TRUE(l.isNull(isPosted ? u"JVID" : u"GLHistID"));
        }
    }
}

TEST_P(BankMatching, AMatchedJVPostedLaterGainsItsRecordAndADeletedOneLetsTheLineGo)
{
    // The two amounts differ, so each line can meet only its own JV.
    const int jv = unposted(0, -300);
    const int gone = unposted(0, 410);
    const std::vector<int> lines = importLines({{0, -300}, {1, 410}});
    ASSERT_EQ(line(lines[0]).integer(u"JVID"), jv);
    ASSERT_EQ(line(lines[1]).integer(u"JVID"), gone);
    db->execute(QStringLiteral("DELETE FROM JVDet WHERE JVID = :j"), {{QStringLiteral("j"), gone}});
    db->execute(QStringLiteral("DELETE FROM JV WHERE JVID = :j"), {{QStringLiteral("j"), gone}});
    // With the other JV deleted, one unposted JV is left to post.
    ASSERT_EQ(JVPosting(*db, db->locks().newOwner()).postAll(nullptr).posted, 1);

    // One run does both repairs: the first line gains the history record of its posted JV, and the
    // second, whose JV no longer exists, is released and counted.
    const MatchOutcome m = matchBankLines(*db, bank);
    EXPECT_EQ(m.released, 1);
    // The JV has a detail on Rent as well, so the filter on account 1 picks the bank's side, the
    // one a statement line stands for.
    const std::optional<Record> hist = db->first({.table = QStringLiteral("GLHist"),
                                                  .filter = QStringLiteral("JVID = :j AND GLAccountID = 1"),
                                                  .filterParams = {{QStringLiteral("j"), jv}}});
    ASSERT_TRUE(hist);
    EXPECT_EQ(state(lines[0]), BankLineState::Matched);
    EXPECT_EQ(line(lines[0]).integer(u"GLHistID"), hist->integer(u"GLHistID"));
    // The JV link is kept beside the new history link.
    EXPECT_EQ(line(lines[0]).integer(u"JVID"), jv);
    EXPECT_EQ(state(lines[1]), BankLineState::Unmatched);
    // The posted record is not matched by another line of its amount.
    const std::vector<int> again = importLines({{0, -300, {}, QStringLiteral("again")}});
    // Same day and same -300 as the posted record, so nothing but the existing match keeps this
    // line from taking it.
    EXPECT_EQ(state(again[0]), BankLineState::Unmatched);
}

TEST_P(BankMatching, AnAcceptedLineIsAnUnpostedJVThatPassesTheJVChecks)
{
    addBankRule(*db, bank,
                {QStringLiteral("landlord"), RuleField::Payee, AccountKey{3}, QStringLiteral("Rent")});
    // The rule's "landlord" is found inside "The Landlord Ltd" whatever the case of its letters.
    // The second line has no payee and fits no rule.
    const std::vector<int> lines = importLines({{0, -95000, QStringLiteral("The Landlord Ltd")}, {2, 1234}});
    ASSERT_EQ(state(lines[0]), BankLineState::Proposed);
    EXPECT_EQ(state(lines[1]), BankLineState::Unmatched);

    // Nothing without an account, and nothing of the set then.
    EXPECT_THROW(acceptBankLines(*db, bank, {{lines[0]}, {lines[1]}}), BankingError);
    EXPECT_EQ(count(QStringLiteral("JV")), 0);

    // The first choice names no account and falls back on the proposed one, Rent; the second names
    // Sales by hand.
    const AcceptOutcome out = acceptBankLines(*db, bank, {{lines[0]}, {lines[1], AccountKey{4}}});
    ASSERT_EQ(out.jvIds.size(), 2u);
    // Only the account chosen by hand teaches a rule; the first line already had one.
    EXPECT_EQ(out.rulesLearned, 1);
    const Record jv = *db->findByKey(u"JV", {out.jvIds[0]});
    EXPECT_EQ(jv.text(u"Source"), "GL");
    EXPECT_FALSE(jv.boolean(u"Posted"));
    EXPECT_EQ(jv.integer(u"GLYear"), 2026);
    EXPECT_EQ(jv.integer(u"GLPeriod"), 3);
    EXPECT_EQ(jv.date(u"TransDate"), kDay);
    EXPECT_EQ(jv.text(u"TransDescription"), "Rent");
    // 95000 cents are 9500000 units, and the amount is positive although the line is money out.
    EXPECT_EQ(jv.units(u"JVAmount"), 9500000);
    std::vector<std::pair<int, qint64>> det;
    // The same JVID as both ends of the range limits the walk to the details of this one JV.
    db->forEach({.table = QStringLiteral("JVDet"), .rangeFrom = {out.jvIds[0]}, .rangeTo = {out.jvIds[0]}},
                [&](const Record &r) {
                    det.push_back({*r.integer(u"GLAccountID"), *r.units(u"GLAmount")});
                    return true;
                });
    // The bank's account takes the sign of the line and the chosen account the opposite, so the JV
    // sums to zero.
    EXPECT_EQ(det, (std::vector<std::pair<int, qint64>>{{1, -9500000}, {3, 9500000}}));
    EXPECT_EQ(state(lines[0]), BankLineState::Accepted);
    EXPECT_EQ(line(lines[0]).integer(u"JVID"), out.jvIds[0]);
    // Accepted twice: refused, nothing more stored.
    EXPECT_THROW(acceptBankLines(*db, bank, {{lines[0]}}), BankingError);
    EXPECT_EQ(count(QStringLiteral("JV")), 2);
    // Posting takes them like any JV.
    EXPECT_EQ(JVPosting(*db, db->locks().newOwner()).postAll(nullptr).posted, 2);
    // The accepted JV, posted, is no book record for another line.
    EXPECT_EQ(state(importLines({{0, -95000, {}, QStringLiteral("again")}})[0]), BankLineState::Unmatched);
}

TEST_P(BankMatching, AcceptanceIsRefusedInAClosedPeriodWithTheJVMessageAndStoresNothing)
{
    // Counting 400 days back from 10 March 2026 gives 3 February 2025, before the company's fiscal
    // year of 2026.
    const std::vector<int> lines = importLines({{0, -100}, {-400, -200}}); // the second in 2025
    struct Case
    {
        const char *name;
        std::vector<AcceptChoice> choices;
        QString message;
    };
    // In "prior year" the first line could be accepted alone; it is there to show that a refused
    // line holds back the whole set. Each message is only a part of the text, as the check uses
    // contains.
    const std::vector<Case> cases = {
        {"prior year",
         {{lines[0], AccountKey{3}}, {lines[1], AccountKey{3}}},
         "GL Period is prior to current fiscal year \ras defined by \"Your Company\""},
        {"suspended account", {{lines[0], AccountKey{5}}}, "GL Account has been suspended"},
        {"the bank's own account", {{lines[0], AccountKey{1}}}, "cannot be the bank's own GL account"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A plain try block is used because the message has to be read as well. ADD_FAILURE is not
        // fatal, so the remaining cases still run.
        try {
            acceptBankLines(*db, bank, c.choices);
            ADD_FAILURE() << "accepted";
        } catch (const BankingError &e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(count(QStringLiteral("JV")), 0);
    // An account chosen by hand would have been learned, so no rule may remain from a refused
    // acceptance either.
    EXPECT_EQ(count(QStringLiteral("BankRule")), 0);
    EXPECT_EQ(state(lines[0]), BankLineState::Unmatched);

    // Outside the expected window: asked, and stored when accepted.
    db->execute(QStringLiteral("UPDATE Company SET WPeriodFromYYYY = 2026, WPeriodFromPP = 4"));
    // The expected window now begins with period 4 and the line lies in period 3. That is a
    // warning and not an error, and the true in the next call answers it.
    EXPECT_THROW(acceptBankLines(*db, bank, {{lines[0], AccountKey{3}}}), BankAcceptWarning);
    EXPECT_EQ(acceptBankLines(*db, bank, {{lines[0], AccountKey{3}}}, true).jvIds.size(), 1u);

    // A year closed by another user after the first check: refused inside
    // the storing transaction.
    const std::vector<int> more = importLines({{5, -700}});
    // The line of 15 March 2026 was imported while its year was open and now falls before fiscal
    // year 2027.
    db->execute(QStringLiteral("UPDATE Company SET FiscalYear = 2027"));
    try {
        // The warning is already answered with true here, so this refusal is one that the flag
        // does not override.
        acceptBankLines(*db, bank, {{more[0], AccountKey{3}}}, true);
        ADD_FAILURE() << "accepted";
    } catch (const BankingError &e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("GL Period is prior to current fiscal year")));
    }
    // The one JV is that of the accepted warning above.
    EXPECT_EQ(count(QStringLiteral("JV")), 1);
}

TEST_P(BankMatching, AnAccountChosenByHandIsLearnedAndProposesTheNextLine)
{
    const std::vector<int> first = importLines({{0, -1999, QStringLiteral("ACME Telecom")}});
    // No rule exists yet, so the account has to be named; from it the acceptance makes the rule
    // checked below.
    acceptBankLines(*db, bank, {{first[0], AccountKey{3}}});
    const std::vector<BankRuleRow> rules = listBankRules(*db, bank);
    ASSERT_EQ(rules.size(), 1u);
    // The line has a description too, but the payee is what becomes the pattern, exactly as it was
    // written.
    EXPECT_EQ(rules[0].entry.pattern, "ACME Telecom");
    EXPECT_EQ(rules[0].entry.field, RuleField::Payee);
    EXPECT_TRUE(rules[0].learned);
    // The text is the account's number, not its id 3.
    EXPECT_EQ(rules[0].accountText, "6000");

    // A different amount, another month and lower case: the rule looks at the payee's text alone.
    const std::vector<int> next = importLines({{30, -2099, QStringLiteral("acme telecom")}});
    EXPECT_EQ(state(next[0]), BankLineState::Proposed);
    EXPECT_EQ(line(next[0]).integer(u"BankRuleID"), rules[0].id);
    // Chosen otherwise by hand, the learned rule follows the new choice.
    const std::vector<int> third = importLines({{40, -2199, QStringLiteral("ACME Telecom")}});
    // Zero, because the existing rule is changed to account 4 instead of a second one being added.
    EXPECT_EQ(acceptBankLines(*db, bank, {{third[0], AccountKey{4}}}).rulesLearned, 0);
    EXPECT_EQ(listBankRules(*db, bank).at(0).entry.account, AccountKey{4});
    // The longer pattern wins over a shorter one.
    addBankRule(*db, bank, {QStringLiteral("acme"), RuleField::Either, AccountKey{4}, {}});
    // The last argument is the payee and the one before it the description. "ACME TELECOM"
    // contains both patterns, and the one of 12 characters goes before the one of 4.
    EXPECT_EQ(ruleFor(listBankRules(*db, bank), {}, QStringLiteral("ACME TELECOM"))->id, rules[0].id);
    EXPECT_EQ(ruleFor(listBankRules(*db, bank), QStringLiteral("acme shop"), {})->entry.account,
              AccountKey{4});
    // A rule deleted takes its proposals with it.
    removeBankRule(*db, bank, rules[0].id);
    // next[0] was never accepted, so this run can propose it anew through the rule that is left.
    matchBankLines(*db, bank);
    EXPECT_EQ(state(next[0]), BankLineState::Proposed); // now by "acme"
    EXPECT_NE(line(next[0]).integer(u"BankRuleID"), rules[0].id);
}

TEST_P(BankMatching, TheWindowModelTellsTheStatesApartAndAcceptsTheProposals)
{
    addBankRule(*db, bank, {QStringLiteral("fee"), RuleField::Description, AccountKey{3}, {}});
    posted(0, -4000);
    // Row 0 equals the posted record, rows 1 and 2 contain the rule's "fee", and rows 3 and 4 fit
    // nothing. The different amounts keep the lines from meeting the same record.
    const std::vector<int> lines = importLines({{0, -4000},
                                                {1, -15, {}, QStringLiteral("Monthly fee")},
                                                {2, -16, {}, QStringLiteral("Card fee")},
                                                {3, 77},
                                                {4, 88}});
    ScriptedPrompts prompts;
    BankLinesModel model(*db, prompts, bank);
    EXPECT_EQ(model.caption(), "Statement Lines - Checking");
    // The model takes row numbers, not BankLineIDs, so 4 is the fifth line.
    EXPECT_TRUE(model.ignore({4}, true));
    ASSERT_EQ(model.rows().count(), 5);
    // Reads the rows anew at each call, so the same lambda serves before and after a filter or an
    // acceptance.
    const auto column = [&](int c) {
        QStringList cells;
        for (int row = 0; row < model.rows().count(); ++row)
            cells << model.cell(model.rows().at(row), c);
        return cells;
    };
    EXPECT_EQ(column(BankLinesModel::State),
              (QStringList{"Matched", "Proposed", "Proposed", "Unmatched", "Ignored"}));
    EXPECT_EQ(column(BankLinesModel::Book)[1], "6000 - Rent");
    // Built from what posted stores: source GL, JV number 1 and the period of kDay.
    EXPECT_EQ(column(BankLinesModel::Book)[0].toStdString(), "GL JV 1 (3/2026) posted");
    // A negative amount is shown without its sign and with CR behind it.
    EXPECT_EQ(column(BankLinesModel::Amount)[0], "40.00CR");
    EXPECT_EQ(model.summary(), "5 line(s): 1 unmatched, 1 matched, 2 proposed, 0 accepted, 1 ignored");

    model.setFilter(BankLineState::Proposed);
    EXPECT_EQ(model.rows().count(), 2);
    EXPECT_TRUE(model.acceptAllProposals());
    // The accepted lines are no longer proposals, so they leave the filtered list at once.
    EXPECT_EQ(model.rows().count(), 0);
    // Without the filter the row numbers fit the imported lines again, which the calls below
    // depend on.
    model.setFilter(std::nullopt);
    EXPECT_TRUE(column(BankLinesModel::Book)[1].startsWith(QLatin1String("JV ")));
    EXPECT_TRUE(column(BankLinesModel::Book)[1].endsWith(QLatin1String(" unposted")));
    // A line without an account: the standard error box, nothing stored.
    EXPECT_FALSE(model.accept({3}));
    // Exactly one box in all, so none of the steps before it asked or warned.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.startsWith(QLatin1String("The line has no proposed account")));
    // The expected-window question: Cancel stores nothing, OK stores.
    db->execute(QStringLiteral("UPDATE Company SET WPeriodToYYYY = 2026, WPeriodToPP = 2"));
    // The window now ends with period 2, before the line's period 3, so the model has to ask. One
    // answer is supplied for the one question.
    prompts.answers = {Answer::Cancel};
    EXPECT_FALSE(model.acceptWithAccount({3}, AccountKey{4}));
    EXPECT_EQ(state(lines[3]), BankLineState::Unmatched);
    prompts.answers = {Answer::Ok};
    EXPECT_TRUE(model.acceptWithAccount({3}, AccountKey{4}));
    EXPECT_EQ(prompts.shown.back().caption.toStdString(), "Warning")
        << prompts.shown.back().text.toStdString();
    EXPECT_EQ(state(lines[3]), BankLineState::Accepted);
    // Two fee lines and the line accepted after OK; the cancelled try added none.
    EXPECT_EQ(count(QStringLiteral("JV")), 3);
}

KOR_ON_BOTH_BACKENDS(BankMatching);

} // namespace
} // namespace kor::test
