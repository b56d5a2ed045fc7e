/*
 * Shows GLHist as a table whose rows arrive page by page. Every change of filter ends in reload(),
 * which restarts the page window on the new selection and reads the first page; after that the
 * view asks for more through canFetchMore() and fetchMore(). Cells are built on demand in data()
 * from the record of the row, with account numbers and names coming from m_texts. Opening a JV
 * starts from the same record, while the export is given the filter and reads the list for itself.
 */
#include "ledger/GLHistoryModel.h"

#include "common/AmountFormatter.h"
#include "common/Dates.h"
#include "common/Period.h"
#include "common/SourceType.h"
#include "database/StoredMoney.h"
#include "ledger/ExportFile.h"
#include "ledger/GLHistoryExport.h"
#include "session/ProgramTexts.h"

namespace kor {

HistoryJV findHistoryJV(Database &db, const Record &line)
{
    const std::optional<int> number = line.integer(u"JVNumber");
    // Without a number the default kind NoNumber is returned, and jvToOpen() then stays silent.
    if (!number) return {};
    std::optional<Record> jv;
    // A line with a JVID is searched by that id alone; if that fails, there is no second try by
    // number.
    if (const std::optional<int> id = line.integer(u"JVID")) {
        jv = db.findByKey(u"JV", {*id});
    } else {
        FiscalPeriod period{line.integer(u"GLYear").value_or(0), line.integer(u"GLPeriod").value_or(0)};
        // A JVR line of period 5 in 2024 with number 17 is searched as JV 17 of period 4. A
        // missing year or period was read as 0, and the isValid() test keeps previous() from being
        // applied to an invalid period.
        if (line.text(u"TransType") == TransTypeJVR && period.isValid()) period = period.previous();
        jv = db.locate(u"JV",
                       {QStringLiteral("GLYear"), QStringLiteral("GLPeriod"), QStringLiteral("JVNumber")},
                       {period.year, period.period, *number});
    }
    if (!jv) return {HistoryJV::Kind::NotFound, 0};
    return {HistoryJV::Kind::Found, jv->integer(u"JVID").value_or(0)};
}

GLHistoryModel::GLHistoryModel(Database &db, Prompts &prompts, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_prompts(prompts), m_texts(db), m_pages(db, PageSize, PagesKept)
{
}

QString GLHistoryModel::caption() const
{
    return m_filter.active() ? QStringLiteral("GL History (Filtered)") : QStringLiteral("GL History");
}

void GLHistoryModel::ShowAllHistory()
{
    setFilter({});
}

void GLHistoryModel::ShowAccountHistory(int glAccountId, const QString &glAccount, std::optional<int> year)
{
    setFilter(GLHistoryFilter::forAccount(glAccountId, glAccount, year));
}

void GLHistoryModel::setFilter(const GLHistoryFilter &filter)
{
    m_filter = filter;
    reload();
}

void GLHistoryModel::refresh()
{
    // The texts are reread first because reload() makes the view ask for its cells again, and
    // these must already find the new texts.
    m_texts.reread();
    reload();
}

void GLHistoryModel::reload()
{
    // The row count changes inside the reset, so views hear of it as a whole. The first fetch
    // waits until endResetModel(), because fetchMore() announces its own row insertion and that
    // must not be nested in a reset.
    beginResetModel();
    m_pages.reset(selection());
    endResetModel();
    if (canFetchMore()) fetchMore();
}

const Record *GLHistoryModel::line(int row) const
{
    // The result can be null, which the callers test. Only a limited number of pages is held, so
    // use the pointer at once and do not store it.
    return m_pages.at(row);
}

std::optional<int> GLHistoryModel::jvToOpen(int row, bool sourceOnly)
{
    const Record *r = line(row);
    if (!r) return std::nullopt;
    // With sourceOnly, a line from AP or AR is passed over without a message.
    if (sourceOnly && r->text(u"Source") != SourceGL) return std::nullopt;
    const HistoryJV jv = findHistoryJV(m_db, *r);
    if (jv.kind == HistoryJV::Kind::Found) return jv.jvId;
    if (jv.kind == HistoryJV::Kind::NotFound)
        m_prompts.information(programTitle(),
                              QStringLiteral("JV '%1' not found...\rIt may have been deleted or purged.")
                                  .arg(r->integer(u"JVNumber").value_or(0)));
    return std::nullopt;
}

bool GLHistoryModel::exportFile(const QString &path)
{
    try {
        writeGLHistoryExport(m_db, m_filter, m_texts, path);
        return true;
    } catch (const ExportError &e) {
        m_prompts.error(programTitle(), e.message());
        return false;
    }
}

int GLHistoryModel::rowCount(const QModelIndex &parent) const
{
    // Counts the rows fetched so far, not all records under the filter. A valid parent has no
    // rows, as the table is flat.
    return parent.isValid() ? 0 : m_pages.count();
}

int GLHistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GLHistoryModel::data(const QModelIndex &index, int role) const
{
    const Record *r = line(index.row());
    if (!r) return {};
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case PeriodColumn:
        case NumberColumn:
        case AmountColumn:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole) return {};
    // data() must be const to override Qt's method, but looking up the account texts needs a
    // non-const object.
    auto &texts = const_cast<AccountTexts &>(m_texts);
    switch (index.column()) {
    case PeriodColumn:
        return Periodppyyyy(r->integer(u"GLPeriod").value_or(0), r->integer(u"GLYear").value_or(0));
    case DateColumn:
        return formatShortDate(r->date(u"TransDate"));
    case NumberColumn:
        return r->value(u"JVNumber");
    case SourceColumn:
        return SourceType(r->text(u"Source"), r->text(u"TransType"));
    case DescriptionColumn:
        return r->text(u"TransDescription");
    case AmountColumn:
        return AmountFormatter().cr(readAmountOrZero(*r, u"Amount"));
    case AccountColumn:
        return texts.GLAccountwSubs(*r);
    case NameColumn:
        return texts.AccountNamewSubs(*r);
    default:
        return {};
    }
}

QVariant GLHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles follow the order of the Column enum, so a new column needs its title at the same
    // position.
    static const char *titles[] = {"Period",      "Date",   "JV no.",      "Source",
                                   "Description", "Amount", "Account no.", "Name"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QVariant();
}

bool GLHistoryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_pages.atEnd();
}

void GLHistoryModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_pages.atEnd()) return;
    // The page is read before the insertion is announced, because beginInsertRows() needs the last
    // row. With 200 rows present and 200 read, rows 200 to 399 are announced.
    std::vector<Record> rows = m_pages.readNext();
    // No insertion is announced for an empty page: the last row would fall before the first, which
    // Qt does not allow.
    if (rows.empty()) {
        m_pages.append({});
        return;
    }
    const int first = m_pages.count();
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_pages.append(std::move(rows));
    endInsertRows();
}

} // namespace kor
