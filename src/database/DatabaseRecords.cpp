// Reading and storing records of the company tables.
#include "database/Database.h"
#include "database/audit/AuditLog.h"

#include <QDataStream>
#include <QIODevice>
#include <QSqlError>

namespace kor {

namespace {

// Names the bind for slot n of the bind list, so slot 0 is ":kb0". Code that builds SQL asks for
// placeholder(binds.size()) and then pushes the value; pushing first would make the name point one
// slot too far.
QString placeholder(int n)
{
    return QStringLiteral(":kb%1").arg(n);
}

// Binds the numbered values by their position in the list and the named ones by their map key. The
// map keys carry no colon, since it is added here; locate strips it from its own names for that
// reason.
void bindAll(QSqlQuery &q, const std::vector<QVariant> &binds, const QVariantMap &named = {})
{
    for (size_t i = 0; i < binds.size(); ++i)
        q.bindValue(placeholder(int(i)), binds[i]);
    for (auto it = named.begin(); it != named.end(); ++it)
        q.bindValue(u':' + it.key(), it.value());
}

QString joined(const QStringList &parts)
{
    return parts.join(QStringLiteral(", "));
}

// The fields of the chosen order: the index's own, then the primary key's
// that it lacks, so that every row has one place and keyset paging is exact.
std::vector<Database::IndexKey> orderKeys(const TableLayout &t, const IndexDef *ix)
{
    // The keys hold pointers into the layout, so the layout must outlive them, and each field an
    // index names must exist in the table, because the pointers are followed without a check.
    std::vector<Database::IndexKey> keys;
    // Without an index there is no order to page by; selectSql and orderFields both take the empty
    // list as "unordered".
    if (!ix) return keys;
    for (const QString &name : ix->fields)
        keys.push_back({t.field(name), ix->caseInsensitive});
    if (const IndexDef *pk = t.primaryIndex(); pk && pk != ix)
        for (const QString &name : pk->fields)
            if (std::none_of(keys.begin(), keys.end(), [&](const Database::IndexKey &k) {
                    // A case-insensitive key does not count as having the primary field, since
                    // "abc" and "ABC" tie under it. An index on Name ignoring case over a primary
                    // key (Name, No) gives three keys: Name ignoring case, Name exactly, No.
                    return !k.caseInsensitive && k.field->name.compare(name, Qt::CaseInsensitive) == 0;
                }))
                keys.push_back({t.field(name), false});
    return keys;
}

// Returns null only for an empty name. A name that is given but unknown throws, so a mistyped
// index never turns silently into some other order.
const IndexDef *chosenIndex(const TableLayout &t, const QString &name)
{
    const IndexDef *ix = t.index(name);
    if (!ix && !name.isEmpty())
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("Index '%1' not found in table '%2'").arg(name, t.name), t.name, name);
    return ix;
}

// Holds a record's lock for the length of one store; refused as RecordLocked.
class StoreLock
{
public:
    // Either ends with the lock granted or throws. After a throw in the constructor the destructor
    // does not run, so a lock that was refused is not released here on behalf of whoever holds it.
    StoreLock(LockManager &locks, LockOwnerId owner, const TableLayout &t, QByteArray key)
        : m_locks(locks), m_owner(owner), m_table(tableNumber(t)), m_key(std::move(key))
    {
        const LockResult lock = m_locks.lockRecord(m_owner, m_table, m_key);
        // A lock that failed rather than met another user's (a folder this
        // user may only read) is no reason to offer a retry.
        if (lock.status == LockStatus::Failed) throw DbError(DbErrorKind::Other, lock.message, t.name);
        if (!lock.granted())
            throw DbError(DbErrorKind::RecordLocked,
                          QStringLiteral("The record of table '%1' is locked by another user.").arg(t.name),
                          t.name);
    }
    ~StoreLock() { m_locks.unlockRecord(m_owner, m_table, m_key); }
    // Not copyable, because a second copy would unlock the same record again while the first still
    // relies on it.
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

private:
    // Held by reference: the lock manager must outlive this object.
    LockManager &m_locks;
    LockOwnerId m_owner;
    int m_table;
    QByteArray m_key;
};

// Builds the error without throwing it, so that beginEdit can release its lock first. update and
// remove throw it when their full condition matches no row.
DbError changedSinceRead(const TableLayout &t)
{
    return DbError(
        DbErrorKind::RecordChanged,
        QStringLiteral("A record of table '%1' has been changed or deleted since it was read.").arg(t.name),
        t.name);
}

} // namespace

// ---------------------------------------------------------------------------
// Values

QVariant Database::keyBind(const FieldDef &f, const QVariant &value) const
{
    // An empty text becomes null, the same form prepareForStore gives it, so that searching for ""
    // finds the empty fields. The test is made on the storage form, which is what gets bound.
    const QVariant stored = m_dialect.toStorage(f, value);
    if (f.type == FieldType::String && stored.toString().isEmpty()) return QVariant();
    return stored;
}

// Works on a copy and leaves the caller's record alone. Each value is brought to the one form its
// field type is stored in, or the call throws, so that comparing two prepared records compares
// like with like.
Record Database::prepareForStore(const Record &record) const
{
    const TableLayout &t = record.table();
    Record r(t);
    for (int i = 0; i < r.fieldCount(); ++i) {
        const FieldDef &f = t.fields[size_t(i)];
        QVariant v = record.at(i);
        if (!v.isNull()) {
            switch (f.type) {
            case FieldType::String: {
                // Text longer than the field is cut, as on every store; an
                // empty text is an empty field.
                QString s = v.toString();
                if (s.size() > f.size) s.truncate(f.size);
                v = s.isEmpty() ? QVariant() : QVariant(s);
                break;
            }
            // The value is read as 64 bits and checked against the field's own range before it is
            // narrowed: 40000 is refused for a SmallInt but accepted for an Integer, and the cast
            // to int below cannot overflow.
            case FieldType::SmallInt:
            case FieldType::Integer:
            case FieldType::AutoInc: {
                bool ok = false;
                const qlonglong n = v.toLongLong(&ok);
                const qlonglong lo =
                    f.type == FieldType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
                const qlonglong hi =
                    f.type == FieldType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
                if (!ok || n < lo || n > hi)
                    throw DbError(DbErrorKind::Other,
                                  QStringLiteral("'%1' is not a valid value for field '%2' of table '%3'.")
                                      .arg(v.toString(), f.name, t.name),
                                  t.name, f.name);
                v = int(n);
                break;
            }
            // An amount is a whole count of ten-thousandths, so 12.50 arrives as 125000. As a
            // double, 125000.0 passes and becomes the integer 125000, while 125000.5 differs from
            // its integer form and is refused.
            case FieldType::Currency: {
                bool ok = false;
                const qlonglong n = v.toLongLong(&ok);
                // A fraction of a ten-thousandth (a damaged value read back) is no amount.
                if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                    ok = ok && double(n) == v.toDouble();
                if (!ok)
                    throw DbError(DbErrorKind::Other,
                                  QStringLiteral("'%1' is not a valid amount for field '%2' of table '%3'.")
                                      .arg(v.toString(), f.name, t.name),
                                  t.name, f.name);
                v = n;
                break;
            }
            case FieldType::Date:
                if (!v.toDate().isValid())
                    throw DbError(DbErrorKind::Other,
                                  QStringLiteral("'%1' is not a valid date for field '%2' of table '%3'.")
                                      .arg(v.toString(), f.name, t.name),
                                  t.name, f.name);
                // A value that also carries a time of day keeps only its date.
                v = v.toDate();
                break;
            default:
                break;
            }
        }
        // Checked after the conversion, so that a required text field holding "" is refused just
        // like one that was never set.
        if (v.isNull() && f.required)
            throw DbError(DbErrorKind::RequiredField,
                          QStringLiteral("Field '%1' of table '%2' must have a value.").arg(f.name, t.name),
                          t.name, f.name);
        r.setAt(i, v);
    }
    return r;
}

// Identifies a record to the lock manager by its primary key values, streamed one after the other.
// A QVariant is streamed with its type, so 5 as int and 5 as a 64-bit number give different bytes:
// lock and unlock must see the key in the same types. Without a primary key the bytes are empty,
// and all records of the table share one lock.
QByteArray Database::keyBytes(const Record &record) const
{
    const TableLayout &t = record.table();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    if (const IndexDef *pk = t.primaryIndex())
        for (const QString &name : pk->fields)
            out << record.value(name);
    return bytes;
}

// By column number: QSqlQuery::record() would build every field's name and
// type again for each row, which costs more than the values themselves.
Record Database::readRecord(const TableLayout &t, const QSqlQuery &row) const
{
    // Relies on the query listing its columns in the order of t.fields, as selectSql does; a
    // different column list would put values into the wrong fields without an error.
    Record r(t);
    for (int i = 0; i < r.fieldCount(); ++i)
        r.setAt(i, m_dialect.fromStorage(t.fields[size_t(i)], row.value(i)));
    return r;
}

// Every stored field equals the record's: the record is exactly as it was read.
QString Database::fullCondition(const TableLayout &t, std::vector<QVariant> &binds,
                                const Record &record) const
{
    // The caller may already have values in binds, and numbering carries on from there: after
    // three SET values in update, the first condition that needs a value uses ":kb3".
    QStringList parts;
    for (const FieldDef &f : t.fields) {
        const QVariant v = record.value(f.name);
        // In SQL "column = NULL" is never true, so an empty field has to be tested with IS NULL
        // and takes no bind.
        if (v.isNull()) {
            parts << m_dialect.column(f) + QStringLiteral(" IS NULL");
            continue;
        }
        parts << m_dialect.column(f) + QStringLiteral(" = ") + placeholder(int(binds.size()));
        binds.push_back(m_dialect.toStorage(f, v));
    }
    return parts.join(QStringLiteral(" AND "));
}

// ---------------------------------------------------------------------------
// Reading

// A comparison of index keys with values, in the index's ascending sense
// where an empty value is below every other. Without empty values in play a
// row value compares all keys at once (and the engine seeks in the index);
// otherwise the comparison is spelled out key by key.
QString Database::keyComparison(const TableLayout &t, const std::vector<IndexKey> &keys,
                                const std::vector<QVariant> &values, KeyCompare compare,
                                std::vector<QVariant> &binds) const
{
    // Fewer values than keys compare a leading part only. With keys (A, B, C) and values (1, 2),
    // Equal takes all records with A = 1 and B = 2, and LessOrEqual includes them whatever C
    // holds.
    const size_t n = std::min(keys.size(), values.size());
    // Each call adds a bind, so it must be called once for each place the value appears in the
    // SQL. The placeholder is made before the push, while the list size is still the new value's
    // slot.
    auto param = [&](size_t i) {
        const QString p =
            m_dialect.keyParam(*keys[i].field, keys[i].caseInsensitive, placeholder(int(binds.size())));
        binds.push_back(keyBind(*keys[i].field, values[i]));
        return p;
    };
    auto key = [&](size_t i) { return m_dialect.keyExpr(*keys[i].field, keys[i].caseInsensitive); };
    auto isNull = [&](size_t i) { return keyBind(*keys[i].field, values[i]).isNull(); };
    auto column = [&](size_t i) { return m_dialect.column(*keys[i].field); };

    if (plainComparable(t, keys, values)) {
        // Indexed by the value of KeyCompare, so the enum must keep the order Greater,
        // GreaterOrEqual, Less, LessOrEqual, Equal.
        static const char *ops[] = {" > ", " >= ", " < ", " <= ", " = "};
        QStringList lhs, rhs;
        for (size_t i = 0; i < n; ++i) {
            lhs << key(i);
            rhs << param(i);
        }
        return u'(' + lhs.join(u',') + u')' + QString::fromLatin1(ops[int(compare)]) + u'(' + rhs.join(u',') +
               u')';
    }
    auto equal = [&](size_t i) -> QString {
        if (isNull(i)) return column(i) + QStringLiteral(" IS NULL");
        return key(i) + QStringLiteral(" = ") + param(i);
    };
    // Empty sorts lowest, so everything that is not empty lies above it. A plain "> NULL" would
    // match nothing.
    auto above = [&](size_t i) -> QString {
        if (isNull(i)) return column(i) + QStringLiteral(" IS NOT NULL");
        return key(i) + QStringLiteral(" > ") + param(i);
    };
    // Nothing lies below empty, hence the condition that is never true. For other values a "<"
    // skips rows whose column is NULL, though they sort lower, so they are added unless the column
    // can never be NULL. The brackets keep that OR from escaping the ANDs around it.
    auto below = [&](size_t i) -> QString {
        if (isNull(i)) return QStringLiteral("1 = 0");
        const QString less = key(i) + QStringLiteral(" < ") + param(i);
        if (m_dialect.neverNull(t, *keys[i].field)) return less;
        return u'(' + less + QStringLiteral(" OR ") + column(i) + QStringLiteral(" IS NULL)");
    };
    auto allEqual = [&]() -> QString {
        QStringList parts;
        for (size_t i = 0; i < n; ++i)
            parts << equal(i);
        return parts.join(QStringLiteral(" AND "));
    };
    if (compare == KeyCompare::Equal) return u'(' + allEqual() + u')';
    const bool greater = compare == KeyCompare::Greater || compare == KeyCompare::GreaterOrEqual;
    QStringList alternatives;
    // One alternative for each key: all earlier keys equal and this one beyond its value. For
    // Greater than (5, 7) this gives (a > 5) OR (a = 5 AND b > 7); for (5, empty) the second part
    // becomes a = 5 AND b IS NOT NULL.
    for (size_t i = 0; i < n; ++i) {
        QStringList parts;
        for (size_t j = 0; j < i; ++j)
            parts << equal(j);
        parts << (greater ? above(i) : below(i));
        alternatives << u'(' + parts.join(QStringLiteral(" AND ")) + u')';
    }
    // The alternatives so far leave out the position itself, so the "or equal" forms add it as one
    // more.
    if (compare == KeyCompare::GreaterOrEqual || compare == KeyCompare::LessOrEqual)
        alternatives << u'(' + allEqual() + u')';
    return u'(' + alternatives.join(QStringLiteral(" OR ")) + u')';
}

// A row value comparison turns unknown once a NULL decides it, and the row is then lost. It is
// therefore used only if no given value is empty and no compared column can hold NULL; one
// exception among the compared keys is enough to say no.
bool Database::plainComparable(const TableLayout &t, const std::vector<IndexKey> &keys,
                               const std::vector<QVariant> &values) const
{
    const size_t n = std::min(keys.size(), values.size());
    for (size_t i = 0; i < n; ++i)
        if (keyBind(*keys[i].field, values[i]).isNull() || !m_dialect.neverNull(t, *keys[i].field))
            return false;
    return true;
}

// The records after (greater) or before a position in index order, as
// conditions that each select one range of the index: an equal prefix and
// one bound on the next key. Empty values sort first, so "before" a value
// also means "empty" there. Together they cover exactly what
// keyComparison's single condition covers, but an engine can seek each one
// instead of reading the index from its start.
QStringList Database::seekAlternatives(const TableLayout &t, const std::vector<IndexKey> &keys,
                                       const std::vector<QVariant> &values, bool greater,
                                       std::vector<QVariant> &binds) const
{
    const size_t n = std::min(keys.size(), values.size());
    auto isNull = [&](size_t i) { return keyBind(*keys[i].field, values[i]).isNull(); };
    auto column = [&](size_t i) { return m_dialect.column(*keys[i].field); };
    auto compared = [&](size_t i, const char *op) -> QString {
        const QString p =
            m_dialect.keyParam(*keys[i].field, keys[i].caseInsensitive, placeholder(int(binds.size())));
        binds.push_back(keyBind(*keys[i].field, values[i]));
        return m_dialect.keyExpr(*keys[i].field, keys[i].caseInsensitive) + QLatin1String(op) + p;
    };
    QStringList alternatives;
    // Runs from the last key to the first, so the ranges nearest the position come first. No row
    // fits two of them, because each differs from the others in which key leaves the equal prefix
    // or in whether that key is empty; joining them with UNION ALL thus repeats nothing.
    for (size_t i = n; i-- > 0;) {
        // An empty string here stands for the ordinary comparison, built further down where its
        // bind is added. Going down from (5, 7) with both columns nullable gives four ranges: a =
        // 5 AND b < 7; a = 5 AND b IS NULL; a < 5; a IS NULL. Going down from an empty key adds no
        // range for that key.
        QStringList bounds;
        if (greater)
            bounds << (isNull(i) ? column(i) + QStringLiteral(" IS NOT NULL") : QString());
        else if (!isNull(i) && !m_dialect.neverNull(t, *keys[i].field))
            bounds << QString() << column(i) + QStringLiteral(" IS NULL");
        else if (!isNull(i))
            bounds << QString();
        for (const QString &bound : bounds) {
            QStringList parts;
            for (size_t j = 0; j < i; ++j)
                parts << (isNull(j) ? column(j) + QStringLiteral(" IS NULL") : compared(j, " = "));
            parts << (bound.isEmpty() ? compared(i, greater ? " > " : " < ") : bound);
            alternatives << parts.join(QStringLiteral(" AND "));
        }
    }
    return alternatives;
}

QString Database::selectSql(const Selection &s, const TableLayout &t, std::vector<QVariant> &binds,
                            QVariantMap &named) const
{
    // Columns are listed in the order of the layout, which readRecord depends on when it fetches
    // them by number.
    QStringList columns;
    for (const FieldDef &f : t.fields)
        columns << m_dialect.column(f);

    const IndexDef *ix = chosenIndex(t, s.index);
    const std::vector<IndexKey> keys = orderKeys(t, ix);
    // Reversing a descending index reads it upwards, so the two flags cancel out. Range ends and
    // position are still given in the ascending sense; only the sort terms and the direction of
    // "after" follow this flag.
    const bool descending = ix && (ix->descending != s.reverse);

    // Ranges and positions are compared on index keys; without an index there are none, and
    // dropping the condition silently would return far too many records.
    if (!ix && (!s.rangeFrom.empty() || !s.rangeTo.empty() || s.after))
        throw DbError(DbErrorKind::Other, QStringLiteral("Table '%1' has no index to range over").arg(t.name),
                      t.name);
    // Range and filter; built again for each part of a paged read, each time
    // with its own placeholders.
    auto baseConditions = [&]() -> QStringList {
        QStringList where;
        // Equal ends become one equality instead of a pair of bounds. The ends may name just the
        // leading keys, and then select everything under that prefix.
        if (!s.rangeFrom.empty() && s.rangeFrom == s.rangeTo) {
            where << keyComparison(t, keys, s.rangeFrom, KeyCompare::Equal, binds);
        } else {
            if (!s.rangeFrom.empty())
                where << keyComparison(t, keys, s.rangeFrom, KeyCompare::GreaterOrEqual, binds);
            if (!s.rangeTo.empty())
                where << keyComparison(t, keys, s.rangeTo, KeyCompare::LessOrEqual, binds);
        }
        // Bracketed so that an OR inside the filter cannot undo the range and position conditions
        // joined to it with AND.
        if (!s.filter.isEmpty()) where << u'(' + s.filter + u')';
        return where;
    };
    // Set once although the filter may appear in several pieces: the filter's text, and so its
    // parameter names, is the same in each of them.
    if (!s.filter.isEmpty()) named = s.filterParams;

    QStringList order;
    for (const IndexKey &k : keys)
        order << m_dialect.orderTerm(*k.field, k.caseInsensitive, descending);
    // With no index to order by, SQLite rows come in rowid order, so that repeated reads agree on
    // which record is first.
    if (order.isEmpty() && m_dialect.isSqlite()) order << QStringLiteral("rowid");
    const QString orderBy = order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + joined(order);
    // A negative limit means no limit, and an offset of zero or less means none. SQLite does not
    // accept OFFSET without LIMIT, so "LIMIT -1", which it reads as unlimited, stands in front.
    auto limitClause = [&](int limit, int offset) -> QString {
        if (offset <= 0) return limit >= 0 ? QStringLiteral(" LIMIT %1").arg(limit) : QString();
        if (limit < 0)
            return m_dialect.isSqlite() ? QStringLiteral(" LIMIT -1 OFFSET %1").arg(offset)
                                        : QStringLiteral(" OFFSET %1").arg(offset);
        return QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
    };
    const QString limit = limitClause(s.limit, s.offset);
    auto whereClause = [](const QStringList &where) -> QString {
        return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    };

    // The position is the value of each order key in the last record seen, including the primary
    // key fields added by orderKeys. With the index fields alone, records that tie on them would
    // be skipped at a page boundary.
    std::vector<QVariant> position;
    if (s.after)
        for (const IndexKey &k : keys)
            position.push_back(s.after->value(k.field->name));
    if (s.after && s.limit >= 0 && !plainComparable(t, keys, position)) {
        // A page after a position whose keys may be empty: one condition
        // would need ORs the engines cannot seek with, so each page would
        // read the index from its start. Each range is read on its own
        // instead, a page at most from each, and the pieces put in order.
        QStringList pieces;
        int n = 0;
        for (const QString &alternative : seekAlternatives(t, keys, position, !descending, binds)) {
            QStringList where = baseConditions();
            where << alternative;
            // Each piece is wrapped in its own subselect because SQLite allows no ORDER BY or
            // LIMIT directly on a member of a UNION ALL. A piece must supply the skipped rows as
            // well, since all of them may come from it: limit 50 with offset 10 reads up to 60
            // from each, and the outer query then skips 10 and returns 50.
            pieces << QStringLiteral("SELECT * FROM (SELECT %1 FROM %2%3%4%5) AS kor_piece%6")
                          .arg(joined(columns), m_dialect.table(t), whereClause(where), orderBy,
                               limitClause(s.limit + std::max(s.offset, 0), 0))
                          .arg(n++);
        }
        // Happens only when reading downwards from a position whose keys are all empty; upwards,
        // each key yields a range.
        if (pieces.isEmpty()) // nothing can follow the position
            return QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(joined(columns), m_dialect.table(t));
        return QStringLiteral("SELECT %1 FROM (%2) AS kor_page%3%4")
            .arg(joined(columns), pieces.join(QStringLiteral(" UNION ALL ")), orderBy, limit);
    }

    QStringList where = baseConditions();
    if (s.after) {
        // Under an equal range the leading keys are the range's own: left
        // out of the position, so that SQLite seeks to it instead of reading
        // the whole range from its start for every page.
        const size_t equal =
            !s.rangeFrom.empty() && s.rangeFrom == s.rangeTo && s.rangeFrom.size() < keys.size()
                ? s.rangeFrom.size()
                : 0;
        // At least one key is left, since the range has to be shorter than the key list for
        // anything to be cut. With the range A = 1 and the position (1, 7), the condition is A = 1
        // AND B > 7.
        const std::vector<IndexKey> rest(keys.begin() + qsizetype(equal), keys.end());
        const std::vector<QVariant> from(position.begin() + qsizetype(equal), position.end());
        where << keyComparison(t, rest, from, descending ? KeyCompare::Less : KeyCompare::Greater, binds);
    }
    return QStringLiteral("SELECT %1 FROM %2").arg(joined(columns), m_dialect.table(t)) + whereClause(where) +
           orderBy + limit;
}

QStringList Database::orderFields(const Selection &selection)
{
    const TableLayout &t = layout(selection.table);
    QStringList fields;
    for (const IndexKey &k : orderKeys(t, chosenIndex(t, selection.index)))
        fields << k.field->name;
    return fields;
}

// Reads the whole result into memory and finishes the query before returning, so no statement
// stays open while the caller works on the records.
std::vector<Record> Database::select(const Selection &selection)
{
    const TableLayout &t = layout(selection.table);
    std::vector<QVariant> binds;
    QVariantMap named;
    const QString sql = selectSql(selection, t, binds, named);
    QSqlQuery q = prepare(sql, t.name);
    bindAll(q, binds, named);
    exec(q, t.name);
    std::vector<Record> rows;
    while (q.next())
        rows.push_back(readRecord(t, q));
    q.finish();
    return rows;
}

// Reads page by page, each page starting after the last record of the one before. A row callback
// that returns false stops the run. Because a page is complete before its first callback, no query
// of this loop is open while callbacks run. The selection is taken by value, since its limit,
// offset and position change on the way.
void Database::forEach(Selection selection, const std::function<bool(const Record &)> &row, int pageSize)
{
    const TableLayout &t = layout(selection.table);
    // With no index there is no position to continue from, so everything is read in one go.
    if (!chosenIndex(t, selection.index)) {
        for (const Record &r : select(selection))
            if (!row(r)) return;
        return;
    }
    int remaining = selection.limit;
    for (;;) {
        // A negative limit stays negative and means unlimited. A limit of 120 with pages of 50
        // reads 50, 50 and 20; the count is then 0 and the next round returns before querying.
        selection.limit = remaining < 0 ? pageSize : std::min(pageSize, remaining);
        if (selection.limit == 0) return;
        const std::vector<Record> page = select(selection);
        selection.offset = 0; // skipped once, before the first page
        for (const Record &r : page)
            if (!row(r)) return;
        // A short page is the last one. This also catches an empty page, so page.back() below has
        // a record to return. 100 records in pages of 50 take a third, empty query to find the
        // end.
        if (int(page.size()) < selection.limit) return;
        if (remaining > 0) remaining -= int(page.size());
        selection.after = page.back();
    }
}

// Replaces the limit the caller may have set; an offset or position in the selection still counts.
std::optional<Record> Database::first(Selection selection)
{
    selection.limit = 1;
    std::vector<Record> rows = select(selection);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

std::optional<Record> Database::findByKey(QStringView table, const std::vector<QVariant> &key)
{
    const TableLayout &t = layout(table);
    const IndexDef *pk = t.primaryIndex();
    // Without a primary index the key is ignored and the table's first record is returned.
    if (!pk) return first(Selection{.table = t.name});
    if (key.size() != pk->fields.size())
        throw DbError(
            DbErrorKind::Other,
            QStringLiteral("The key of table '%1' has %2 fields").arg(t.name).arg(pk->fields.size()), t.name);
    // Names no index, so it needs the layout to give the primary index for an empty name: the
    // values are compared with that index's fields in order. Equal ends make it a search for one
    // key.
    return first(Selection{.table = t.name, .rangeFrom = key, .rangeTo = key});
}

// Turns the fields and values into a filter and returns the first match in the order of the given
// index. A field without a matching value is searched as empty, and an empty field list matches
// any record.
std::optional<Record> Database::locate(QStringView table, const QStringList &fields,
                                       const std::vector<QVariant> &values, Match match, const QString &index)
{
    const TableLayout &t = layout(table);
    QStringList parts;
    QVariantMap params;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef *f = t.field(fields[i]);
        if (!f)
            throw DbError(DbErrorKind::Other,
                          QStringLiteral("Field '%1' not found in table '%2'").arg(fields[i], t.name), t.name,
                          fields[i]);
        // The ":lf" prefix keeps these names apart from the ":kb" placeholders that selectSql may
        // add to the same statement.
        const QString p = QStringLiteral(":lf%1").arg(i);
        const bool ci = match == Match::IgnoreCase;
        const QVariant value = keyBind(*f, size_t(i) < values.size() ? values[size_t(i)] : QVariant());
        if (value.isNull()) {
            parts << m_dialect.column(*f) + QStringLiteral(" IS NULL"); // empty matches empty
            continue;
        }
        parts << m_dialect.keyExpr(*f, ci) + QStringLiteral(" = ") + m_dialect.keyParam(*f, ci, p);
        params.insert(p.mid(1), value);
    }
    return first(Selection{.table = t.name,
                           .index = index,
                           .filter = parts.join(QStringLiteral(" AND ")),
                           .filterParams = params});
}

// A null result means either that no record matched or that the field found is empty; a caller who
// must tell these apart needs locate.
QVariant Database::lookup(QStringView table, const QStringList &keyFields,
                          const std::vector<QVariant> &keyValues, QStringView resultField)
{
    const std::optional<Record> r = locate(table, keyFields, keyValues);
    return r ? r->value(resultField) : QVariant();
}

// ---------------------------------------------------------------------------
// Storing

qint64 Database::nextSequenceValue(const TableLayout &t, const FieldDef &f)
{
    // Autoinc fields that are not the rowid keep their last value in SQLite's
    // own sequence table, so numbers are never handed out twice, even after
    // the records holding them were deleted.
    const QString name = t.name + u'.' + f.name;
    QSqlQuery q = prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = :n"), t.name);
    q.bindValue(QStringLiteral(":n"), name);
    exec(q, t.name);
    const bool known = q.next();
    // The higher of counter and table wins: a counter at 7 with a highest stored value of 12 gives
    // 13. With neither, numbering starts at 1.
    qint64 next = known ? q.value(0).toLongLong() + 1 : 1;
    q.finish();
    // Records written by other tools may already hold higher numbers.
    QSqlQuery mx = prepare(
        QStringLiteral("SELECT max(%1) FROM %2").arg(m_dialect.column(f), m_dialect.table(t)), t.name);
    exec(mx, t.name);
    // max() over an empty table still returns one row, holding NULL, so the value has to be tested
    // as well as the row.
    if (mx.next() && !mx.value(0).isNull()) next = std::max(next, mx.value(0).toLongLong() + 1);
    mx.finish();
    // sqlite_sequence has no unique key on name, so a second INSERT would add another row instead
    // of replacing the first; the earlier read decides which statement fits.
    QSqlQuery w = prepare(known ? QStringLiteral("UPDATE sqlite_sequence SET seq = :s WHERE name = :n")
                                : QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (:n, :s)"),
                          t.name);
    w.bindValue(QStringLiteral(":n"), name);
    w.bindValue(QStringLiteral(":s"), next);
    exec(w, t.name);
    return next;
}

// Returns the record as stored, with texts cut to size and the assigned number filled in; callers
// should go on with that copy, not the one they passed.
Record Database::insert(const Record &record, LockOwnerId owner)
{
    const TableLayout &t = record.table();
    // Done before any lock is taken, so a bad value fails without touching other users.
    Record r = prepareForStore(record);
    if (!owner) owner = m_sessionOwner;
    const int tn = tableNumber(t);
    const LockResult lock = m_locks->lockTableForStore(owner, tn);
    if (lock.status == LockStatus::Refused) throw tableLockedError(t.name);
    if (!lock.granted()) throw DbError(DbErrorKind::Other, lock.message, t.name);
    // Created only once the lock is granted, and before the transaction: locals are destroyed in
    // reverse order, so the transaction has ended by the time others may store.
    const LockGuard unlock = unlockStoreOnExit(owner, tn);

    Transaction tx(*this);
    const FieldDef *autoInc = t.autoIncField();
    bool engineAssigns = false;
    // A number already present is kept. An empty one is drawn here only on SQLite when the field
    // is not the rowid; otherwise the engine assigns it during the INSERT.
    if (autoInc && r.isNull(autoInc->name)) {
        if (m_dialect.isSqlite() && !m_dialect.isRowIdKey(t, *autoInc))
            r.setValue(autoInc->name, int(nextSequenceValue(t, *autoInc)));
        else
            engineAssigns = true;
    }
    QStringList columns, values;
    std::vector<QVariant> binds;
    for (const FieldDef &f : t.fields) {
        // Leaving the column out is what makes the engine assign the number. The test is by
        // address, so autoIncField must point into t.fields.
        if (engineAssigns && &f == autoInc) continue;
        columns << m_dialect.column(f);
        values << placeholder(int(binds.size()));
        binds.push_back(m_dialect.toStorage(f, r.value(f.name)));
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(m_dialect.table(t), joined(columns), joined(values));
    const bool returning = engineAssigns && !m_dialect.isSqlite();
    if (returning) sql += QStringLiteral(" RETURNING ") + m_dialect.column(*autoInc);
    QSqlQuery q = prepare(sql, t.name);
    bindAll(q, binds);
    exec(q, t.name);
    // With RETURNING, the query must first step to its single row before the number can be read.
    // It is set before the audit entry is written, so the log shows the final record.
    if (engineAssigns)
        r.setValue(autoInc->name, returning ? (q.next(), q.value(0).toInt()) : q.lastInsertId().toInt());
    q.finish();
    m_audit->recordInserted(r);
    tx.commit();
    return r;
}

// Writes all fields of changed to the row that still holds exactly the values of original. If
// another user has altered even one field since it was read, no row matches and nothing is
// overwritten.
void Database::update(const Record &original, const Record &changed, LockOwnerId owner)
{
    const TableLayout &t = original.table();
    // Layouts are compared by address, so both records must come from the same layout object, not
    // merely from tables with the same name.
    if (&changed.table() != &t)
        throw DbError(DbErrorKind::Other, QStringLiteral("A record of another table cannot be stored here"),
                      t.name);
    const Record r = prepareForStore(changed);
    if (!owner) owner = m_sessionOwner;
    // Locks the key of original, because the stored row still has it even when changed carries a
    // new one. Declared before the transaction, so it is released after that has ended.
    const StoreLock lock(*m_locks, owner, t, keyBytes(original));

    QStringList sets;
    std::vector<QVariant> binds;
    for (const FieldDef &f : t.fields) {
        sets << m_dialect.column(f) + QStringLiteral(" = ") + placeholder(int(binds.size()));
        binds.push_back(m_dialect.toStorage(f, r.value(f.name)));
    }
    // Built after the SET list and into the same binds, so its placeholders continue the
    // numbering.
    const QString where = fullCondition(t, binds, original);
    Transaction tx(*this);
    QSqlQuery q = prepare(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_dialect.table(t), joined(sets), where), t.name);
    bindAll(q, binds);
    exec(q, t.name);
    if (q.numRowsAffected() < 1) throw changedSinceRead(t);
    // Recorded before the commit, so the audit call runs while the change is still pending.
    m_audit->recordUpdated(prepareForStore(original), r);
    tx.commit();
}

void Database::remove(const Record &record, LockOwnerId owner)
{
    const TableLayout &t = record.table();
    if (!owner) owner = m_sessionOwner;
    const StoreLock lock(*m_locks, owner, t, keyBytes(record));

    std::vector<QVariant> binds;
    // The stored form serves both the condition and the audit entry: a text of "" is searched as
    // an empty field.
    const Record stored = prepareForStore(record);
    const QString where = fullCondition(t, binds, stored);
    Transaction tx(*this);
    QSqlQuery q = prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_dialect.table(t), where), t.name);
    bindAll(q, binds);
    exec(q, t.name);
    if (q.numRowsAffected() < 1) throw changedSinceRead(t);
    m_audit->recordRemoved(stored);
    tx.commit();
}

// ---------------------------------------------------------------------------
// Editing and locks

Record Database::beginEdit(const Record &shown, LockOwnerId owner)
{
    const TableLayout &t = shown.table();
    const int tn = tableNumber(t);
    const QByteArray key = keyBytes(shown);
    const LockResult lock = m_locks->lockRecord(owner, tn, key);
    if (!lock.granted())
        throw DbError(lock.status == LockStatus::Refused ? DbErrorKind::RecordLocked : DbErrorKind::Other,
                      lock.status == LockStatus::Refused
                          ? QStringLiteral("The record of table '%1' is locked by another user.").arg(t.name)
                          : lock.message,
                      t.name);
    std::optional<Record> current;
    try {
        if (const IndexDef *pk = t.primaryIndex()) {
            std::vector<QVariant> keyValues;
            for (const QString &name : pk->fields)
                keyValues.push_back(shown.value(name));
            current = findByKey(t.name, keyValues);
        } else {
            // Without a primary key the table's first record is taken to be the one shown.
            current = first(Selection{.table = t.name});
        }
    } catch (...) {
        // A failed read must not leave the record locked, since the caller gets no record to end
        // the edit with.
        m_locks->unlockRecord(owner, tn, key);
        throw;
    }
    // The shown record is brought to its stored form first, so that "" against an empty field, or
    // a text longer than its field, does not look like another user's change.
    if (!current || !current->sameValues(prepareForStore(shown))) {
        m_locks->unlockRecord(owner, tn, key);
        throw changedSinceRead(t);
    }
    return *current;
}

// The lock is found again from the record's key values, so pass the record as it was given to
// beginEdit; one with an edited key would name a different lock.
void Database::endEdit(const Record &record, LockOwnerId owner)
{
    m_locks->unlockRecord(owner, tableNumber(record.table()), keyBytes(record));
}

void Database::lockTable(QStringView table, LockOwnerId owner, RetryPolicy retry)
{
    const TableLayout &t = layout(table);
    const LockResult r = m_locks->lockTable(owner, tableNumber(t), retry);
    if (r.status == LockStatus::Refused) throw tableLockedError(t.name);
    if (!r.granted()) throw DbError(DbErrorKind::Other, r.message, t.name);
}

Database::LockGuard Database::unlockTableOnExit(QStringView table, LockOwnerId owner)
{
    // The name is copied into a string, since the view's text may be gone when the guard runs.
    return LockGuard([this, name = table.toString(), owner] { unlockTable(name, owner); });
}

Database::LockGuard Database::endEditOnExit(const Record &record, LockOwnerId owner)
{
    // Keeps a reference: the record must outlive the guard, and its key fields must still hold the
    // locked values when the guard runs.
    return LockGuard([this, &record, owner] { endEdit(record, owner); });
}

Database::LockGuard Database::releaseOwnerOnExit(LockOwnerId owner)
{
    // Holds the bare lock manager pointer, so the guard must be gone before the database is.
    return LockGuard([locks = m_locks.get(), owner] { locks->releaseOwner(owner); });
}

Database::LockGuard Database::unlockStoreOnExit(LockOwnerId owner, int table)
{
    return LockGuard([locks = m_locks.get(), owner, table] { locks->unlockTableForStore(owner, table); });
}

void Database::unlockTable(QStringView table, LockOwnerId owner)
{
    m_locks->unlockTable(owner, tableNumber(layout(table)));
}

// Draws from the control record, the table's first: returns its values as they were and stores the
// advanced ones. If it holds 41 and advance adds one, the caller gets 41 and the table then holds
// 42. init fills a new record when the table is empty.
Record Database::allocate(QStringView table, const std::function<void(Record &)> &init,
                          const std::function<void(Record &)> &advance, RetryPolicy retry)
{
    const TableLayout &t = layout(table);
    // Inside an open transaction the drawing would commit only with it, after
    // the control record's lock is gone: two users could draw the same values.
    if (m_transactionDepth > 0)
        throw DbError(
            DbErrorKind::Other,
            QStringLiteral("Numbers from table '%1' must be drawn outside a transaction.").arg(t.name),
            t.name);
    const int tn = tableNumber(t);
    // A fresh owner for each call, so that releasing by owner at the end touches only the locks of
    // this drawing. The guard comes before the transaction and so runs after it, when the new
    // values are already committed.
    const LockOwnerId owner = m_locks->newOwner();
    const LockGuard release = releaseOwnerOnExit(owner);
    const LockResult open = m_locks->openTable(owner, tn, LockMode::Exclusive, retry);
    if (!open.granted())
        throw DbError(DbErrorKind::TableLocked,
                      open.status == LockStatus::Refused
                          ? QStringLiteral("Table '%1' is in use by another user; try again.").arg(t.name)
                          : open.message,
                      t.name);
    Transaction tx(*this);
    std::optional<Record> current = first(Selection{.table = t.name});
    if (!current) {
        Record fresh(t);
        init(fresh);
        current = insert(fresh, owner);
    }
    // advance works on a copy, because update needs the unchanged record for its condition and the
    // caller receives it as the result.
    Record next = *current;
    advance(next);
    update(*current, next, owner);
    tx.commit();
    return *current;
}

} // namespace kor
