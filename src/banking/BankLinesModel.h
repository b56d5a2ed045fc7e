// The Statement Lines window's model: one bank's imported lines by date,
// read in pages, each with its state against the books and the record it
// matched, the JV made of it or the account a rule proposes; and what the
// user does with them: match again, accept (the proposal or an account
// chosen by hand, which is learned as a rule), accept every proposal at
// once, ignore and bring back.
#pragma once

#include "banking/BankMatching.h"
#include "database/PagedRecords.h"
#include "session/Prompts.h"

#include <QHash>
#include <optional>

namespace kor {

class BankLinesModel
{
public:
    BankLinesModel(Database &db, Prompts &prompts, int bankId);

    int bankId() const { return m_bankId; }
    // "Statement Lines - " + the bank's name.
    QString caption() const;

    // Only the lines of one state, or all of them (no state).
    void setFilter(std::optional<BankLineState> state);
    std::optional<BankLineState> filter() const { return m_filter; }

    PagedRecords &rows() { return m_rows; }
    enum Column
    {
        Date,
        Amount,
        Description,
        Payee,
        State,
        Book,
        ColumnCount
    };
    static QString columnCaption(int column);
    QString cell(const Record &line, int column) const;
    static BankLineState stateOf(const Record &line);
    // "24 lines: 3 unmatched, 10 matched, 8 proposed, 2 accepted, 1 ignored"
    QString summary() const;
    // What the last action did, for the status bar.
    const QString &status() const { return m_status; }

    // Reads the lines and the rules again.
    void refresh();

    // The actions take rows of rows(); each shows its refusal in the
    // standard error box and returns false.
    bool match();
    bool accept(const std::vector<int> &rows);
    bool acceptAllProposals();
    bool acceptWithAccount(const std::vector<int> &rows, const AccountKey &account);
    bool ignore(const std::vector<int> &rows, bool ignore);
    std::optional<int> lineIdAt(int row) const;

private:
    bool acceptChoices(const std::vector<AcceptChoice> &choices);
    std::vector<int> lineIds(const std::vector<int> &rows) const;
    void reselect();

    Database &m_db;
    Prompts &m_prompts;
    int m_bankId;
    QString m_bankName;
    std::optional<BankLineState> m_filter;
    mutable PagedRecords m_rows;
    std::vector<BankRuleRow> m_rules;
    mutable QHash<int, QString> m_jvText; // JVID -> "JV 1035 (1/2026)"
    QString m_status;
};

} // namespace kor
