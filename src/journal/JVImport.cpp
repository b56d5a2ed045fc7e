#include "journal/JVImport.h"

#include "common/AccountKey.h"
#include "common/Echo.h"
#include "common/ImportFields.h"
#include "common/Money.h"
#include "common/Period.h"
#include "database/audit/AuditLog.h"
#include "journal/JVRules.h"
#include "journal/JVStoreLock.h"

#include <QBuffer>
#include <QHash>
#include <QSet>

namespace kor {

using namespace Qt::StringLiterals;

namespace {

const QStringList kColumns{u"JV"_s,          u"Period"_s,      u"Year"_s,      u"Date"_s,
                           u"Description"_s, u"AutoReverse"_s, u"GLAccount"_s, u"Sub1"_s,
                           u"Sub2"_s,        u"Sub3"_s,        u"Amount"_s};
const QStringList kRequired{u"JV"_s,          u"Period"_s,    u"Year"_s,  u"Date"_s,
                            u"Description"_s, u"GLAccount"_s, u"Amount"_s};
// The header columns a JV's later lines must leave empty or repeat.
const QStringList kHeaderColumns{u"Period"_s, u"Year"_s, u"Date"_s, u"Description"_s, u"AutoReverse"_s};

struct ImportLine
{
    int line = 0;
    AccountKey key;
    Money amount;
};

// One JV as read and checked: its header from the first line, its lines.
struct ImportJV
{
    QString key;
    int line = 0;
    QStringList headerCells; // as written on the first line, for the later ones
    int year = 0, period = 0;
    QDate date;
    QString description;
    bool autoReverse = false;
    std::vector<ImportLine> lines;
    bool refused = false;       // a line or the header was refused
    bool headerRefused = false; // the first line's header values were
    Money debit;
};

// The chart's codes, read once for the whole file: code -> ID and Suspended.
class ChartCodes
{
public:
    explicit ChartCodes(Database &db)
    {
        read(db, QStringLiteral("GLAccnt"), QStringLiteral("GLAccount"), QStringLiteral("GLAccountID"),
             m_accounts);
        for (int level = 1; level <= 3; ++level)
            read(db, QStringLiteral("GLAcSub%1").arg(level), QStringLiteral("SubAccount"),
                 QStringLiteral("SubAccountID"), m_subs[size_t(level - 1)]);
        m_accountSize = Database::layout(u"GLAccnt").field(u"GLAccount")->size;
        m_subSize = Database::layout(u"GLAcSub1").field(u"SubAccount")->size;
    }

    // The line's account key, or the refusal's message.
    QString resolve(const ImportColumns &columns, const CsvRow &row, AccountKey &key) const
    {
        const QString account = columns.cell(row, QStringLiteral("GLAccount"));
        if (account.isEmpty()) return QStringLiteral("Field 'GL Account' must have a value");
        if (QString no = checkImportCode(account, QStringLiteral("GL Account"), m_accountSize); !no.isEmpty())
            return no;
        const auto found = m_accounts.find(account);
        if (found == m_accounts.end()) return QStringLiteral("GL Account not found... (%1)").arg(account);
        if (found->suspended) return QStringLiteral("GL Account has been suspended (%1)").arg(account);
        key.GLAccountID = found->id;
        for (int level = 1; level <= 3; ++level) {
            const QString code = columns.cell(row, QStringLiteral("Sub%1").arg(level));
            if (code.isEmpty()) continue;
            if (QString no = checkImportCode(code, QStringLiteral("Sub%1").arg(level), m_subSize);
                !no.isEmpty())
                return no;
            const auto &codes = m_subs[size_t(level - 1)];
            const auto sub = codes.find(code);
            if (sub == codes.end())
                return QStringLiteral("Subaccount %1 not found... (%2)").arg(level).arg(code);
            if (sub->suspended) return QStringLiteral("Subaccount has been suspended (%1)").arg(code);
            (level == 1 ? key.SubAccount1ID : level == 2 ? key.SubAccount2ID : key.SubAccount3ID) = sub->id;
        }
        return {};
    }

private:
    struct Entry
    {
        int id;
        bool suspended;
    };
    static void read(Database &db, const QString &table, const QString &codeField, const QString &idField,
                     QHash<QString, Entry> &codes)
    {
        db.forEach(Selection{.table = table}, [&](const Record &r) {
            codes.insert(r.text(codeField), {*r.integer(idField), r.boolean(u"Suspended")});
            return true;
        });
    }
    QHash<QString, Entry> m_accounts;
    std::array<QHash<QString, Entry>, 3> m_subs;
    int m_accountSize = 0, m_subSize = 0;
};

// Reads the file's JVs one at a time: parse each row, resolve its codes,
// validate the JV once its last line is read. Refusals and warnings go
// into the result as they are found.
class JVReader
{
public:
    JVReader(QIODevice &csv, const ChartCodes &chart, const PeriodRules &rules, bool acceptWarnings,
             JVImportResult &result)
        : m_csv(csv), m_chart(chart), m_rules(rules), m_acceptWarnings(acceptWarnings), m_result(result),
          m_descriptionSize(Database::layout(u"JV").field(u"TransDescription")->size)
    {
    }

    // Reads the header row; false (with the file error set) when it is not good.
    bool start()
    {
        CsvRow header;
        if (!m_csv.next(header)) {
            m_result.fileError =
                m_csv.error().isEmpty() ? QStringLiteral("the file has no header row") : m_csv.error();
            return false;
        }
        m_result.fileError = m_columns.read(header, kColumns, kRequired);
        return m_result.fileError.isEmpty();
    }

    // The next JV, checked; false at the end of the file (or on a file error).
    bool next(ImportJV &jv)
    {
        jv = ImportJV{};
        CsvRow row;
        for (;;) {
            if (m_pending) {
                row = std::move(*m_pending);
                m_pending.reset();
            } else if (!m_csv.next(row)) {
                if (!m_csv.error().isEmpty()) m_result.fileError = m_csv.error();
                break;
            }
            const QString key = m_columns.cell(row, QStringLiteral("JV"));
            if (key.isEmpty()) {
                refuse(row.line, QStringLiteral("Field 'JV' must have a value"));
                continue;
            }
            if (jv.line != 0 && key != jv.key) {
                m_pending = std::move(row); // the next JV's first line
                break;
            }
            if (jv.line == 0) {
                if (const auto seen = m_started.constFind(key); seen != m_started.cend()) {
                    refuse(row.line,
                           QStringLiteral("the lines of JV '%1' must follow each other (it began on line %2)")
                               .arg(echo(key))
                               .arg(*seen));
                    continue;
                }
                m_started.insert(key, row.line);
                startJV(jv, key, row);
            } else {
                checkRepeatedHeader(jv, row);
            }
            if (const QString no = m_columns.checkWidth(row); !no.isEmpty()) {
                refuse(jv, row.line, no);
                continue;
            }
            addLine(jv, row);
        }
        if (jv.line == 0) return false;
        finishJV(jv);
        return true;
    }

private:
    void refuse(int line, const QString &message) { m_result.refused.push_back({line, oneLine(message)}); }
    void refuse(ImportJV &jv, int line, const QString &message)
    {
        jv.refused = true;
        refuse(line, message);
    }
    void refuseHeader(ImportJV &jv, int line, const QString &message)
    {
        jv.headerRefused = true;
        refuse(jv, line, message);
    }

    void startJV(ImportJV &jv, const QString &key, const CsvRow &row)
    {
        jv.key = key;
        jv.line = row.line;
        for (const QString &column : kHeaderColumns)
            jv.headerCells << m_columns.cell(row, column);
        const QString periodText = jv.headerCells[0], yearText = jv.headerCells[1];
        const QString dateText = jv.headerCells[2];
        bool okP = false, okY = false;
        jv.period = periodText.toInt(&okP);
        jv.year = yearText.toInt(&okY);
        jv.date = QDate::fromString(dateText, Qt::ISODate);
        jv.description = jv.headerCells[3];
        const std::optional<bool> reverse = readImportFlag(jv.headerCells[4]);
        QString warning;
        if (!okP || !isValidGLPeriod(jv.period))
            refuseHeader(jv, row.line, QStringLiteral("Period '%1' is not 1 to 12").arg(echo(periodText)));
        else if (!okY || jv.year < 1000 || jv.year > 9999)
            refuseHeader(jv, row.line,
                         QStringLiteral("Year '%1' is not a four-digit year").arg(echo(yearText)));
        else if (!jv.date.isValid())
            refuseHeader(jv, row.line,
                         QStringLiteral("Date '%1' is not a date (YYYY-MM-DD)").arg(echo(dateText)));
        else if (jv.description.isEmpty())
            refuseHeader(jv, row.line, QStringLiteral("Field 'Description' must have a value"));
        else if (const QString no = fitImportName(jv.description, QStringLiteral("Description"),
                                                  m_descriptionSize, &warning);
                 !no.isEmpty())
            refuseHeader(jv, row.line, no);
        else if (!reverse)
            refuseHeader(jv, row.line, importFlagError(QStringLiteral("AutoReverse"), jv.headerCells[4]));
        else
            jv.autoReverse = *reverse;
        if (!warning.isEmpty()) m_result.warnings.push_back({row.line, warning});
    }

    // A later line of a JV may leave a header cell empty or repeat it; any
    // other value would be a second JV under the same key.
    void checkRepeatedHeader(ImportJV &jv, const CsvRow &row)
    {
        for (qsizetype i = 0; i < kHeaderColumns.size(); ++i) {
            const QString cell = m_columns.cell(row, kHeaderColumns[i]);
            if (!cell.isEmpty() && cell.compare(jv.headerCells[i], Qt::CaseInsensitive) != 0)
                refuse(jv, row.line,
                       QStringLiteral("%1 '%2' differs from the JV's first line (line %3)")
                           .arg(kHeaderColumns[i], echo(cell))
                           .arg(jv.line));
        }
    }

    void addLine(ImportJV &jv, const CsvRow &row)
    {
        ImportLine line{row.line, {}, Money()};
        if (const QString no = m_chart.resolve(m_columns, row, line.key); !no.isEmpty()) {
            refuse(jv, row.line, no);
            return;
        }
        const auto amount = readImportAmount(m_columns.cell(row, QStringLiteral("Amount")));
        if (!amount) {
            refuse(jv, row.line, amount.error());
            return;
        }
        line.amount = *amount;
        jv.lines.push_back(line);
    }

    // The window's header checks, once every line is known. A JV with a
    // refused line is checked for its period only: its lines are not all
    // there, so an "out of balance" would be false.
    void finishJV(ImportJV &jv)
    {
        if (jv.headerRefused) return;
        if (jv.refused) {
            const JVCheckResult period = checkJVHeader(m_rules, jv.year, jv.period, Money::fromUnits(1),
                                                       Money::fromUnits(-1), m_acceptWarnings);
            if (period.outcome != JVCheck::Ok && period.focus == QLatin1String("Period"))
                refuse(jv.line, period.message + (period.outcome == JVCheck::Warning
                                                      ? QStringLiteral(" (accept with --accept-warnings)")
                                                      : QString()));
            return;
        }
        Money debit, credit;
        try {
            for (const ImportLine &l : jv.lines)
                (l.amount.isPositive() ? debit : credit) += l.amount;
        } catch (const MoneyOverflowError &) {
            refuse(jv, jv.line, QStringLiteral("The JV's total would be larger than the largest amount"));
            return;
        }
        JVCheckResult check = checkJVHeader(m_rules, jv.year, jv.period, debit, credit, m_acceptWarnings);
        if (check.outcome == JVCheck::Ok) check = checkJVReversal(jv.year, jv.period, jv.autoReverse);
        if (check.outcome == JVCheck::Warning)
            refuse(jv, jv.line, check.message + QStringLiteral(" (accept with --accept-warnings)"));
        else if (check.outcome == JVCheck::Refused)
            refuse(jv, jv.line, check.message);
        jv.debit = debit;
    }

    CsvStream m_csv;
    const ChartCodes &m_chart;
    const PeriodRules &m_rules;
    bool m_acceptWarnings;
    JVImportResult &m_result;
    int m_descriptionSize;
    ImportColumns m_columns;
    std::optional<CsvRow> m_pending;
    QHash<QString, int> m_started; // JV key -> its first line
};

// Writes the JVs of the second reading inside the caller's transaction.
class JVWriter
{
public:
    JVWriter(Database &db, const JVNumbers &numbers)
        : m_db(db), m_numbers(numbers), m_free(db),
          m_header(db.statement(QStringLiteral("INSERT INTO JV (JVID, GLYear, GLPeriod, JVNumber, Source, "
                                               "TransType, TransDate, TransDescription, JVAmount, Posted, "
                                               "AutoReverse) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                                QStringLiteral("JV"))),
          m_detail(
              db.statement(QStringLiteral("INSERT INTO JVDet (JVID, Seq, GLAccountID, SubAccount1ID, "
                                          "SubAccount2ID, SubAccount3ID, GLAmount) VALUES (?,?,?,?,?,?,?)"),
                           QStringLiteral("JVDet")))
    {
    }

    // Stores the JV; returns its number of lines.
    int store(const ImportJV &jv)
    {
        const TableLayout &t = Database::layout(u"JV");
        const SqlDialect &d = m_db.dialect();
        const int id = m_numbers.firstJvId + m_done;
        const int number = m_free.claim(jv.year, jv.period, m_numbers.jvNumbers[size_t(m_done)]);
        ++m_done;
        const QVariant values[] = {id,
                                   jv.year,
                                   jv.period,
                                   number,
                                   QStringLiteral("GL"),
                                   QStringLiteral("JV"),
                                   d.toStorage(*t.field(u"TransDate"), jv.date),
                                   jv.description,
                                   qlonglong(jv.debit.units()),
                                   d.toStorage(*t.field(u"Posted"), false),
                                   d.toStorage(*t.field(u"AutoReverse"), jv.autoReverse)};
        for (int v = 0; v < 11; ++v)
            m_header.bind(v, values[v]);
        m_header.exec();
        int seq = 0;
        for (const ImportLine &l : jv.lines) {
            m_detail.bind(0, id);
            m_detail.bind(1, ++seq);
            m_detail.bind(2, l.key.GLAccountID);
            for (int level = 1; level <= 3; ++level) {
                const std::optional<int> sub = l.key.subAccountID(level);
                m_detail.bind(2 + level, sub ? QVariant(*sub) : QVariant());
            }
            m_detail.bind(6, qlonglong(l.amount.units()));
            m_detail.exec();
        }
        return seq;
    }
    int stored() const { return m_done; }

private:
    Database &m_db;
    const JVNumbers &m_numbers;
    FreeJVNumbers m_free;
    Database::Statement m_header;
    Database::Statement m_detail;
    int m_done = 0;
};

void sortByLine(std::vector<JVImportRefusal> &list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const JVImportRefusal &a, const JVImportRefusal &b) { return a.line < b.line; });
}

} // namespace

JVImportResult importJVs(Database &db, QIODevice &csv, bool acceptWarnings)
{
    JVImportResult result;
    const ChartCodes chart(db);
    const PeriodRules rules = PeriodRules::fromCompany(db.findByKey(u"Company", {1}));

    // First reading: every JV checked, nothing kept but the count.
    int count = 0;
    {
        JVReader reader(csv, chart, rules, acceptWarnings, result);
        if (!reader.start()) return result;
        for (ImportJV jv; reader.next(jv);)
            ++count;
    }
    sortByLine(result.refused);
    sortByLine(result.warnings);
    if (!result.fileError.isEmpty() || !result.refused.empty() || count == 0) return result;

    // Hold the JV table's store lock for the whole import, so a posting run
    // or a year-end under way elsewhere finishes first and never sees half
    // of the file.
    const LockOwnerId owner = db.locks().newOwner();
    const Database::LockGuard release = db.releaseOwnerOnExit(owner);
    if (!db.locks().lockTableForStore(owner, tableNumber(Database::layout(u"JV"))).granted())
        throw tableLockedError(u"JV");
    // Numbers are drawn before the import's transaction opens: the drawing
    // commits on its own while it holds the control record, so two imports
    // at once can never be handed the same numbers.
    const JVNumbers numbers = allocateJVNumbers(db, count);

    // Second reading: the same JVs, stored as they are read, checked against
    // the period settings as the storing transaction reads them. A year
    // closed since the first reading refuses its JVs here, with the usual
    // message, and nothing is stored.
    if (!csv.seek(0))
        throw DbError(DbErrorKind::Other, QStringLiteral("The file cannot be read a second time."));
    AuditScope audit(db, QStringLiteral("JV import"), QStringLiteral("JV"));
    JVStoreLock store(db, owner);
    JVImportResult again;
    JVReader reader(csv, chart, store.rules(), acceptWarnings, again);
    JVWriter writer(db, numbers);
    if (!reader.start())
        throw DbError(DbErrorKind::Other, QStringLiteral("The file changed while it was imported."));
    for (ImportJV jv; reader.next(jv);) {
        if (writer.stored() >= count || !again.refused.empty()) break;
        result.lines += writer.store(jv);
    }
    if (!again.refused.empty() && again.fileError.isEmpty()) {
        sortByLine(again.refused);
        result.refused = again.refused;
        result.lines = 0;
        return result;
    }
    if (!again.refused.empty() || !again.fileError.isEmpty() || writer.stored() != count)
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("The file changed while it was imported; nothing was stored."));
    store.commit();
    result.jvs = count;
    return result;
}

JVImportResult importJVs(Database &db, const QString &csvText, bool acceptWarnings)
{
    QByteArray bytes = csvText.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return importJVs(db, buffer, acceptWarnings);
}

} // namespace kor
