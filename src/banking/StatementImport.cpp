#include "banking/StatementImport.h"

#include "banking/BankMatching.h"
#include "banking/BankingError.h"
#include "banking/Banks.h"
#include "banking/StatementReaders.h"
#include "database/audit/AuditLog.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>

namespace kor {

namespace {

// Account numbers as banks print them: spaces and dashes are no part of them
// (an IBAN is written in groups of four).
QString plainAccount(const QString &number)
{
    QString s = number;
    s.remove(QRegularExpression(QStringLiteral("[\\s\\-./]")));
    return s.toUpper();
}

// The stored (DedupeKey, Occurrence) pairs of the bank among `keys`.
QSet<QString> storedKeys(Database &db, int bankId, const QStringList &keys)
{
    QSet<QString> found;
    constexpr int chunk = 400;
    for (qsizetype from = 0; from < keys.size(); from += chunk) {
        QVariantMap params{{QStringLiteral("b"), bankId}};
        QStringList marks;
        for (qsizetype i = from; i < std::min(keys.size(), from + chunk); ++i) {
            const QString name = QStringLiteral("k%1").arg(i - from);
            params.insert(name, keys[i]);
            marks << u':' + name;
        }
        for (const QSqlRecord &r : db.query(
                 QStringLiteral(
                     "SELECT DedupeKey, Occurrence FROM BankLine WHERE BankID = :b AND DedupeKey IN (%1)")
                     .arg(marks.join(u", ")),
                 params))
            found.insert(r.value(0).toString() + u'#' + QString::number(r.value(1).toInt()));
    }
    return found;
}

// Whether each line is new: not stored by an earlier import.
std::vector<bool> newLines(Database &db, int bankId, const std::vector<PreviewLine> &lines)
{
    QStringList keys;
    QSet<QString> seen;
    for (const PreviewLine &l : lines)
        if (!seen.contains(l.dedupeKey)) {
            seen.insert(l.dedupeKey);
            keys << l.dedupeKey;
        }
    const QSet<QString> stored = storedKeys(db, bankId, keys);
    std::vector<bool> fresh;
    fresh.reserve(lines.size());
    for (const PreviewLine &l : lines)
        fresh.push_back(!stored.contains(l.dedupeKey + u'#' + QString::number(l.occurrence)));
    return fresh;
}

QString cut(const QString &text, QStringView field)
{
    return text.left(Database::layout(u"BankLine").field(field)->size);
}

} // namespace

QString StatementLineKey(const BankStatementLine &line)
{
    const QString content =
        !line.bankRef.isEmpty()
            ? QStringLiteral("ref\n") + line.bankRef
            : QStringLiteral("text\n%1\n%2\n%3")
                  .arg(line.date.toString(Qt::ISODate), line.amount.toExactString(), NormalisedText(line));
    return QString::fromLatin1(
        QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Sha256).toHex());
}

StatementPreview PreviewStatementFile(Database &db, int bankId, const QString &fileName)
{
    ParsedStatement statement = ReadStatementFile(fileName, BankCsvMapping(db, bankId));
    return PreviewStatement(db, bankId, fileName, std::move(statement));
}

StatementPreview PreviewStatement(Database &db, int bankId, const QString &fileName,
                                  ParsedStatement statement)
{
    const std::optional<Record> bank = db.findByKey(u"Bank", {bankId});
    if (!bank) throw BankingError(QStringLiteral("The bank was deleted by another user."));
    StatementPreview p;
    p.bankId = bankId;
    p.bankName = bank->text(u"BankName");
    p.fileName = fileName;
    QHash<QString, int> occurrences;
    p.lines.reserve(statement.lines.size());
    for (BankStatementLine &line : statement.lines) {
        PreviewLine l;
        l.dedupeKey = StatementLineKey(line);
        l.occurrence = ++occurrences[l.dedupeKey];
        l.line = std::move(line);
        p.lines.push_back(std::move(l));
    }
    statement.lines = {};
    p.statement = std::move(statement);
    const std::vector<bool> fresh = newLines(db, bankId, p.lines);
    for (size_t i = 0; i < fresh.size(); ++i) {
        p.lines[i].isNew = fresh[i];
        p.newLines += fresh[i] ? 1 : 0;
    }
    p.bankAccountNumber = BankAccountNumber(db, bankId);
    const QString ours = plainAccount(p.bankAccountNumber);
    const QString theirs = plainAccount(p.statement.accountNumber);
    // An IBAN ends with the domestic number, and a file may give either.
    if (!ours.isEmpty() && !theirs.isEmpty() && ours != theirs && !ours.endsWith(theirs) &&
        !theirs.endsWith(ours))
        p.otherAccount = p.statement.accountNumber;
    return p;
}

QString OtherAccountMessage(const StatementPreview &preview)
{
    return QStringLiteral(
               "The file is a statement of account %1, but the bank '%2' has the account number %3.")
        .arg(preview.otherAccount, preview.bankName, preview.bankAccountNumber);
}

ImportOutcome ImportStatement(Database &db, const StatementPreview &preview, bool otherAccountConfirmed)
{
    if (!preview.otherAccount.isEmpty() && !otherAccountConfirmed)
        throw BankingError(OtherAccountMessage(preview));
    ImportOutcome outcome;
    const std::vector<PreviewLine> &lines = preview.lines;
    Database::Transaction tx(db);
    AuditScope scope(db, QStringLiteral("Bank statement imported"), QStringLiteral("BankStmt"),
                     QFileInfo(preview.fileName).fileName());
    if (!db.findByKey(u"Bank", {preview.bankId}))
        throw BankingError(QStringLiteral("The bank was deleted by another user."));
    // Found again under the write lock: another user may have imported meanwhile.
    const std::vector<bool> fresh = newLines(db, preview.bankId, lines);
    outcome.added = int(std::count(fresh.begin(), fresh.end(), true));
    outcome.alreadyImported = int(lines.size()) - outcome.added;
    // A file that brings nothing new leaves no statement behind.
    if (outcome.added == 0) return outcome;

    QDate first, last;
    for (const PreviewLine &l : lines) {
        if (!first.isValid() || l.line.date < first) first = l.line.date;
        if (!last.isValid() || l.line.date > last) last = l.line.date;
    }
    const ParsedStatement &s = preview.statement;
    Record stmt(Database::layout(u"BankStmt"));
    stmt.setValue(u"BankID", preview.bankId);
    stmt.setValue(u"FileName", QFileInfo(preview.fileName).fileName().left(120));
    stmt.setValue(u"Format", s.format);
    if (!s.accountNumber.isEmpty()) stmt.setValue(u"AccountNumber", s.accountNumber.left(40));
    stmt.setValue(u"ImportDate", QDate::currentDate());
    stmt.setValue(u"UserName", db.audit().user().left(31));
    if (first.isValid()) stmt.setValue(u"StartDate", first);
    if (last.isValid()) stmt.setValue(u"EndDate", last);
    if (s.openingBalance) stmt.setValue(u"OpeningBal", s.openingBalance->units());
    if (s.closingBalance) stmt.setValue(u"ClosingBal", s.closingBalance->units());
    if (s.closingDate.isValid()) stmt.setValue(u"ClosingDate", s.closingDate);
    stmt.setValue(u"LineCount", outcome.added);
    stmt = db.insert(stmt);
    outcome.statementId = stmt.integer(u"BankStmtID").value_or(0);

    const TableLayout &t = Database::layout(u"BankLine");
    const SqlDialect &d = db.dialect();
    std::unique_ptr<Database::BulkInsert> insert = db.bulkInsert(t.name);
    std::vector<QVariant> row;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!fresh[i]) continue;
        const PreviewLine &l = lines[i];
        const auto text = [](const QString &v) { return v.isEmpty() ? QVariant() : QVariant(v); };
        const QVariant values[] = {
            preview.bankId,
            outcome.statementId,
            l.line.date,
            l.line.amount.units(),
            text(cut(l.line.description, u"Description")),
            text(cut(l.line.payee, u"Payee")),
            text(cut(l.line.reference, u"Reference")),
            text(cut(l.line.bankRef, u"BankRef")),
            l.dedupeKey,
            l.occurrence,
            0,
            QVariant(),
            QVariant(),
            QVariant(),
        };
        static_assert(std::size(values) == 14);
        row.clear();
        for (size_t i = 0; i < std::size(values); ++i)
            row.push_back(d.toStorage(t.fields[i + 1], values[i]));
        insert->add(row);
    }
    insert->finish();
    scope.note(QStringLiteral("bank"), preview.bankName);
    scope.note(QStringLiteral("lines added"), outcome.added);
    scope.note(QStringLiteral("already imported"), outcome.alreadyImported);
    if (!preview.otherAccount.isEmpty())
        scope.note(QStringLiteral("confirmed for another account"), preview.otherAccount);
    // The new lines meet the books at once, in the same transaction.
    const MatchOutcome match = MatchBankLines(db, preview.bankId);
    outcome.matched = match.matched;
    outcome.proposed = match.proposed;
    tx.commit();
    return outcome;
}

} // namespace kor
