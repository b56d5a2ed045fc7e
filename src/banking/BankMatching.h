// What becomes of a bank's statement lines in the books: matching each line
// to a record already there, the bank's rules that propose a
// counter-account for the rest, and acceptance, which turns a line into an
// unposted GL JV through the same checks as JV entry and the JV import.
#pragma once

#include "banking/BankLineState.h"
#include "common/AccountKey.h"
#include "common/Money.h"
#include "database/Database.h"

#include <optional>
#include <vector>

namespace kor {

// A book record matches a line when its amount is the line's and its date
// lies at most this many days before or after the line's: a cheque written
// on Friday reaches the bank on Monday.
inline constexpr int kMatchWindowDays = 3;

struct MatchOutcome
{
    int matched = 0;  // lines newly matched to a book record
    int proposed = 0; // lines a rule proposes an account for (new or kept)
    int unmatched = 0;
    int released = 0; // lines whose book record was deleted or unposted
};

// Matches the bank's unmatched and proposed lines, nearest date first, to
// posted history records and unposted GL JV lines on the bank's GL account
// (one book record to at most one line), proposes an account from the rules
// for those left, and refreshes the lines matched or accepted earlier whose
// JV was posted, unposted or deleted since. One transaction, audited.
MatchOutcome matchBankLines(Database &db, int bankId, int windowDays = kMatchWindowDays);

// Which text of a line a rule looks in.
enum class RuleField : int
{
    Either = 0,
    Description = 1,
    Payee = 2,
};

struct BankRuleEntry
{
    QString pattern; // found in the text ignoring case
    RuleField field = RuleField::Either;
    AccountKey account;
    QString description; // the JV's description; empty: the line's own text
};

struct BankRuleRow
{
    int id = 0;
    BankRuleEntry entry;
    bool learned = false;
    QString accountText; // GLAccountwSubs
    QString accountName; // AccountNamewSubs
};

std::vector<BankRuleRow> listBankRules(Database &db, int bankId);
// Stores a new rule; refused with a BankingError: an empty pattern, an
// account that does not exist or is suspended, the bank's own account.
int addBankRule(Database &db, int bankId, const BankRuleEntry &rule);
void removeBankRule(Database &db, int bankId, int ruleId);
// The rule that proposes for a line of this text: the longest pattern found
// wins, then the oldest rule. Exposed for the window's preview of a choice.
std::optional<BankRuleRow> ruleFor(const std::vector<BankRuleRow> &rules, const QString &description,
                                   const QString &payee);

// The key of an account typed as numbers ("5110", sub-account codes);
// a BankingError names what is not found.
AccountKey accountKeyOfNumbers(Database &db, const QString &account, const QString &sub1 = {},
                               const QString &sub2 = {}, const QString &sub3 = {});

// One line to accept: with an account chosen by hand, or the proposal.
struct AcceptChoice
{
    int bankLineId = 0;
    std::optional<AccountKey> account;
};

// A warning the JV checks would ask about (a period outside the expected
// window): the caller asks and tries again with `acceptWarnings`.
class BankAcceptWarning : public std::runtime_error
{
public:
    explicit BankAcceptWarning(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

struct AcceptOutcome
{
    std::vector<int> jvIds; // in the order of the choices
    int rulesLearned = 0;
};

// Turns each line into an unposted GL JV dated the line's date in the
// period of that date: the line's amount on the bank's account and its
// opposite on the counter-account. Every JV is checked as the JV window
// checks it and checked again inside the storing transaction; all are
// stored or none (a BankingError names the line and gives the JV check's
// message). An account chosen by hand is learned as a rule of the bank
// (by payee, else by description), so the next such line is proposed.
AcceptOutcome acceptBankLines(Database &db, int bankId, const std::vector<AcceptChoice> &choices,
                              bool acceptWarnings = false);

// Sets lines aside (Ignored) or brings them back (Unmatched, then matched
// and proposed again). Lines matched or accepted cannot be ignored.
void ignoreBankLines(Database &db, int bankId, const std::vector<int> &bankLineIds, bool ignore);

// The line's identity for messages: "2027-01-05 -12.50 COFFEE SHOP".
QString bankLineCaption(const Record &line);

} // namespace kor
