/*
 * Proves the trail whole and reads it back under filters. The check gathers the key and the kept
 * heads, walks the entries oldest first, then looks for entries missing at the end and lastly
 * compares the stored rows with their recorded states, stopping at the first problem. Listing runs
 * the other way: a stream asks for one page after another, newest first, each older than the last
 * entry it has. The key text of a JV header is built here, taken apart again to find JVIDs and
 * matched by the filter, so these must change together.
 */
#include "database/audit/AuditChain.h"

#include "database/Database.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlRecord>
#include <map>
#include <set>

namespace kor {

namespace {

const QString kColumns = AuditLog::columns().join(QStringLiteral(", "));

// Reads by position: the order of AuditLog::columns() and the order of the fields in AuditEntry
// must agree.
AuditEntry entryOf(const QSqlRecord &r)
{
    return AuditEntry{r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toString(),
                      r.value(3).toString(),   r.value(4).toString(), r.value(5).toString(),
                      r.value(6).toString(),   r.value(7).toString(), r.value(8).toString()};
}

} // namespace

namespace {

// Both ends are included: 13 and 13 give "entry 13 is missing", 13 and 15 give "entries 13 to 15
// are missing".
QString entryRange(qint64 from, qint64 to)
{
    return from == to ? QStringLiteral("entry %1 is missing").arg(from)
                      : QStringLiteral("entries %1 to %2 are missing").arg(from).arg(to);
}

// The heads the trail must hold, by entry: what was kept beside the company,
// and what the owner kept. False (with the problem) when they cannot be read.
struct Wanted
{
    // Goes into the message, and also tells the company's own heads from the owner's when
    // anchoredAt is counted.
    QString whose;
    AuditHead head;
};

bool booksHoldRecords(Database &db)
{
    for (const TableLayout &t : companyTables())
        if (db.recordCount(t.name) > 0) return true;
    return false;
}

} // namespace

// When a problem is found, the counts and the head in the result cover just the entries that
// passed before it.
AuditCheck verifyAuditChain(Database &db, const std::optional<AuditHead> &owners)
{
    AuditCheck check;
    // Keeps the first report; later ones are ignored.
    const auto broken = [&](qint64 at, const QString &problem) {
        if (check.brokenAt) return;
        check.brokenAt = at;
        check.problem = problem;
    };
    AuditKeeper &keeper = db.audit().keeper();
    std::optional<AuditKey> key;
    // A key that is kept but unreadable breaks the trail at entry 1, as sealed hashes cannot be
    // recomputed without it.
    try {
        key = keeper.key();
    } catch (const DbError &e) {
        broken(1, e.message());
        return check;
    }
    const QString besides = QStringLiteral("the anchor kept beside the company");
    // Several heads may name the same entry, for example one kept by the company and one by the
    // owner, and each of them has to match.
    std::multimap<qint64, Wanted> wanted;
    for (const AuditHead &h : keeper.keptHeads()) {
        // keptHeads gives -1 for a line it could not parse.
        if (h.seq < 0) {
            broken(1, besides + QStringLiteral(" holds a line that is not an entry's number and hash"));
            return check;
        }
        wanted.emplace(h.seq, Wanted{besides, h});
    }
    // createKey keeps a key and a head together, so one found without the other is taken as a
    // loss.
    if (!key && !wanted.empty()) {
        broken(1, QStringLiteral("the trail's key kept beside the company is missing"));
        return check;
    }
    if (key && wanted.empty()) {
        broken(1, besides + QStringLiteral(" is missing"));
        return check;
    }
    // Added after the two tests above, so the owner's head neither stands in for a missing anchor
    // nor calls for a key.
    if (owners) wanted.emplace(owners->seq, Wanted{QStringLiteral("the anchor you kept"), *owners});
    const auto holdAgainstWanted = [&](qint64 seq, const QString &hash) {
        const auto [from, to] = wanted.equal_range(seq);
        for (auto it = from; it != to; ++it) {
            if (it->second.head.hash != hash) {
                broken(seq, QStringLiteral("entry %1 is not the one %2 names: the trail was rewritten "
                                           "from there on, or from an entry before it")
                                .arg(seq)
                                .arg(it->second.whose));
                return false;
            }
            if (it->second.whose == besides) check.anchoredAt = std::max(check.anchoredAt, seq);
        }
        return true;
    };
    // Entry 0 has no row, so a head kept for an empty trail is compared with the fixed start here,
    // ahead of the walk.
    if (!holdAgainstWanted(0, AuditHead::start().hash)) return check;

    // Left unset for entry 1, just as AuditLog::append leaves it when the trail is empty;
    // start()'s zeros do not enter the hash.
    QString previous;
    qint64 expected = 1;
    db.forEachRow(
        QStringLiteral("SELECT %1 FROM AuditLog ORDER BY Seq").arg(kColumns), {}, [&](const QSqlRecord &row) {
            const AuditEntry e = entryOf(row);
            // Numbers must run from 1 without a gap. If row 7 comes when 5 is expected, the trail
            // is broken at 5 and the message says that entry 7 follows entry 4.
            if (e.seq != expected) {
                broken(expected, e.seq > expected
                                     ? QStringLiteral("entry %1 is missing: entry %2 follows entry %3")
                                           .arg(expected)
                                           .arg(e.seq)
                                           .arg(expected - 1)
                                     : QStringLiteral("entry %1 is out of order").arg(e.seq));
                return false;
            }
            if (auditHash(e, previous, key ? &*key : nullptr) != e.hash) {
                broken(e.seq, QStringLiteral("entry %1 does not match its hash: it was changed, "
                                             "or an entry before it was")
                                  .arg(e.seq));
                return false;
            }
            if (!holdAgainstWanted(e.seq, e.hash)) return false;
            // Moves on once number, hash and heads have all matched, so check.head is the last
            // entry that held.
            previous = e.hash;
            check.head = AuditHead{e.seq, e.hash};
            ++expected;
            ++check.entries;
            return true;
        });
    if (!check.whole()) return check;
    // With no gaps from 1, the count of entries is also the newest entry's number.
    const qint64 last = check.entries;
    // Entries the company or its owner saw that the trail no longer holds:
    // the newest ones deleted, all of them, or the table dropped.
    if (!wanted.empty() && wanted.rbegin()->first > last) {
        const auto &[seq, w] = *wanted.rbegin();
        broken(last + 1,
               entryRange(last + 1, seq) + QStringLiteral(": %1 names entry %2").arg(w.whose).arg(seq));
        return check;
    }
    // A key that seals from 13 was made when entry 12 existed, so a trail ending at 10 lacks 11
    // and 12. One ending at 12 passes: the key may be made before the first entry it seals.
    if (key && key->from > last + 1) {
        broken(last + 1, entryRange(last + 1, key->from - 1) +
                             QStringLiteral(": the trail's key was made after entry %1").arg(key->from - 1));
        return check;
    }
    if (last == 0 && booksHoldRecords(db)) {
        broken(1, QStringLiteral("the books hold records, but the audit trail has no entries"));
        return check;
    }
    // The rows as they stand against the states the trail's entries left.
    std::map<QString, qint64> lastEntry;
    // A second pass, made after the chain has held because the comparison rests on these entries.
    // They come in ascending order, so overwriting leaves each table with the newest entry that
    // names it.
    db.forEachRow(QStringLiteral("SELECT Seq, TableName, Details FROM AuditLog ORDER BY Seq"), {},
                  [&](const QSqlRecord &row) {
                      const qint64 seq = row.value(0).toLongLong();
                      if (const QString table = row.value(1).toString(); !table.isEmpty())
                          lastEntry[table] = seq;
                      // An entry for a whole operation names its tables under "records". Details
                      // without that object give an empty one, and the loop adds nothing.
                      const QJsonObject records = QJsonDocument::fromJson(row.value(2).toString().toUtf8())
                                                      .object()
                                                      .value(QStringLiteral("records"))
                                                      .toObject();
                      for (auto it = records.begin(); it != records.end(); ++it)
                          lastEntry[it.key()] = seq;
                      return true;
                  });
    if (const auto rows = verifyRowStates(db, key ? &*key : nullptr, lastEntry))
        broken(rows->seq, rows->text);
    return check;
}

QString auditJVKey(int jvId, int jvNumber, int period, int year)
{
    return QStringLiteral("JVID=%1 (JV %2, %3/%4)").arg(jvId).arg(jvNumber).arg(period).arg(year);
}

QString auditJVKey(const Record &jv)
{
    return auditJVKey(jv.value(u"JVID").toInt(), jv.value(u"JVNumber").toInt(), jv.value(u"GLPeriod").toInt(),
                      jv.value(u"GLYear").toInt());
}

std::vector<int> auditJVIds(Database &db, int jvNumber, int period, int year)
{
    // The set drops a JVID found both in the books and in the trail, and returns the IDs in
    // ascending order.
    std::set<int> ids;
    if (const auto jv = db.locate(
            u"JV", {QStringLiteral("JVNumber"), QStringLiteral("GLPeriod"), QStringLiteral("GLYear")},
            {jvNumber, period, year}))
        ids.insert(*jv->integer(u"JVID"));
    const QString tail = QStringLiteral(" (JV %1, %2/%3)").arg(jvNumber).arg(period).arg(year);
    db.forEachRow(QStringLiteral("SELECT DISTINCT RecordKey FROM AuditLog WHERE TableName = 'JV' AND "
                                 "RecordKey LIKE :tail"),
                  {{QStringLiteral("tail"), QString(u'%' + tail)}}, [&](const QSqlRecord &r) {
                      // LIKE may ignore case, as SQLite's does by default, so prefix and tail are
                      // tested again exactly. In "JVID=12 (JV 5, 3/2004)" the tail has 15 of the
                      // 22 characters; taking off the 5 of "JVID=" as well leaves 2, the "12".
                      const QString key = r.value(0).toString();
                      if (key.startsWith(QLatin1String("JVID=")) && key.endsWith(tail))
                          ids.insert(key.mid(5, key.size() - 5 - tail.size()).toInt());
                      return true;
                  });
    return {ids.begin(), ids.end()};
}

// Each filter that is set adds one condition, and an entry must meet them all; values are bound by
// name.
std::vector<AuditEntry> readAuditEntries(Database &db, const AuditFilter &filter,
                                         std::optional<qint64> beforeSeq, int limit)
{
    QStringList where;
    QVariantMap params;
    if (beforeSeq) {
        where << QStringLiteral("Seq < :before");
        params[QStringLiteral("before")] = *beforeSeq;
    }
    if (filter.since.isValid()) {
        where << QStringLiteral("At >= :since");
        // At holds ISO text, compared as text: "2004-03-01T10:00:00Z" sorts after "2004-03-01", so
        // the day itself is included.
        params[QStringLiteral("since")] = filter.since.toString(Qt::ISODate);
    }
    if (!filter.user.isEmpty()) {
        where << QStringLiteral("lower(UserName) = lower(:user)");
        params[QStringLiteral("user")] = filter.user;
    }
    if (!filter.table.isEmpty()) {
        where << QStringLiteral("lower(TableName) = lower(:tbl)");
        params[QStringLiteral("tbl")] = filter.table;
    }
    if (!filter.jvIds.empty()) {
        // A JV's header key is "JVID=12 (JV 5, 3/2004)", a line's "JVID=12, Seq=3".
        QStringList any;
        for (size_t i = 0; i < filter.jvIds.size(); ++i) {
            const QString n = QString::number(i);
            // The bare key, a header and a line. The space or comma after the number keeps JVID=1
            // from matching JVID=12. Each JVID gets its own numbered parameters.
            any << QStringLiteral("RecordKey = :k%1 OR RecordKey LIKE :s%1 OR RecordKey LIKE :l%1").arg(n);
            const QString key = QStringLiteral("JVID=%1").arg(filter.jvIds[i]);
            params[QString(u'k' + n)] = key;
            params[QString(u's' + n)] = QString(key + QStringLiteral(" (%"));
            params[QString(u'l' + n)] = QString(key + QStringLiteral(",%"));
        }
        where
            << QStringLiteral("TableName IN ('JV', 'JVDet') AND (%1)").arg(any.join(QStringLiteral(" OR ")));
    }
    QString sql = QStringLiteral("SELECT %1 FROM AuditLog").arg(kColumns);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // Seq is the primary key, so continuing below the last number seen neither repeats nor skips
    // an entry.
    sql += QStringLiteral(" ORDER BY Seq DESC LIMIT %1").arg(limit);
    std::vector<AuditEntry> entries;
    db.forEachRow(sql, params, [&](const QSqlRecord &r) {
        entries.push_back(entryOf(r));
        return true;
    });
    return entries;
}

bool AuditEntryStream::next(AuditEntry &entry)
{
    constexpr int kPage = 500;
    if (m_at == m_page.size()) {
        if (m_done) return false;
        // Continues from the last entry's number, not from an offset, so entries written meanwhile
        // do not shift the pages.
        const std::optional<qint64> before =
            m_page.empty() ? std::nullopt : std::optional<qint64>(m_page.back().seq);
        m_page = readAuditEntries(m_db, m_filter, before, kPage);
        m_at = 0;
        // A short page is the last. When the count is a multiple of 500 one more query finds
        // nothing: 1000 entries take three.
        m_done = m_page.size() < size_t(kPage);
        if (m_page.empty()) return false;
    }
    entry = m_page[m_at++];
    return true;
}

void forEachAuditEntry(Database &db, const AuditFilter &filter,
                       const std::function<void(const AuditEntry &)> &entry)
{
    AuditEntryStream stream(db, filter);
    // One entry is reused for every call, so a callback that wants to keep it must copy it.
    AuditEntry e;
    while (stream.next(e))
        entry(e);
}

} // namespace kor
