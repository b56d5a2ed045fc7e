/*
 * Feeds a table view with journal vouchers read from the database page by page, and finds and
 * deletes JVs in that list. Order and filter together form one selection, which both paging and
 * searching start from, so a found JV has the same place in both. Changing either one drops the
 * rows and reads the first page again. Rows pile up in m_rows until m_atEnd says that there is
 * nothing more to read. Searching pulls in further pages until its row is loaded, and a delete
 * takes its row out only after the database has committed.
 */
#include "journal/JVListModel.h"

#include "common/AmountFormatter.h"
#include "common/Dates.h"
#include "common/Period.h"
#include "common/SourceType.h"
#include "database/StoredMoney.h"
#include "database/audit/AuditChain.h"
#include "session/EditError.h"
#include "session/ProgramTexts.h"

namespace kor {

// Reads nothing yet: the list stays empty until a reload or until a view asks for more.
JVListModel::JVListModel(Database &db, Prompts &prompts, LockOwnerId owner, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_prompts(prompts), m_owner(owner)
{
}

void JVListModel::setOrder(Order order)
{
    m_order = order;
    reload();
}

void JVListModel::setFilter(const JVFilter &filter)
{
    m_filter = filter;
    reload();
}

void JVListModel::reload()
{
    // m_atEnd is cleared with the rows, otherwise an exhausted list would refuse to read again.
    // The first page is fetched only after endResetModel(), because fetchMore() announces its own
    // row insertion and that must not be nested in a reset.
    beginResetModel();
    m_rows.clear();
    m_atEnd = false;
    endResetModel();
    if (canFetchMore()) fetchMore();
}

QString JVListModel::caption() const
{
    return m_filter.active() ? QStringLiteral("Journal Vouchers (Filtered)")
                             : QStringLiteral("Journal Vouchers");
}

QString jvListIndex(JVListModel::Order order)
{
    switch (order) {
    case JVListModel::Order::PeriodAscending:
        return QStringLiteral("PeriodJVNumber");
    case JVListModel::Order::Number:
        return QStringLiteral("JVNumber");
    // The default order leaves the switch and takes the return below it, so there is a result on
    // every path.
    case JVListModel::Order::PeriodDescending:
        break;
    }
    return QStringLiteral("PeriodJVNumberDESC");
}

QString JVListModel::indexName() const
{
    return jvListIndex(m_order);
}

Selection JVListModel::selection() const
{
    return Selection{.table = QStringLiteral("JV"),
                     .index = indexName(),
                     .filter = m_filter.sql(),
                     .filterParams = m_filter.params()};
}

int JVListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int JVListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 7;
}

QVariant JVListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Record &jv = m_rows[size_t(index.row())];
    // Alignment is answered before the next test turns away roles other than display.
    if (role == Qt::TextAlignmentRole && index.column() == AmountColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case PeriodColumn:
        return Periodppyyyy(jv.integer(u"GLPeriod").value_or(0), jv.integer(u"GLYear").value_or(0));
    case NumberColumn:
        return jv.value(u"JVNumber");
    case SourceColumn:
        return SourceType(jv.text(u"Source"), jv.text(u"TransType"));
    case DateColumn:
        return formatShortDate(jv.date(u"TransDate"));
    case DescriptionColumn:
        return jv.text(u"TransDescription");
    case AmountColumn:
        return AmountFormatter().parens(readAmountOrZero(jv, u"JVAmount"));
    case PostedColumn:
        return jv.boolean(u"Posted") ? QStringLiteral("Yes") : QStringLiteral("No");
    default:
        return {};
    }
}

QVariant JVListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *titles[] = {"Period", "JV no.", "Source", "Date", "Description", "Amount", "Posted"};
    return section >= 0 && section < 7 ? QString::fromLatin1(titles[section]) : QVariant();
}

bool JVListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void JVListModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_atEnd) return;
    Selection s = selection();
    s.limit = PageSize;
    // The next page continues after the last row held rather than at a counted offset, so m_rows
    // must stay in index order. With no rows, the page starts at the top.
    if (!m_rows.empty()) s.after = m_rows.back();
    std::vector<Record> page;
    try {
        page = m_db.select(s);
    } catch (const DbError &e) {
        // Another user's long update, a lost server: the list keeps what it
        // shows and reads no further until it is read again.
        m_atEnd = true;
        // m_atEnd is already set here, so a view that asks for more while the message is showing
        // gets no second failing query.
        m_prompts.error(programTitle(), e.message());
        return;
    }
    // A short page marks the end. With exactly 400 JVs, two full pages leave the end unknown; the
    // third read returns nothing, sets the flag and returns before an empty insertion could be
    // announced.
    if (int(page.size()) < PageSize) m_atEnd = true;
    if (page.empty()) return;
    // Both bounds are inclusive: 200 rows held and 50 read announce rows 200 to 249.
    beginInsertRows({}, rowCount(), rowCount() + int(page.size()) - 1);
    for (Record &r : page)
        m_rows.push_back(std::move(r));
    endInsertRows();
}

int JVListModel::rowOf(int jvId)
{
    return rowWhere(QStringLiteral("JVID = :jvId"), {{QStringLiteral("jvId"), jvId}});
}

// The first row of the list (in its order, under its filter) that meets
// `condition`: asks the database first so a JV the list does not hold costs
// one query, then reads pages until that row is in.
int JVListModel::rowWhere(const QString &condition, const QVariantMap &params)
{
    Selection s = selection();
    // The brackets keep an OR inside the filter from combining with the added condition under
    // AND's higher precedence.
    s.filter = s.filter.isEmpty() ? condition
                                  : QString(u'(' + s.filter + QStringLiteral(") AND (") + condition + u')');
    // A name already in the filter's parameters would be overwritten, so names passed in must
    // differ from the filter's.
    for (auto it = params.begin(); it != params.end(); ++it)
        s.filterParams.insert(it.key(), it.value());
    const std::optional<Record> target = m_db.first(s);
    if (!target) return -1;
    const int id = *target->integer(u"JVID");
    // The index carries on across pages, so no row is compared twice. Each fetch either adds rows
    // or sets m_atEnd, which ends the loop; -1 then also covers a failed read or a row that
    // vanished after the query above.
    for (size_t i = 0;; ++i) {
        while (i >= m_rows.size()) {
            if (!canFetchMore()) return -1;
            fetchMore();
        }
        if (m_rows[i].integer(u"JVID") == id) return int(i);
    }
}

JVListModel::FindResult JVListModel::find(const QString &numberText, const QString &periodText)
{
    FindResult result;
    const QString number = numberText.trimmed();
    // The period box reads "pp/yyyy"; blanks and the mask's "_" count as empty.
    QString blank = periodText;
    // An untouched "__/____" becomes empty, while "03/2004" becomes "032004" and counts as a
    // period.
    blank.remove(u'_').remove(u'/').remove(u' ');
    const bool hasPeriod = !blank.isEmpty();
    int period = 0, year = 0;
    if (hasPeriod) {
        // The parts are taken by position: "03/2004" gives 3 and 2004, and "3_/2004" gives 3 as
        // well. A blank part becomes 0.
        period = periodText.mid(0, 2).remove(u'_').trimmed().toInt();
        year = periodText.mid(3, 4).remove(u'_').trimmed().toInt();
    }
    if (number.isEmpty() && !hasPeriod) return result;
    bool isNumber = false;
    const int jvNumber = number.toInt(&isNumber);
    // Text that is not an integer is searched as -1, not as the 0 that toInt() returns on failure.
    QVariantMap params{{QStringLiteral("findYear"), year},
                       {QStringLiteral("findPeriod"), period},
                       {QStringLiteral("findNumber"), isNumber ? jvNumber : -1}};
    if (!number.isEmpty() && hasPeriod) {
        result.row = rowWhere(
            QStringLiteral("GLYear = :findYear AND GLPeriod = :findPeriod AND JVNumber = :findNumber"),
            params);
        if (result.row < 0) {
            result.selectNumber = true;
            result.message = QStringLiteral("JV '%1' not found in period '%2'").arg(number, periodText);
        }
    } else if (!number.isEmpty()) {
        // Each branch passes only the parameters that its condition names.
        params.remove(QStringLiteral("findYear"));
        params.remove(QStringLiteral("findPeriod"));
        result.row = rowWhere(QStringLiteral("JVNumber = :findNumber"), params);
        if (result.row < 0) {
            result.selectNumber = true;
            result.message = QStringLiteral("JV '%1' not found").arg(number);
        }
    } else {
        params.remove(QStringLiteral("findNumber"));
        result.row = rowWhere(QStringLiteral("GLYear = :findYear AND GLPeriod = :findPeriod"), params);
        if (result.row < 0) result.message = QStringLiteral("No JVs found in period '%1'").arg(periodText);
    }
    if (!result.message.isEmpty()) m_prompts.error(programTitle(), result.message);
    return result;
}

// Checks run from cheap to costly: the user's answer, the source as shown, then the record locked
// for editing.
bool JVListModel::deleteJV(int row)
{
    if (row < 0 || row >= rowCount()) return false;
    // A copy, not a reference: the reload() passed to withEditError clears m_rows while this
    // record is still needed.
    const Record shown = m_rows[size_t(row)];
    const QString number = shown.value(u"JVNumber").toString();
    const QString unable = QStringLiteral("Unable to delete JV '%1'...\r").arg(number);
    if (m_prompts.question(Icon::Confirmation, programTitle(), QStringLiteral("Delete JV '%1'?").arg(number),
                           Buttons::OkCancel) != Answer::Ok)
        return false;
    if (shown.text(u"Source") != SourceGL) {
        m_prompts.error(programTitle(), QString(unable + QStringLiteral("Its source is not GL")));
        return false;
    }
    Record current;
    if (!withEditError(
            m_prompts, QStringLiteral("tblJV"), [&] { current = m_db.beginEdit(shown, m_owner); },
            [&] { reload(); }))
        return false;
    // Declared outside the try block, so the edit ends after the transaction has finished, on
    // every return below.
    const Database::LockGuard unlock = m_db.endEditOnExit(current, m_owner);
    // Tested on the record as read under the edit, since the JV may have been posted after the
    // list loaded it.
    if (current.boolean(u"Posted")) {
        m_prompts.error(programTitle(),
                        QString(unable + QStringLiteral("It has already been posted.\r(Posted JVs can be "
                                                        "unposted from the \"Edit\" screen).")));
        return false;
    }
    try {
        AuditScope audit(m_db, QStringLiteral("JV deleted"), QStringLiteral("JV"), auditJVKey(current));
        Database::Transaction tx(m_db);
        // The lines and their JV go in one transaction, so a failure between the two statements
        // commits neither.
        m_db.execute(QStringLiteral("DELETE FROM JVDet WHERE JVID = :id"),
                     {{QStringLiteral("id"), *current.integer(u"JVID")}});
        m_db.remove(current, m_owner);
        tx.commit();
    } catch (const DbError &e) {
        EditError(m_prompts, e, QStringLiteral("tblJV"));
        return false;
    }
    // Removing the one row keeps the other loaded pages. If it was the last one held, the next
    // page continues after the row before it.
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

// Returns the text without showing it; an empty string means the JV may be copied. Posted JVs are
// not refused.
QString JVListModel::copyRefusal(const Record &jv)
{
    if (jv.text(u"Source") == SourceGL) return {};
    return QStringLiteral("Unable to copy JV '%1'...\rIts source is not GL")
        .arg(jv.value(u"JVNumber").toString());
}

void JVListModel::showUnpostInformation()
{
    m_prompts.information(
        programTitle(),
        QStringLiteral("Posted JVs (except those from prior years or automatically created by AP or "
                       "AR)\rcan be unposted from the \u201CEdit\u201D screen if they need to be edited "
                       "or deleted."));
}

} // namespace kor
