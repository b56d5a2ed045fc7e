// Bringing a statement file into a bank's books without ever a duplicate.
// A line is the same line again when it carries the same bank id (FITID,
// AcctSvcrRef, EndToEndId) or, without one, the same date, amount and
// normalised text; equal lines of one file are told apart by their
// occurrence among them, so two genuinely equal payments are both kept and
// a file that overlaps an earlier one adds only what the earlier one lacked.
#pragma once

#include "banking/BankStatement.h"
#include "database/Database.h"

#include <QHashFunctions>
#include <array>
#include <vector>

namespace kor {

// The SHA-256 of what a line is known by, held as its 32 bytes: a big
// statement keeps one per line, and the 64-character text is needed only
// where it is stored or compared with what is stored.
struct StatementLineKey
{
    std::array<unsigned char, 32> bytes{};
    QString text() const; // 64 hex characters, as stored in DedupeKey
    bool operator==(const StatementLineKey &) const = default;
};
size_t qHash(const StatementLineKey &key, size_t seed = 0) noexcept;

// What the preview knows of a line beyond what the file says; the line
// itself stays in the statement, so a big file is held once.
struct PreviewLine
{
    StatementLineKey dedupeKey;
    int occurrence = 1;
    bool isNew = true; // false: stored by an earlier import
};

struct StatementPreview
{
    int bankId = 0;
    QString bankName;
    QString fileName;
    ParsedStatement statement;
    std::vector<PreviewLine> lines; // one for each of statement.lines, in order
    const BankStatementLine &line(size_t i) const { return statement.lines[i]; }
    int newLines = 0;
    // Set when the file names an account other than the bank's number: the
    // import is refused unless the user confirms it is this bank's.
    QString otherAccount;
    QString bankAccountNumber;
};

// The key a line is known by.
StatementLineKey statementLineKeyOf(const BankStatementLine &line);

// Reads the file (a CSV file through the bank's mapping) and tells each line
// new or already imported; stores nothing.
StatementPreview previewStatementFile(Database &db, int bankId, const QString &fileName);
// The same for a statement already read.
StatementPreview previewStatement(Database &db, int bankId, const QString &fileName,
                                  ParsedStatement statement);

struct ImportOutcome
{
    int statementId = 0;
    int added = 0;
    int alreadyImported = 0;
    // What matching made of the bank's open lines right after the import.
    int matched = 0;
    int proposed = 0;
};

// Stores the statement and its new lines in one transaction (the new lines
// are found again inside it, so an import by another user meanwhile adds
// nothing twice). A file for another account is refused unless
// `otherAccountConfirmed`.
ImportOutcome importStatement(Database &db, const StatementPreview &preview, bool otherAccountConfirmed);

// The message of a file for another account.
QString otherAccountMessage(const StatementPreview &preview);

} // namespace kor
