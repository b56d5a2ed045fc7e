// Where one statement line stands against the books, as BankLine.Status
// stores it. Matching, the rules, acceptance, the Statement Lines window,
// the Bank Book and the reconciliation all read the same codes:
//
//   0 Unmatched  nothing in the books is known for the line yet.
//   1 Matched    the line is a record already in the books: GLHistID names
//                a posted history record on the bank's GL account, or (for
//                a JV not yet posted) JVID names the unposted JV whose line
//                on the bank's account has the line's amount. A book record
//                is matched by at most one line: no two lines share a
//                GLHistID, and no two Matched lines share a JVID. When a
//                JV matched unposted is posted, the next match run fills
//                GLHistID with its record (JVID stays); when a matched
//                record leaves the books (deleted, unposted) the line goes
//                back to Unmatched.
//   2 Proposed   a rule of the bank (BankRuleID) proposes the counter-account;
//                nothing is in the books yet, JVID and GLHistID are empty.
//   3 Accepted   the line was turned into an unposted GL JV of two lines
//                (the bank's account and the counter-account); JVID names
//                it (BankRuleID the rule that proposed or was learned
//                from it). Once posted, its history records carry that JVID;
//                GLHistID stays empty. A JV deleted unposted lets the line
//                go back to Unmatched.
//   4 Ignored    the user set the line aside (a transfer booked elsewhere,
//                a bank's own correction); matching leaves it alone.
//
// An empty Status reads as Unmatched. The window that lists a bank's lines
// is the area command "General/BankLines"; its argument is the BankID as a
// QVariant int.
#pragma once

#include <QString>

namespace kor {

enum class BankLineState : int
{
    Unmatched = 0,
    Matched = 1,
    Proposed = 2,
    Accepted = 3,
    Ignored = 4,
};

// The word the windows and kor show for a state.
inline QString bankLineStateText(BankLineState state)
{
    switch (state) {
    case BankLineState::Unmatched:
        return QStringLiteral("Unmatched");
    case BankLineState::Matched:
        return QStringLiteral("Matched");
    case BankLineState::Proposed:
        return QStringLiteral("Proposed");
    case BankLineState::Accepted:
        return QStringLiteral("Accepted");
    case BankLineState::Ignored:
        return QStringLiteral("Ignored");
    }
    return QStringLiteral("Unmatched");
}

// A stored Status (null reads as 0); an unknown code reads as Unmatched.
inline BankLineState bankLineStateOf(int status)
{
    return status >= 0 && status <= 4 ? static_cast<BankLineState>(status) : BankLineState::Unmatched;
}

// The area command that opens a bank's Statement Lines window.
inline QString bankLinesCommand()
{
    return QStringLiteral("General/BankLines");
}

} // namespace kor
