// Reading and writing statement definitions: the list of statements, one
// definition whole, StmtID allocation from FStmtCtl, the row inserts the
// editor and AutoCreate make, and the deletion cascade.
#pragma once

#include "database/Database.h"
#include "statements/StatementDefinition.h"

#include <optional>

namespace kor {

struct StatementSummary
{
    int stmtId = 0;
    QString title;
    QString format;
    int lineCount = 0;
};

class StatementStore
{
public:
    explicit StatementStore(Database &db) : m_db(db) {}

    // Every statement in title order (ignoring case).
    std::vector<StatementSummary> list();
    std::optional<Record> header(int stmtId);
    // The statement whose title equals `title` ignoring case.
    std::optional<int> findByTitle(const QString &title);
    // The whole definition; throws DbError when the header is missing.
    StatementDefinition load(int stmtId);
    // Lines, ranges and links only (a new statement has no header yet).
    StatementDefinition loadBody(int stmtId);

    // The next StmtID from FStmtCtl (a fresh company hands out 0, then 1).
    int allocateStmtID();

    void insertLine(int stmtId, const StatementLine &line);
    void insertRange(int stmtId, int seq, const AccountRange &range);
    void insertLink(int stmtId, int seq, int totalLineSeq);
    // Lines, ranges and links of a statement, the header left alone.
    void deleteBody(int stmtId);
    // Stores the lines, ranges and links of `def` under `stmtId`.
    void insertBody(int stmtId, const StatementDefinition &def);
    // A new statement with its header and body in one transaction; returns its StmtID.
    int create(const StatementDefinition &def);
    // The cascade: ranges, links, lines and the header in one transaction,
    // under the header's record lock (RecordLocked when someone edits it).
    void remove(int stmtId, LockOwnerId owner);

    // Max(Seq) and Max(LineNo) of the statement's lines, 0 when it has none.
    std::pair<int, int> maxSeqAndLineNo(int stmtId);

private:
    Database &m_db;
};

} // namespace kor
