// The Journal Voucher window without widgets: the header of one JV and its
// lines, stored line by line as they are typed, the running totals, the
// save checks, Cancel that puts the lines back exactly, and unposting.
#pragma once

#include "common/Money.h"
#include "database/Database.h"
#include "session/Prompts.h"

#include <QDate>
#include <QLocale>
#include <array>
#include <functional>
#include <optional>
#include <set>

namespace kor {

class LookUps;

// The JV date is typed through a fixed mask: two digits each for the two
// date parts and the year, in the order of the locale's short date format
// and with its separator; a blank position may stay blank, and the typed
// text is read by ParseEnteredDate. In QLineEdit's terms "00/00/00;_".
QString dateEntryMask(const QLocale &locale = QLocale());
// A date as that mask holds it ("03/05/04" for 5 Mar 2004 in en_US); empty
// for no date.
QString dateEntryText(const QDate &date, const QLocale &locale = QLocale());

// The grid's columns, in order.
enum class JVColumn
{
    Amount,
    GLAccount,
    Sub1,
    Sub2,
    Sub3,
    Name
};
inline constexpr int JVColumnCount = 6;

// Where the window puts the focus after a refusal.
enum class JVFocus
{
    Period,
    JVNumber,
    Description,
    Grid,
    GLAccountCell,
    Sub1Cell,
    Sub2Cell,
    Sub3Cell
};

// One line of the JV as the grid holds it (TJVDetRecord).
struct JVLine
{
    std::optional<int> seq;       // empty until the line is first stored
    std::array<QVariant, 4> ids;  // GLAccountID, SubAccount1ID..3ID; null = empty
    std::optional<qint64> amount; // ten-thousandths; empty is stored as it is
    bool stored = false;          // present in JVDet
    bool copied = false;          // copied from another JV: counted, stored with the header
    friend bool operator==(const JVLine &, const JVLine &) = default;
};

// What the account and sub-account search dialogs are asked. The windowed
// program answers with the search dialogs; tests answer from a script.
struct AccountSearchRequest
{
    int level = 0;       // 0 the account, 1..3 a sub-account
    bool byName = false; // opened from the Name column: ordered by name
    QVariant currentId;  // the line's current ID, to position on
    QString typed;       // the character that opened it, or empty
};
// The chosen ID (a sub-account search may choose empty), or nullopt on Cancel.
using JVAccountSearch = std::function<std::optional<QVariant>(const AccountSearchRequest &)>;

class JVWindowModel
{
public:
    enum class State
    {
        Browsing,
        Inserting,
        Editing
    };

    // `company` is the Company record as last read; `owner` holds this
    // window's record locks and is released by the caller. Account numbers
    // and names come from the program's shared `lookups`, whose account
    // table is read again here so that accounts added since show.
    JVWindowModel(Database &db, std::optional<Record> company, Prompts &prompts, LockOwnerId owner,
                  LookUps &lookups);

    // --- starting ---------------------------------------------------------
    // A new JV: allocates its JVID and number (used up even if cancelled) and
    // sets the company's defaults. Throws DbError when JVCtl cannot be had.
    void startNew();
    // An existing JV by JVID; throws DbError when it is gone.
    void openExisting(int jvId);
    // A new JV holding a copy of a GL JV's description, amount, Auto-Reverse
    // and lines. The copied lines are stored with the header, by OK, in one
    // transaction: a copy cut short leaves neither lines nor a header.
    void startCopy(int sourceJvId);
    // The second half of startCopy, on a JV just begun with startNew
    // (numbers are drawn outside any transaction, and stay used up).
    void copyInto(int sourceJvId);

    // --- header -----------------------------------------------------------
    const Record &header() const { return m_header; }
    State state() const { return m_state; }
    int jvId() const { return m_header.integer(u"JVID").value_or(0); }
    bool posted() const { return m_header.boolean(u"Posted"); }
    // Each setter first puts the header into editing (refused for posted
    // and AP/AR JVs) and returns false when the value is not taken.
    bool setPeriodText(const QString &text);
    bool setYearText(const QString &text);
    bool setDateText(const QString &text);
    bool setDate(const QDate &date);
    bool stepDate(int days); // the "+" and "-" keys
    bool setJVNumberText(const QString &text);
    bool setDescription(const QString &text);
    bool setAutoReverse(bool on);
    // The year box shows two digits only while it is edited.
    QString yearText(bool editing) const;
    QString periodText() const;
    QString dateText() const; // "dd mmm yy"
    QString dateEntryText() const { return kor::dateEntryText(m_header.date(u"TransDate")); }
    // The description as shown: AP and AR JVs name their vendor or customer.
    QString descriptionDisplay() const;
    QString caption() const;
    bool postedLabelVisible() const { return posted(); }
    bool unpostEnabled();
    bool contextMenuOffered() const { return !posted(); }
    bool readOnly() const;
    // A key that would change a JV that cannot be changed: shows why and
    // returns true. False when the JV may be changed.
    bool refuseChange();

    // --- lines ------------------------------------------------------------
    int lineCount() const { return int(m_lines.size()); }
    const JVLine &line(int row) const { return m_lines[size_t(row)]; }
    int editRow() const { return m_editRow; }
    QString cellText(int row, JVColumn column) const;
    // Typed amount text; a refusal shows the parse message.
    bool setAmountText(int row, const QString &text);
    // Sets or clears (null) an account (level 0) or sub-account ID after the
    // suspended/not-found check.
    bool setAccountId(int row, int level, const QVariant &id);
    // The Delete key in a cell: clears the column's ID (all four in Name).
    bool clearCell(int row, JVColumn column);
    // Opens the search of an account column; `typed` is the character that
    // opened it. Returns whether an ID was taken.
    bool searchAccount(int row, JVColumn column, const QString &typed = {});
    void setAccountSearch(JVAccountSearch search) { m_search = std::move(search); }
    // Appends an empty line (storing the line being typed first); returns its row or -1.
    int appendLine();
    // Stores the line being typed; `cancelHasFocus` skips it silently.
    bool storeLine(bool cancelHasFocus = false);
    // Esc: the line being typed goes back to what it was (a new one goes away).
    void abandonLine();
    bool deleteLine(int row);

    Money debitTotal() const { return m_debit; }
    Money creditTotal() const { return m_credit; }
    int nextSeq() const { return m_nextSeq; }
    QString totalsText() const;
    bool savedLinesTaken() const { return m_savedLines.has_value(); }

    // --- ending -----------------------------------------------------------
    // OK: true when saved (the window closes).
    bool ok();
    // Throws away every change made here to the header and the lines.
    // False (the error shown, nothing changed) when the database cannot
    // take the lines back just now.
    bool cancel();
    // The close box: true when the window may close.
    bool requestClose();
    // The unpost button.
    void unpost();

    // Where to put the focus after a refusal.
    std::function<void(JVFocus)> onFocus;
    // The list window moves to this JV after a save or unposting.
    std::function<void(int jvId)> onShowInList;
    // Anything shown changed (header, lines, totals, caption).
    std::function<void()> onChanged;

private:
    bool beginHeaderChange();
    bool beginLineChange(int row);
    void takeSavedLines();
    bool saveHeader();
    void focus(JVFocus f);
    void changed();
    void reloadHeader();
    void loadLines();
    // The lines of JV `fromJvId` in place of the window's: stored ones, or
    // copies held until OK. Returns the last line's Seq (0 for none).
    int readLines(int fromJvId, bool copied);
    Record lineRecord(const JVLine &line) const;
    // Both totals from a stored JV's amount.
    void setTotals(Money jvAmount);
    void takeAway(qint64 amount);
    void addIn(qint64 amount);
    // Whether the running totals stay in range when a line's amount
    // `before` becomes `after`.
    bool totalsCanTake(qint64 before, qint64 after) const;
    void error(const QString &text);
    QString lookupText(int level, const QVariant &id, bool name) const;

    Database &m_db;
    std::optional<Record> m_company;
    Prompts &m_prompts;
    LockOwnerId m_owner;
    JVAccountSearch m_search;

    Record m_header;
    std::optional<Record> m_stored; // the header as stored (existing JVs)
    bool m_locked = false;          // the stored header's record lock is held
    State m_state = State::Browsing;
    bool m_headerStored = false;
    bool m_modified = false;
    bool m_unposting = false;
    QString m_captionOverride;

    std::vector<JVLine> m_lines;
    int m_editRow = -1;
    JVLine m_editBefore;
    Money m_debit;
    Money m_credit;
    int m_nextSeq = 1;
    std::optional<std::vector<JVLine>> m_savedLines;
    // The JV the lines were copied from, until they are stored.
    std::optional<Record> m_copySource;
    LookUps &m_lookups;
    // IDs that were missing from the shared tables once and made them re-read.
    mutable std::set<std::pair<int, int>> m_missed;
};

} // namespace kor
