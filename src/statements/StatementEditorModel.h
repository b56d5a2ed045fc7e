// The statement editor's behaviour: one statement's header, lines, account
// ranges and total links, stored row by row as they are changed, with the
// editing rules and their messages, the header record lock held from the
// first change until OK or Cancel, and the snapshot that lets Cancel put
// every line, range and link back exactly as the window found them.
#pragma once

#include "database/Database.h"
#include "session/Prompts.h"
#include "statements/AutoCreate.h"
#include "statements/StatementDefinition.h"

#include <optional>

namespace kor {

namespace StatementMessages {
inline const QString ChooseFromList = QStringLiteral("Choose an item from the list");
inline const QString DeletePropertiesFirst =
    QStringLiteral("To change a detail line to a heading or total you must first delete the Detail Line "
                   "Properties (accounts and totals).");
inline const QString FromAccountRequired =
    QStringLiteral("Field 'From Account' must have a value...\rMake changes or press Esc to undo");
inline const QString FromAccountTwice = QStringLiteral(
    "'From Account' has already been specified...\rEnter a different account number or press Esc "
    "to undo");
inline const QString TotalTwice = QStringLiteral("'Total' has already been specified");
inline const QString AutoCreateReplaces = QStringLiteral("AutoCreate will replace previous statement lines.");
} // namespace StatementMessages

// A total line the totals drop-down offers.
struct TotalChoice
{
    int seq = 0;
    QString heading;
};

class StatementEditorModel
{
public:
    StatementEditorModel(Database &db, Prompts &prompts, LockOwnerId owner);
    ~StatementEditorModel();
    StatementEditorModel(const StatementEditorModel &) = delete;
    StatementEditorModel &operator=(const StatementEditorModel &) = delete;

    // A new statement: draws its StmtID from FStmtCtl at once (throws when
    // that fails; then no statement exists and no window should show).
    void openNew();
    // An existing statement; throws DbError when it does not exist.
    void open(int stmtId);

    int stmtId() const { return m_stmtId; }
    bool isNew() const { return m_isNew; }
    // The header is being edited (locked) or inserted: Cancel has work to do.
    bool editing() const { return m_editing || m_isNew; }
    // The header was stored during this window's life (the selector moves to it).
    bool headerStored() const { return m_headerStored; }
    int nextSeq() const { return m_nextSeq; }
    int nextLineNo() const { return m_nextLineNo; }

    // --- header ------------------------------------------------------------
    QString title() const { return m_title; }
    QString format() const { return m_format; }
    bool setTitle(const QString &title);
    bool setFormat(const QString &format);

    // --- lines, in LineNo order --------------------------------------------
    const std::vector<StatementLine> &lines() const { return m_lines; }
    // Appends a line at the end; returns its row, or nothing when refused.
    std::optional<int> appendLine(const QString &heading, const QString &type);
    bool setLineHeading(int row, const QString &heading);
    bool setLineType(int row, const QString &type);
    // Esc on a line whose last change was refused: that change is undone
    // (the line stays as stored) and true is returned; with no refused
    // change on the line, false, and Esc means what it means elsewhere.
    bool undoRefusedLine(int row);
    bool deleteLine(int row);
    // Swap with the previous (next) line; returns the moved line's new row.
    int moveUp(int row);
    int moveDown(int row);

    // --- account ranges and total links of the line at `row` ---------------
    std::vector<AccountRange> ranges(int row) const;
    bool addRange(int row, const AccountRange &range);
    bool changeRange(int row, const QString &oldFrom, const AccountRange &range);
    bool deleteRange(int row, const QString &from);

    // The totals the line adds into, in the order entered.
    std::vector<int> links(int row) const;
    // The statement's total lines in LineNo order (the totals drop-down).
    std::vector<TotalChoice> totalChoices() const;
    // A link with no total chosen (0) is silently not stored.
    bool addLink(int row, int totalLineSeq);
    bool changeLink(int row, int oldTotalLineSeq, int totalLineSeq);
    bool deleteLink(int row, int totalLineSeq);

    // --- AutoCreate ----------------------------------------------------------
    // The kind the AutoCreate dialog preselects.
    StatementKind autoCreateDefaultKind() const;
    // Replaces the lines (asking first when there are any) with a generated
    // statement; false when the user declined or a store failed.
    bool autoCreate(StatementKind kind);

    // --- ending --------------------------------------------------------------
    // Stores the header; false (window stays) when a field is missing or the store fails.
    bool ok();
    // Restores the snapshot and discards a new header.
    void cancel();
    // The title bar's close box: true when the window may close.
    bool requestClose();

private:
    bool beginChange();
    void takeSnapshot();
    void reload();
    // Runs a store, showing its error; false when it failed.
    bool attempt(const std::function<void()> &store);
    void fail(const QString &message);
    void endHeaderEdit();
    const StatementLine *lineAt(int row) const;
    int swapLineNo(int row, int neighbour);

    Database &m_db;
    Prompts &m_prompts;
    LockOwnerId m_owner;

    int m_stmtId = 0;
    bool m_isNew = false;
    bool m_editing = false;
    bool m_headerChanged = false;
    bool m_headerStored = false;
    // The line whose last change was refused, until the next change.
    std::optional<int> m_refusedLine;
    std::optional<Record> m_header; // as stored (existing statements)
    QString m_title;
    QString m_format;
    int m_nextSeq = 1;
    int m_nextLineNo = 1;
    std::vector<StatementLine> m_lines;
    StatementDefinition m_body; // lines, ranges and links as stored now
    std::optional<StatementDefinition> m_snapshot;
};

} // namespace kor
