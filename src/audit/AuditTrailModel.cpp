/*
 * Feeds the audit grid from a list of entries held in memory, filled one page at a time.
 * applyFilter turns the typed texts into an AuditFilter, and refresh then replaces the list with
 * the first page under it. As the view scrolls, canFetchMore and fetchMore append further pages,
 * continuing from the seq of the last entry held, until a short page marks the end. changes and
 * verify stand apart from the list: one unpacks the JSON of a single entry, the other checks the
 * chain in the database without regard to the filter.
 */
#include "audit/AuditTrailModel.h"

#include "common/Period.h"
#include "database/Database.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace kor {

namespace {

// Entries per read. A read that returns fewer than this is taken as the end of the trail, so the
// limit passed to the reads and the two end tests must use the same number.
constexpr int kPage = 200;

QString caption()
{
    return QStringLiteral("Audit Trail");
}

// Turns a JSON value into cell text. Null and a missing field both become empty text. Numbers get
// 17 significant digits, so 1234567 stays "1234567" where the default six would give
// "1.23457e+06". Arrays and objects are shown as compact JSON.
QString shown(const QJsonValue &v)
{
    if (v.isString()) return v.toString();
    if (v.isNull() || v.isUndefined()) return {};
    if (v.isBool()) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
    return QString::fromUtf8(QJsonDocument::fromVariant(v.toVariant()).toJson(QJsonDocument::Compact));
}

} // namespace

AuditTrailModel::AuditTrailModel(Database &db, Prompts &prompts) : m_db(db), m_prompts(prompts)
{
    refresh();
}

// Builds the new filter in a local and moves it into m_filter only after every check has passed.
// That is what leaves the list and the filter in force untouched when false is returned.
bool AuditTrailModel::applyFilter(const QString &since, const QString &user, const QString &table,
                                  const QString &jvNumber, const QString &period)
{
    AuditFilter filter;
    if (!since.trimmed().isEmpty()) {
        filter.since = QDate::fromString(since.trimmed(), Qt::ISODate);
        if (!filter.since.isValid()) {
            m_prompts.error(caption(), QStringLiteral("Enter the date as YYYY-MM-DD."));
            return false;
        }
    }
    filter.user = user.trimmed();
    filter.table = table.trimmed();
    // A JV number and a period are only accepted together: if one is filled and the other left
    // empty, the empty one fails its parse below and the error is shown. With both empty, no JV
    // filter is set.
    if (!jvNumber.trimmed().isEmpty() || !period.trimmed().isEmpty()) {
        bool numberOk = false;
        const int number = jvNumber.trimmed().toInt(&numberOk);
        static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})/(\\d{4})$"));
        const QRegularExpressionMatch m = pattern.match(period.trimmed());
        if (!numberOk || !m.hasMatch() || !isValidGLPeriod(m.captured(1).toInt())) {
            m_prompts.error(caption(), QStringLiteral("Enter the JV number and its period as P/YYYY."));
            return false;
        }
        // A period typed as "3/2024" is passed on as 3 and 2024. The result is a list of ids, and
        // the filter accepts entries by that list rather than by the typed number.
        filter.jvIds = auditJVIds(m_db, number, m.captured(1).toInt(), m.captured(2).toInt());
        // No such JV: nothing to list, rather than everything.
        if (filter.jvIds.empty()) filter.jvIds = {0};
    }
    m_filter = std::move(filter);
    refresh();
    return true;
}

// Drops every page read so far and starts again with the first. Views lose their current row
// through the reset, so whoever shows the list has to select a row again.
void AuditTrailModel::refresh()
{
    beginResetModel();
    m_rows = readAuditEntries(m_db, m_filter, std::nullopt, kPage);
    m_atEnd = m_rows.size() < size_t(kPage);
    endResetModel();
}

// Returns null for a row outside the list, including the -1 of an invalid index, so callers can
// pass a view's current row unchecked. The pointer goes into m_rows and must not be kept across a
// refresh or fetchMore.
const AuditEntry *AuditTrailModel::entry(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)] : nullptr;
}

std::vector<AuditChange> AuditTrailModel::changes(const AuditEntry &entry)
{
    // Text that is not a JSON object parses to an empty object, which ends in an empty list of
    // changes.
    const QJsonObject details = QJsonDocument::fromJson(entry.details.toUtf8()).object();
    const QJsonObject before = details.value(QStringLiteral("before")).toObject();
    const QJsonObject after = details.value(QStringLiteral("after")).toObject();
    std::vector<AuditChange> changes;
    if (!before.isEmpty() || !after.isEmpty()) {
        // Lists the union of the fields on both sides. With before {a:1, b:2} and after {b:3, c:4}
        // the rows are a: 1 and empty, b: 2 and 3, c: empty and 4. Fields that did not change are
        // listed too.
        QStringList fields = before.keys();
        for (const QString &f : after.keys())
            if (!fields.contains(f)) fields << f;
        for (const QString &f : fields)
            changes.push_back({f, shown(before.value(f)), shown(after.value(f))});
        return changes;
    }
    // Without a before or after, the entry holds facts about an operation. The other top-level
    // facts come first, then the members of "records" as rows of their own.
    const QJsonObject records = details.value(QStringLiteral("records")).toObject();
    for (auto it = details.begin(); it != details.end(); ++it)
        if (it.key() != QLatin1String("records")) changes.push_back({it.key(), {}, shown(it.value())});
    for (auto it = records.begin(); it != records.end(); ++it)
        changes.push_back({it.key(), {}, shown(it.value())});
    return changes;
}

QString AuditTrailModel::verify()
{
    const AuditCheck check = verifyAuditChain(m_db);
    if (check.whole()) return QStringLiteral("The audit trail is whole: %1 entries.").arg(check.entries);
    return QStringLiteral("The audit trail is broken: %1.").arg(check.problem);
}

int AuditTrailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AuditTrailModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AuditTrailModel::data(const QModelIndex &index, int role) const
{
    // An index outside the list yields no entry and so an empty value for every role.
    const AuditEntry *e = entry(index.row());
    if (!e) return {};
    if (role == Qt::TextAlignmentRole && index.column() == Entry)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case Entry:
        return e->seq;
    case Time:
        return e->at;
    case User:
        return e->user;
    case Operation:
        return e->operation;
    case Table:
        return e->table;
    case Key:
        return e->key;
    }
    return {};
}

QVariant AuditTrailModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Indexed by the Column enum, so the order here must follow it.
    static const char *captions[] = {"Entry", "Time (UTC)", "User", "Operation", "Table", "Key"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
}

bool AuditTrailModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void AuditTrailModel::fetchMore(const QModelIndex &parent)
{
    // The last row's seq is where the next read starts, so an empty list has nothing to continue
    // from.
    if (parent.isValid() || m_atEnd || m_rows.empty()) return;
    std::vector<AuditEntry> more = readAuditEntries(m_db, m_filter, m_rows.back().seq, kPage);
    m_atEnd = more.size() < size_t(kPage);
    // When the number of entries is an exact multiple of the page size, the last read comes back
    // empty. It sets m_atEnd above and must leave here, since an insert of zero rows would
    // announce a range that ends before it starts.
    if (more.empty()) return;
    // The range is inclusive: with 200 rows held and 50 read, rows 200 to 249 are announced. This
    // must come before m_rows grows.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + more.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    endInsertRows();
}

} // namespace kor
