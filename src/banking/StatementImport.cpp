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
#include <cstring>

namespace kor {

namespace {

// Account numbers as banks print them: spaces and dashes are no part of them
// (an IBAN is written in groups of four).
QString plainAccount(const QString &number)
{
    QString s = number;
    // "12-34 56.78/9" becomes "123456789"; with the upper case below, only letters, digits and
    // less usual signs still count in a comparison.
    s.remove(QRegularExpression(QStringLiteral("[\\s\\-./]")));
    return s.toUpper();
}

// Whether each line is new: not stored by an earlier import. Each key is
// asked for once, by the line that is its first occurrence, a few hundred
// at a time; what is found is kept as a sorted list of (key, occurrence).
std::vector<bool> newLines(Database &db, int bankId, const std::vector<PreviewLine> &lines)
{
    using Stored = std::pair<StatementLineKey, int>;
    const auto before = [](const Stored &a, const Stored &b) {
        return a.first.bytes != b.first.bytes ? a.first.bytes < b.first.bytes : a.second < b.second;
    };
    std::vector<Stored> stored;
    constexpr int chunk = 400;
    QVariantMap params;
    QStringList marks;
    const auto ask = [&] {
        if (marks.isEmpty()) return;
        params.insert(QStringLiteral("b"), bankId);
        db.forEachRow(
            QStringLiteral(
                "SELECT DedupeKey, Occurrence FROM BankLine WHERE BankID = :b AND DedupeKey IN (%1)")
                .arg(marks.join(u", ")),
            params, [&](const QSqlRecord &r) {
                StatementLineKey key;
                const QString text = r.value(0).toString();
                const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
                if (text.size() == 2 * qsizetype(key.bytes.size()) &&
                    bytes.size() == qsizetype(key.bytes.size())) {
                    std::copy(bytes.begin(), bytes.end(), key.bytes.begin());
                    stored.emplace_back(key, r.value(1).toInt());
                }
                return true;
            });
        params.clear();
        marks.clear();
    };
    for (const PreviewLine &l : lines) {
        if (l.occurrence != 1) continue;
        const QString name = QStringLiteral("k%1").arg(marks.size());
        params.insert(name, l.dedupeKey.text());
        marks << u':' + name;
        if (marks.size() == chunk) ask();
    }
    ask();
    std::sort(stored.begin(), stored.end(), before);
    std::vector<bool> fresh;
    fresh.reserve(lines.size());
    for (const PreviewLine &l : lines)
        fresh.push_back(
            !std::binary_search(stored.begin(), stored.end(), Stored{l.dedupeKey, l.occurrence}, before));
    return fresh;
}

// SQLite's page cache held small (8 MB) while a statement is stored. The
// connection's cache is large (64 MB) so that a posting run does not spill
// early; a statement of 100,000 lines would fill it with row and index
// pages that are written once and not read again. Held small, changed
// pages spill to the file before the commit, each spill after a sync of
// the journal; the lines are mostly new pages at the end of the file,
// which need no journal, so the cost is small next to the memory saved.
class SmallPageCache
{
public:
    explicit SmallPageCache(Database &db) : m_db(db)
    {
        if (!db.dialect().isSqlite()) return;
        for (const QSqlRecord &r : db.query(QStringLiteral("PRAGMA cache_size")))
            m_was = r.value(0);
        if (m_was.isValid()) db.execute(QStringLiteral("PRAGMA cache_size=-8192"));
    }
    ~SmallPageCache()
    {
        if (!m_was.isValid()) return;
        try {
            m_db.execute(QStringLiteral("PRAGMA cache_size=%1").arg(m_was.toLongLong()));
        } catch (...) {
            // The connection's cache stays small; nothing stored depends on it.
        }
    }
    SmallPageCache(const SmallPageCache &) = delete;
    SmallPageCache &operator=(const SmallPageCache &) = delete;

private:
    Database &m_db;
    QVariant m_was;
};

QString cut(const QString &text, QStringView field)
{
    // The field's size comes from the table layout, so `field` must be a column of BankLine. Only
    // the stored text is shortened: the key was made from the full text and does not depend on
    // column widths.
    return text.left(Database::layout(u"BankLine").field(field)->size);
}

} // namespace

QString StatementLineKey::text() const
{
    return QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()))
            .toHex());
}

size_t qHash(const StatementLineKey &key, size_t seed) noexcept
{
    // The bytes are a hash already.
    size_t h = 0;
    std::memcpy(&h, key.bytes.data(), sizeof h);
    return h ^ seed;
}

StatementLineKey statementLineKeyOf(const BankStatementLine &line)
{
    const QString content =
        !line.bankRef.isEmpty()
            ? QStringLiteral("ref\n") + line.bankRef
            : QStringLiteral("text\n%1\n%2\n%3")
                  .arg(line.date.toString(Qt::ISODate), line.amount.toExactString(), normalisedText(line));
    const QByteArray hash = QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Sha256);
    StatementLineKey key;
    std::copy(hash.begin(), hash.end(), key.bytes.begin());
    return key;
}

StatementPreview previewStatementFile(Database &db, int bankId, const QString &fileName)
{
    ParsedStatement statement = readStatementFile(fileName, bankCsvMapping(db, bankId));
    return previewStatement(db, bankId, fileName, std::move(statement));
}

StatementPreview previewStatement(Database &db, int bankId, const QString &fileName,
                                  ParsedStatement statement)
{
    const std::optional<Record> bank = db.findByKey(u"Bank", {bankId});
    if (!bank) throw BankingError(QStringLiteral("The bank was deleted by another user."));
    StatementPreview p;
    p.bankId = bankId;
    p.bankName = bank->text(u"BankName");
    p.fileName = fileName;
    QHash<StatementLineKey, int> occurrences;
    p.lines.reserve(statement.lines.size());
    for (const BankStatementLine &line : statement.lines) {
        PreviewLine l;
        l.dedupeKey = statementLineKeyOf(line);
        l.occurrence = ++occurrences[l.dedupeKey];
        p.lines.push_back(l);
    }
    occurrences = {};
    p.statement = std::move(statement);
    const std::vector<bool> fresh = newLines(db, bankId, p.lines);
    for (size_t i = 0; i < fresh.size(); ++i) {
        p.lines[i].isNew = fresh[i];
        p.newLines += fresh[i] ? 1 : 0;
    }
    p.bankAccountNumber = bankAccountNumber(db, bankId);
    const QString ours = plainAccount(p.bankAccountNumber);
    const QString theirs = plainAccount(p.statement.accountNumber);
    // An IBAN ends with the domestic number, and a file may give either.
    if (!ours.isEmpty() && !theirs.isEmpty() && ours != theirs && !ours.endsWith(theirs) &&
        !theirs.endsWith(ours))
        p.otherAccount = p.statement.accountNumber;
    return p;
}

QString otherAccountMessage(const StatementPreview &preview)
{
    return QStringLiteral(
               "The file is a statement of account %1, but the bank '%2' has the account number %3.")
        .arg(preview.otherAccount, preview.bankName, preview.bankAccountNumber);
}

ImportOutcome importStatement(Database &db, const StatementPreview &preview, bool otherAccountConfirmed)
{
    if (!preview.otherAccount.isEmpty() && !otherAccountConfirmed)
        throw BankingError(otherAccountMessage(preview));
    ImportOutcome outcome;
    const std::vector<PreviewLine> &lines = preview.lines;
    const SmallPageCache cache(db);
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
    for (const BankStatementLine &l : preview.statement.lines) {
        if (!first.isValid() || l.date < first) first = l.date;
        if (!last.isValid() || l.date > last) last = l.date;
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
        const BankStatementLine &line = preview.line(i);
        const auto text = [](const QString &v) { return v.isEmpty() ? QVariant() : QVariant(v); };
        const QVariant values[] = {
            preview.bankId,
            outcome.statementId,
            line.date,
            line.amount.units(),
            text(cut(line.description, u"Description")),
            text(cut(line.payee, u"Payee")),
            text(cut(line.reference, u"Reference")),
            text(cut(line.bankRef, u"BankRef")),
            l.dedupeKey.text(),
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
    const MatchOutcome match = matchBankLines(db, preview.bankId);
    outcome.matched = match.matched;
    outcome.proposed = match.proposed;
    tx.commit();
    return outcome;
}

} // namespace kor
