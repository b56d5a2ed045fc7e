#include "journal/JVImport.h"

#include "common/CsvReader.h"
#include "common/Money.h"
#include "common/Period.h"
#include "journal/JVRules.h"

#include <QHash>

namespace kor {

namespace {

struct ImportLine
{
    int line;
    int accountId;
    std::array<std::optional<int>, 3> subs;
    qint64 amount;
};

struct ImportJV
{
    int line = 0;
    int year = 0, period = 0;
    QDate date;
    QString description;
    bool autoReverse = false;
    std::vector<ImportLine> lines;
};

struct Account
{
    int id;
    bool suspended;
};

// Code -> (ID, suspended) of a chart table, read once for the whole file.
QHash<QString, Account> codesOf(Database &db, const QString &table, const QString &codeField,
                                const QString &idField)
{
    QHash<QString, Account> codes;
    db.forEach(Selection{.table = table}, [&](const Record &r) {
        codes.insert(r.text(codeField), {*r.integer(idField), r.boolean(u"Suspended")});
        return true;
    });
    return codes;
}

// The window's messages end in advice about its keys; one line says it here.
QString oneLine(const QString &message)
{
    return QString(message).replace(u'\r', u' ');
}

} // namespace

JVImportResult ImportJVs(Database &db, const QString &csvText, bool acceptWarnings)
{
    JVImportResult result;
    QString error;
    const std::vector<CsvRow> rows = ReadCsv(csvText, &error);
    if (!error.isEmpty() || rows.empty()) {
        result.fileError =
            rows.empty() && error.isEmpty() ? QStringLiteral("the file has no header row") : error;
        return result;
    }
    const QStringList known{"JV",        "Period", "Year", "Date", "Description", "AutoReverse",
                            "GLAccount", "Sub1",   "Sub2", "Sub3", "Amount"};
    QHash<QString, int> column;
    for (int i = 0; i < rows.front().fields.size(); ++i) {
        const QString name = rows.front().fields[i].trimmed();
        const auto match = std::find_if(known.begin(), known.end(), [&](const QString &k) {
            return k.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (match == known.end()) {
            result.fileError =
                QStringLiteral("line 1: unknown column '%1' (columns: %2)").arg(name, known.join(", "));
            return result;
        }
        column.insert(*match, i);
    }
    for (const char *required : {"JV", "Period", "Year", "Date", "Description", "GLAccount", "Amount"})
        if (!column.contains(QString::fromLatin1(required))) {
            result.fileError = QStringLiteral("line 1: the column '%1' is missing").arg(required);
            return result;
        }

    const QHash<QString, Account> accounts = codesOf(db, "GLAccnt", "GLAccount", "GLAccountID");
    std::array<QHash<QString, Account>, 3> subs;
    for (int level = 1; level <= 3; ++level)
        subs[size_t(level - 1)] =
            codesOf(db, QStringLiteral("GLAcSub%1").arg(level), "SubAccount", "SubAccountID");
    const PeriodRules rules = PeriodRules::fromCompany(db.findByKey(u"Company", {1}));

    QHash<QString, size_t> jvIndex;
    std::vector<ImportJV> jvs;
    auto refuse = [&](int line, const QString &message) {
        result.refused.push_back({line, oneLine(message)});
    };
    for (size_t r = 1; r < rows.size(); ++r) {
        const CsvRow &row = rows[r];
        auto cell = [&](const char *name) {
            const int i = column.value(QString::fromLatin1(name), -1);
            return i >= 0 ? row.fields.value(i).trimmed() : QString();
        };
        const QString group = cell("JV");
        auto it = jvIndex.find(group);
        if (it == jvIndex.end()) {
            it = jvIndex.insert(group, jvs.size());
            ImportJV jv;
            jv.line = row.line;
            bool okP = false, okY = false;
            jv.period = cell("Period").toInt(&okP);
            jv.year = cell("Year").toInt(&okY);
            jv.date = QDate::fromString(cell("Date"), Qt::ISODate);
            jv.description = cell("Description");
            const QString reverse = cell("AutoReverse");
            jv.autoReverse = reverse == QLatin1String("1") ||
                             reverse.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            if (!okP || !IsValidGLPeriod(jv.period))
                refuse(row.line, QStringLiteral("Period '%1' is not 1 to 12").arg(cell("Period")));
            else if (!okY || jv.year < 1000 || jv.year > 9999)
                refuse(row.line, QStringLiteral("Year '%1' is not a four-digit year").arg(cell("Year")));
            else if (!jv.date.isValid())
                refuse(row.line, QStringLiteral("Date '%1' is not a date (YYYY-MM-DD)").arg(cell("Date")));
            else if (jv.description.isEmpty())
                refuse(row.line, QStringLiteral("Field 'Description' must have a value"));
            jvs.push_back(jv);
        }
        ImportJV &jv = jvs[*it];
        ImportLine line{row.line, 0, {}, 0};
        const QString account = cell("GLAccount");
        const auto found = accounts.find(account);
        if (account.isEmpty()) {
            refuse(row.line, QStringLiteral("Field 'GL Account' must have a value..."));
            continue;
        }
        if (found == accounts.end()) {
            refuse(row.line, QStringLiteral("GL Account not found... (%1)").arg(account));
            continue;
        }
        if (found->suspended) {
            refuse(row.line, QStringLiteral("GL Account has been suspended (%1)").arg(account));
            continue;
        }
        line.accountId = found->id;
        bool lineOk = true;
        for (int level = 1; level <= 3 && lineOk; ++level) {
            const QString code = cell(level == 1 ? "Sub1" : level == 2 ? "Sub2" : "Sub3");
            if (code.isEmpty()) continue;
            const auto sub = subs[size_t(level - 1)].find(code);
            if (sub == subs[size_t(level - 1)].end()) {
                refuse(row.line, QStringLiteral("Subaccount %1 not found... (%2)").arg(level).arg(code));
                lineOk = false;
            } else if (sub->suspended) {
                refuse(row.line, QStringLiteral("Subaccount has been suspended (%1)").arg(code));
                lineOk = false;
            } else {
                line.subs[size_t(level - 1)] = sub->id;
            }
        }
        if (!lineOk) continue;
        const auto amount = Money::parse(cell("Amount"), QLocale::c());
        if (!amount) {
            refuse(row.line, amount.error());
            continue;
        }
        line.amount = amount->value_or(Money()).units();
        jv.lines.push_back(line);
    }

    for (const ImportJV &jv : jvs) {
        if (!IsValidGLPeriod(jv.period)) continue; // refused above
        qint64 debit = 0, credit = 0;
        for (const ImportLine &l : jv.lines)
            (l.amount > 0 ? debit : credit) += l.amount;
        const JVCheckResult check = CheckJVHeader(rules, jv.year, jv.period, debit, credit, acceptWarnings);
        if (check.outcome == JVCheck::Warning)
            refuse(jv.line, check.message + QStringLiteral(" (accept with --accept-warnings)"));
        else if (check.outcome == JVCheck::Refused)
            refuse(jv.line, check.message);
    }
    if (!result.refused.empty()) {
        std::sort(result.refused.begin(), result.refused.end(),
                  [](const JVImportRefusal &a, const JVImportRefusal &b) { return a.line < b.line; });
        return result;
    }

    // Hold the JV table's store lock for the whole import, so a posting run
    // under way elsewhere finishes first and never sees half of the file.
    const LockOwnerId owner = db.locks().newOwner();
    struct Release
    {
        LockManager &locks;
        LockOwnerId owner;
        ~Release() { locks.releaseOwner(owner); }
    } release{db.locks(), owner};
    if (!db.locks().lockTableForStore(owner, tableNumber(Database::layout(u"JV"))).granted())
        throw DbError(DbErrorKind::TableLocked,
                      QStringLiteral("Unable to lock JVs table... this table is being "
                                     "updated by another job."),
                      QStringLiteral("JV"));
    Database::Transaction tx(db);
    const JVNumbers numbers = AllocateJVNumbers(db, int(jvs.size()));
    const SqlDialect &d = db.dialect();
    const TableLayout &jvTable = Database::layout(u"JV");
    Database::Statement header = db.statement(
        QStringLiteral("INSERT INTO JV (JVID, GLYear, GLPeriod, JVNumber, Source, TransType, TransDate, "
                       "TransDescription, JVAmount, Posted, AutoReverse) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
        QStringLiteral("JV"));
    Database::Statement detail = db.statement(
        QStringLiteral(
            "INSERT INTO JVDet (JVID, Seq, GLAccountID, SubAccount1ID, SubAccount2ID, SubAccount3ID, "
            "GLAmount) VALUES (?,?,?,?,?,?,?)"),
        QStringLiteral("JVDet"));
    const int descriptionSize = jvTable.field(u"TransDescription")->size;
    const FieldDef &boolField = *jvTable.field(u"Posted");
    const FieldDef &dateField = *jvTable.field(u"TransDate");
    for (size_t i = 0; i < jvs.size(); ++i) {
        const ImportJV &jv = jvs[i];
        const int id = numbers.firstJvId + int(i);
        qint64 debit = 0;
        for (const ImportLine &l : jv.lines)
            if (l.amount > 0) debit += l.amount;
        const QVariant values[] = {id,
                                   jv.year,
                                   jv.period,
                                   numbers.jvNumbers[i],
                                   QStringLiteral("GL"),
                                   QStringLiteral("JV"),
                                   d.toStorage(dateField, jv.date),
                                   jv.description.left(descriptionSize),
                                   debit,
                                   d.toStorage(boolField, false),
                                   d.toStorage(boolField, jv.autoReverse)};
        for (int v = 0; v < 11; ++v)
            header.bind(v, values[v]);
        header.exec();
        int seq = 0;
        for (const ImportLine &l : jv.lines) {
            detail.bind(0, id);
            detail.bind(1, ++seq);
            detail.bind(2, l.accountId);
            for (int s = 0; s < 3; ++s)
                detail.bind(3 + s, l.subs[size_t(s)] ? QVariant(*l.subs[size_t(s)]) : QVariant());
            detail.bind(6, l.amount);
            detail.exec();
            ++result.lines;
        }
    }
    tx.commit();
    result.jvs = int(jvs.size());
    return result;
}

} // namespace kor
