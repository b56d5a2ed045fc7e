/*
 * Carries out the edits of one statement. openNew or open has to come first, as it sets the
 * statement id that later reads and writes use. A change is checked against the rows in memory,
 * then passes beginChange, which takes the lock and the snapshot, and then attempt, which runs the
 * SQL and reads the body back. Callers name a line by its row in m_lines, while the SQL finds it
 * by Seq, which stays the same when lines move. Title and format wait in members until ok writes
 * the header; cancel writes the snapshot back instead.
 */
#include "statements/StatementEditorModel.h"

#include "session/EditError.h"
#include "session/ProgramTexts.h"
#include "session/SaveChanges.h"
#include "statements/StatementStore.h"

#include <algorithm>

namespace kor {

StatementEditorModel::StatementEditorModel(Database &db, Prompts &prompts, LockOwnerId owner)
    : m_db(db), m_prompts(prompts), m_owner(owner)
{
}

// Releases the header lock when the model goes away without ok or cancel. It writes nothing, so
// the line, range and link rows stay as last stored.
StatementEditorModel::~StatementEditorModel()
{
    if (m_editing && m_header) m_db.endEdit(*m_header, m_owner);
}

// The id is drawn before any member changes, so a throw leaves the model as it was. No header row
// is written here; ok inserts it.
void StatementEditorModel::openNew()
{
    m_stmtId = StatementStore(m_db).allocateStmtID();
    m_isNew = true;
    m_nextSeq = 1;
    m_nextLineNo = 1;
    reload();
}

// Takes no lock. The next Seq and LineNo are not worked out here but in beginChange, once the lock
// keeps others from adding lines.
void StatementEditorModel::open(int stmtId)
{
    const std::optional<Record> head = StatementStore(m_db).header(stmtId);
    if (!head)
        throw DbError(DbErrorKind::RecordChanged, QStringLiteral("Statement %1 no longer exists").arg(stmtId),
                      QStringLiteral("FStmt"));
    m_stmtId = stmtId;
    m_header = head;
    m_title = head->text(u"StmtTitle");
    m_format = head->text(u"ColumnFormat");
    reload();
}

// Both members come from one read, so a row of m_lines and the ranges and links looked up in
// m_body by that line's seq belong together.
void StatementEditorModel::reload()
{
    m_body = StatementStore(m_db).loadBody(m_stmtId);
    m_lines = m_body.lines;
}

void StatementEditorModel::fail(const QString &message)
{
    m_prompts.error(programTitle(), message);
}

// Reads the body back after success and after failure alike, so the members show what the database
// holds and not what the change intended. On failure this happens before the message, so the
// stored state is already in place while the user reads it.
bool StatementEditorModel::attempt(const std::function<void()> &store)
{
    try {
        store();
    } catch (const std::exception &e) {
        reload();
        fail(QString::fromUtf8(e.what()));
        return false;
    }
    reload();
    return true;
}

// The first change of anything puts the header in edit: its record lock
// keeps other editors out, and the snapshot of the lines, ranges and links
// is taken before anything is written.
bool StatementEditorModel::undoRefusedLine(int row)
{
    // The row has to match the refused one. For another row the mark is kept and the caller gets
    // false.
    if (m_refusedLine != row) return false;
    // The refused change was never stored: undoing it leaves the line as it is.
    m_refusedLine.reset();
    return true;
}

bool StatementEditorModel::beginChange()
{
    // A new change ends the wait for Esc on a refused line, even when the lock is then not
    // obtained.
    m_refusedLine.reset();
    // A new statement has no stored header to lock, and an edit already begun holds its lock, so
    // both need the snapshot alone.
    if (m_editing || m_isNew) {
        takeSnapshot();
        return true;
    }
    Record locked;
    const bool got = withEditError(
        m_prompts, QStringLiteral("tblFStmt"), [&] { locked = m_db.beginEdit(*m_header, m_owner); },
        [this] {
            // Someone stored the statement meanwhile: show theirs.
            if (auto head = StatementStore(m_db).header(m_stmtId)) {
                m_header = head;
                m_title = head->text(u"StmtTitle");
                m_format = head->text(u"ColumnFormat");
            }
            reload();
        });
    if (!got) return false;
    // Keeps the record that beginEdit returned, since the later update and endEdit are given this
    // one.
    m_header = locked;
    m_editing = true;
    // Counted under the lock, because another editor may have added lines since open. With a
    // highest Seq of 7 and a highest LineNo of 5, the next line gets 8 and 6.
    const auto [maxSeq, maxLineNo] = StatementStore(m_db).maxSeqAndLineNo(m_stmtId);
    m_nextSeq = maxSeq + 1;
    m_nextLineNo = maxLineNo + 1;
    reload();
    takeSnapshot();
    return true;
}

// Only the first call of an edit reads; later calls must not replace the snapshot, or cancel would
// restore a half-edited body. ok and cancel clear it, so the next edit takes its own.
void StatementEditorModel::takeSnapshot()
{
    if (!m_snapshot) m_snapshot = StatementStore(m_db).loadBody(m_stmtId);
}

// Does nothing for a new statement, where m_editing is never set, so cancel can call it in either
// case.
void StatementEditorModel::endHeaderEdit()
{
    if (m_editing && m_header) m_db.endEdit(*m_header, m_owner);
    m_editing = false;
}

bool StatementEditorModel::setTitle(const QString &title)
{
    // An unchanged title counts as success and takes no lock, so leaving the field untouched does
    // not start an edit.
    if (title == m_title) return true;
    if (!beginChange()) return false;
    m_title = title.left(40);
    m_headerChanged = true;
    return true;
}

bool StatementEditorModel::setFormat(const QString &format)
{
    if (format == m_format) return true;
    // Checked before beginChange, so a refused format neither locks the header nor takes a
    // snapshot.
    if (!isColumnFormat(format)) {
        fail(StatementMessages::ChooseFromList);
        return false;
    }
    if (!beginChange()) return false;
    m_format = format;
    m_headerChanged = true;
    return true;
}

// Null for a row outside the list: with three lines, rows 0 to 2 give a line, and -1 and 3 give
// null.
const StatementLine *StatementEditorModel::lineAt(int row) const
{
    return row >= 0 && row < int(m_lines.size()) ? &m_lines[size_t(row)] : nullptr;
}

std::optional<int> StatementEditorModel::appendLine(const QString &heading, const QString &type)
{
    if (!isLineType(type)) {
        fail(StatementMessages::ChooseFromList);
        return std::nullopt;
    }
    if (!beginChange()) return std::nullopt;
    const StatementLine line{m_nextSeq, m_nextLineNo, heading.left(40), type};
    if (!attempt([&] { StatementStore(m_db).insertLine(m_stmtId, line); })) return std::nullopt;
    // Advanced only after the insert succeeded, so a failed one leaves both numbers for the next
    // try. They are not lowered when a line is deleted, so a Seq is not given twice within one
    // edit.
    ++m_nextSeq;
    ++m_nextLineNo;
    // The new line carries the highest LineNo and m_lines is in LineNo order, so it is the last
    // row.
    return int(m_lines.size()) - 1;
}

bool StatementEditorModel::setLineHeading(int row, const QString &heading)
{
    const StatementLine *line = lineAt(row);
    // An unchanged heading gives true without a write, a missing row gives false.
    if (!line || line->heading == heading) return line != nullptr;
    if (!beginChange()) return false;
    const int seq = line->seq;
    return attempt([&] {
        m_db.execute(QStringLiteral("UPDATE FStmtLin SET LineHeading = :h WHERE StmtID = :id AND Seq = :seq"),
                     {{QStringLiteral("h"), heading.isEmpty() ? QVariant() : QVariant(heading.left(40))},
                      {QStringLiteral("id"), m_stmtId},
                      {QStringLiteral("seq"), seq}});
    });
}

bool StatementEditorModel::setLineType(int row, const QString &type)
{
    const StatementLine *line = lineAt(row);
    if (!line) return false;
    if (!isLineType(type)) {
        m_refusedLine = row;
        fail(StatementMessages::ChooseFromList);
        return false;
    }
    if (line->type == type) return true;
    // Copied now because beginChange may reload, which replaces the m_lines that line points into.
    const int seq = line->seq;
    // Ranges and links belong to detail lines, so a line that still has either cannot become a
    // heading or total. Changing from one detail type to another keeps them and is allowed.
    if (isDetailType(line->type) && !isDetailType(type) &&
        (!m_body.rangesOf(seq).empty() || !m_body.totalsOf(seq).empty())) {
        m_refusedLine = row;
        fail(StatementMessages::DeletePropertiesFirst);
        return false;
    }
    if (!beginChange()) return false;
    return attempt([&] {
        m_db.execute(
            QStringLiteral("UPDATE FStmtLin SET LineType = :t WHERE StmtID = :id AND Seq = :seq"),
            {{QStringLiteral("t"), type}, {QStringLiteral("id"), m_stmtId}, {QStringLiteral("seq"), seq}});
    });
}

// Takes the line's ranges and links with it in one transaction. The LineNo values of the remaining
// lines are not closed up; a gap does no harm, since moving a line swaps values and does not
// count.
bool StatementEditorModel::deleteLine(int row)
{
    const StatementLine *line = lineAt(row);
    if (!line) return false;
    if (!beginChange()) return false;
    const int seq = line->seq;
    const bool total = isTotalType(line->type);
    const QVariantMap params{{QStringLiteral("id"), m_stmtId}, {QStringLiteral("seq"), seq}};
    return attempt([&] {
        Database::Transaction t(m_db);
        m_db.execute(QStringLiteral("DELETE FROM FStmtLAc WHERE StmtID = :id AND Seq = :seq"), params);
        m_db.execute(QStringLiteral("DELETE FROM FStmtLTo WHERE StmtID = :id AND Seq = :seq"), params);
        // A total is also the target of links from detail lines; these go too, or they would name
        // a Seq that no longer exists.
        if (total)
            m_db.execute(QStringLiteral("DELETE FROM FStmtLTo WHERE StmtID = :id AND TotalLineSeq = :seq"),
                         params);
        m_db.execute(QStringLiteral("DELETE FROM FStmtLin WHERE StmtID = :id AND Seq = :seq"), params);
        t.commit();
    });
}

// Swaps the LineNo values of two lines through the temporary value 0, the
// way two users' stores can never leave a statement with a LineNo twice.
int StatementEditorModel::swapLineNo(int row, int neighbour)
{
    // Copies, not references, since both beginChange and attempt reload m_lines.
    const StatementLine moved = m_lines[size_t(row)];
    const StatementLine other = m_lines[size_t(neighbour)];
    if (!beginChange()) return row;
    auto setLineNo = [this](int seq, int lineNo) {
        m_db.execute(
            QStringLiteral("UPDATE FStmtLin SET LineNo = :n WHERE StmtID = :id AND Seq = :seq"),
            {{QStringLiteral("n"), lineNo}, {QStringLiteral("id"), m_stmtId}, {QStringLiteral("seq"), seq}});
    };
    const bool stored = attempt([&] {
        Database::Transaction t(m_db);
        // With the moved line at 3 and its neighbour at 2, the neighbour goes to 0, the moved line
        // to 2 and the neighbour to 3, so no step gives two lines the same number.
        setLineNo(other.seq, 0);
        setLineNo(moved.seq, other.lineNo);
        setLineNo(other.seq, moved.lineNo);
        t.commit();
    });
    if (!stored) return row;
    // Looked up by seq in the reloaded list, as the row is what has just changed.
    const auto it = std::find_if(m_lines.begin(), m_lines.end(),
                                 [&](const StatementLine &l) { return l.seq == moved.seq; });
    return int(it - m_lines.begin());
}

int StatementEditorModel::moveUp(int row)
{
    if (!lineAt(row) || row == 0) return row;
    return swapLineNo(row, row - 1);
}

int StatementEditorModel::moveDown(int row)
{
    if (!lineAt(row) || row + 1 >= int(m_lines.size())) return row;
    return swapLineNo(row, row + 1);
}

std::vector<AccountRange> StatementEditorModel::ranges(int row) const
{
    const StatementLine *line = lineAt(row);
    return line ? m_body.rangesOf(line->seq) : std::vector<AccountRange>{};
}

bool StatementEditorModel::addRange(int row, const AccountRange &range)
{
    const StatementLine *line = lineAt(row);
    if (!line || !isDetailType(line->type)) return false;
    if (range.from.isEmpty()) {
        fail(StatementMessages::FromAccountRequired);
        return false;
    }
    const int seq = line->seq;
    const auto existing = m_body.rangesOf(seq);
    // Only the From accounts are compared. A second range from 4000 is refused, but one from 4500
    // is accepted even when the first runs from 4000 to 4999.
    if (std::any_of(existing.begin(), existing.end(),
                    [&](const AccountRange &r) { return r.from == range.from; })) {
        fail(StatementMessages::FromAccountTwice);
        return false;
    }
    if (!beginChange()) return false;
    return attempt([&] { StatementStore(m_db).insertRange(m_stmtId, seq, range); });
}

bool StatementEditorModel::changeRange(int row, const QString &oldFrom, const AccountRange &range)
{
    const StatementLine *line = lineAt(row);
    if (!line) return false;
    if (range.from.isEmpty()) {
        fail(StatementMessages::FromAccountRequired);
        return false;
    }
    const int seq = line->seq;
    const auto existing = m_body.rangesOf(seq);
    // Keeping the same From must pass, or the range would clash with itself when only its To
    // changes.
    if (range.from != oldFrom && std::any_of(existing.begin(), existing.end(),
                                             [&](const AccountRange &r) { return r.from == range.from; })) {
        fail(StatementMessages::FromAccountTwice);
        return false;
    }
    if (!beginChange()) return false;
    return attempt([&] {
        // The old From picks the row within the line, so it has to be the stored value from before
        // the user's change. An empty To is stored as NULL.
        m_db.execute(QStringLiteral("UPDATE FStmtLAc SET AccountFrom = :f, AccountTo = :t "
                                    "WHERE StmtID = :id AND Seq = :seq AND AccountFrom = :old"),
                     {{QStringLiteral("f"), range.from},
                      {QStringLiteral("t"), range.to.isEmpty() ? QVariant() : QVariant(range.to)},
                      {QStringLiteral("id"), m_stmtId},
                      {QStringLiteral("seq"), seq},
                      {QStringLiteral("old"), oldFrom}});
    });
}

bool StatementEditorModel::deleteRange(int row, const QString &from)
{
    const StatementLine *line = lineAt(row);
    if (!line) return false;
    if (!beginChange()) return false;
    const int seq = line->seq;
    return attempt([&] {
        m_db.execute(
            QStringLiteral("DELETE FROM FStmtLAc WHERE StmtID = :id AND Seq = :seq AND AccountFrom = :f"),
            {{QStringLiteral("id"), m_stmtId}, {QStringLiteral("seq"), seq}, {QStringLiteral("f"), from}});
    });
}

std::vector<int> StatementEditorModel::links(int row) const
{
    const StatementLine *line = lineAt(row);
    return line ? m_body.totalsOf(line->seq) : std::vector<int>{};
}

std::vector<TotalChoice> StatementEditorModel::totalChoices() const
{
    std::vector<TotalChoice> choices;
    for (const StatementLine &line : m_lines)
        if (isTotalType(line.type)) choices.push_back({line.seq, line.heading});
    return choices;
}

bool StatementEditorModel::addLink(int row, int totalLineSeq)
{
    const StatementLine *line = lineAt(row);
    if (!line || !isDetailType(line->type) || totalLineSeq <= 0) return false;
    const int seq = line->seq;
    const auto existing = m_body.totalsOf(seq);
    if (std::find(existing.begin(), existing.end(), totalLineSeq) != existing.end()) {
        fail(StatementMessages::TotalTwice);
        return false;
    }
    if (!beginChange()) return false;
    return attempt([&] { StatementStore(m_db).insertLink(m_stmtId, seq, totalLineSeq); });
}

bool StatementEditorModel::changeLink(int row, int oldTotalLineSeq, int totalLineSeq)
{
    const StatementLine *line = lineAt(row);
    if (!line || totalLineSeq <= 0) return false;
    // Returning here means the search below can only find another link of the line, never the one
    // being changed.
    if (oldTotalLineSeq == totalLineSeq) return true;
    const int seq = line->seq;
    const auto existing = m_body.totalsOf(seq);
    if (std::find(existing.begin(), existing.end(), totalLineSeq) != existing.end()) {
        fail(StatementMessages::TotalTwice);
        return false;
    }
    if (!beginChange()) return false;
    return attempt([&] {
        m_db.execute(QStringLiteral("UPDATE FStmtLTo SET TotalLineSeq = :t "
                                    "WHERE StmtID = :id AND Seq = :seq AND TotalLineSeq = :old"),
                     {{QStringLiteral("t"), totalLineSeq},
                      {QStringLiteral("id"), m_stmtId},
                      {QStringLiteral("seq"), seq},
                      {QStringLiteral("old"), oldTotalLineSeq}});
    });
}

bool StatementEditorModel::deleteLink(int row, int totalLineSeq)
{
    const StatementLine *line = lineAt(row);
    if (!line) return false;
    if (!beginChange()) return false;
    const int seq = line->seq;
    return attempt([&] {
        m_db.execute(
            QStringLiteral("DELETE FROM FStmtLTo WHERE StmtID = :id AND Seq = :seq AND TotalLineSeq = :t"),
            {{QStringLiteral("id"), m_stmtId},
             {QStringLiteral("seq"), seq},
             {QStringLiteral("t"), totalLineSeq}});
    });
}

StatementKind StatementEditorModel::autoCreateDefaultKind() const
{
    return isBalanceFormat(m_format) ? StatementKind::BalanceSheet : StatementKind::IncomeStatement;
}

// Replaces the whole body at once. The question comes before beginChange, so declining leaves the
// statement unlocked and unchanged.
bool StatementEditorModel::autoCreate(StatementKind kind)
{
    if (!m_lines.empty() &&
        m_prompts.question(Icon::Confirmation, programTitle(), StatementMessages::AutoCreateReplaces,
                           Buttons::OkCancel) != Answer::Ok)
        return false;
    if (!beginChange()) return false;
    GeneratedStatement generated;
    const bool stored = attempt([&] {
        // Run inside attempt so that an error in reading the chart or generating is shown like a
        // failed store, and before the transaction, so the old lines are still untouched then.
        generated = generateStatement(kind, m_title, m_format, readChart(m_db));
        Database::Transaction t(m_db);
        StatementStore store(m_db);
        store.deleteBody(m_stmtId);
        store.insertBody(m_stmtId, generated.definition);
        t.commit();
    });
    if (!stored) return false;
    // The generated title and format are only held here and reach the database with ok. The
    // counters follow the new lines, so a line appended next does not reuse one of their numbers.
    m_title = generated.definition.title;
    m_format = generated.definition.format;
    m_headerChanged = true;
    m_nextSeq = generated.nextSeq;
    m_nextLineNo = generated.nextLineNo;
    return true;
}

// Lines, ranges and links are already stored, so only the header is written. When a field is
// missing or the store fails, the edit, its lock and its snapshot stay, and the user can correct
// and try again or cancel.
bool StatementEditorModel::ok()
{
    if (!editing()) return true;
    const char *missing =
        m_title.isEmpty() ? "Statement Title" : (m_format.isEmpty() ? "Column Format" : nullptr);
    if (missing) {
        fail(QStringLiteral("Field '%1' must have a value").arg(QLatin1String(missing)));
        return false;
    }
    Record head(Database::layout(u"FStmt"));
    head.setValue(u"StmtID", m_stmtId);
    head.setValue(u"StmtTitle", m_title);
    head.setValue(u"ColumnFormat", m_format);
    const bool stored = attempt([&] {
        if (m_isNew)
            m_db.insert(head, m_owner);
        else
            m_db.update(*m_header, head, m_owner);
    });
    if (!stored) return false;
    // Has to run before m_header is replaced below, because the lock is ended with the record it
    // was taken on.
    if (!m_isNew) endHeaderEdit();
    m_isNew = false;
    m_header = head;
    m_headerStored = true;
    m_headerChanged = false;
    m_snapshot.reset();
    return true;
}

void StatementEditorModel::cancel()
{
    if (!editing()) return;
    // Without a snapshot no change was begun, so there are no rows to put back. For a new
    // statement the snapshot predates its first line, so restoring it removes the lines entered
    // since.
    if (m_snapshot) {
        const StatementDefinition snapshot = *m_snapshot;
        attempt([&] {
            Database::Transaction t(m_db);
            StatementStore store(m_db);
            store.deleteBody(m_stmtId);
            store.insertBody(m_stmtId, snapshot);
            t.commit();
        });
    }
    // Comes after the restore, so that the lock still keeps other editors out while the rows are
    // rewritten.
    endHeaderEdit();
    // Drops an unsaved title and format in favour of the header record. A new statement has no
    // such record, and its fields stay as they are.
    if (m_header) {
        m_title = m_header->text(u"StmtTitle");
        m_format = m_header->text(u"ColumnFormat");
    }
    m_isNew = false;
    m_headerChanged = false;
    m_snapshot.reset();
}

bool StatementEditorModel::requestClose()
{
    if (!editing()) return true;
    // Closes a new statement without asking as long as neither title nor format was set; cancel
    // then takes back any lines already entered.
    if (m_isNew && !m_headerChanged) {
        cancel();
        return true;
    }
    return askToSaveChanges(
        m_prompts, [this] { return ok(); }, [this] { cancel(); });
}

} // namespace kor
