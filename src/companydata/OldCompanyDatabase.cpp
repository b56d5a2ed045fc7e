/*
 * Reads an older company's SQLite file through a separate read-only connection. The constructor
 * refuses a folder unless its file exists, opens, reads as a database and has a Company table.
 * Callers then ask table() for a table's real name and fields and hand that result to forEachRow,
 * which passes on the rows one at a time as raw values by field name. Failed queries in these two
 * methods become DbError.
 */
#include "companydata/OldCompanyDatabase.h"

#include "companydata/CompanyDataError.h"
#include "database/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace kor {

namespace {

QString quoted(const QString &name)
{
    // Doubling inner quotes keeps the name a single identifier: a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

[[noreturn]] void readFailed(const QString &table, const QSqlError &error)
{
    throw DbError(DbErrorKind::Other, error.text(), table);
}

} // namespace

// The connection name is unique to the object, since addDatabase replaces an existing connection
// of the same name.
OldCompanyDatabase::OldCompanyDatabase(const QString &folder)
    : m_connectionName(QStringLiteral("kor-old-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    const QString file = QDir(folder).filePath(Database::dataFileName());
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(file);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    // Said in the user's words: the engine's own texts ("file is not a
    // database Unable to execute statement") tell a bookkeeper nothing.
    QString error;
    if (!QFileInfo(file).isFile()) {
        error = QStringLiteral("The folder holds no company data file (%1).").arg(Database::dataFileName());
    } else if (!m_db.open()) {
        error = QStringLiteral("%1 cannot be opened: it may not be readable to you.")
                    .arg(Database::dataFileName());
    } else {
        // A successful open does not prove the content: SQLite reads the file only when a
        // statement needs it, so a small query has to.
        QSqlQuery probe(m_db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            error = QStringLiteral("%1 is not a company data file, or it is damaged.")
                        .arg(Database::dataFileName());
        else if (!table(QStringLiteral("Company")))
            error = QStringLiteral("Table 'Company' does not exist");
    }
    if (!error.isEmpty()) {
        m_db.close();
        throw CompanyDataError(CompanyDataError::Kind::Refused, error);
    }
}

OldCompanyDatabase::~OldCompanyDatabase()
{
    m_db.close();
    // removeDatabase expects that no QSqlDatabase object still uses the connection, so the member
    // is emptied first.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::optional<OldTable> OldCompanyDatabase::table(const QString &name)
{
    QSqlQuery q(m_db);
    q.prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"));
    q.addBindValue(name);
    if (!q.exec()) readFailed(name, q.lastError());
    if (!q.next()) return std::nullopt;
    OldTable t;
    t.name = q.value(0).toString();
    q.finish();
    QSqlQuery info(m_db);
    if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(t.name))))
        readFailed(name, info.lastError());
    while (info.next()) {
        const QString field = info.value(1).toString();
        const QString type = info.value(2).toString().toUpper();
        t.fields << field;
        // VARCHAR(20) counts as text because it contains CHAR; INTEGER or an empty type does not.
        if (type.contains(u"CHAR") || type.contains(u"TEXT") || type.contains(u"CLOB")) t.textFields << field;
    }
    return t;
}

void OldCompanyDatabase::forEachRow(const OldTable &table, const std::function<void(const OldRow &)> &row)
{
    QSqlQuery q(m_db);
    // The rows are read once from first to last, so Qt need not cache them.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(table.name))))
        readFailed(table.name, q.lastError());
    while (q.next()) {
        const QSqlRecord r = q.record();
        OldRow old;
        for (int i = 0; i < r.count(); ++i)
            old.set(r.fieldName(i), r.value(i));
        row(old);
    }
    q.finish();
}

} // namespace kor
