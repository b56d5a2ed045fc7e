/*
 * Serves one bank's register to a table view, reading posted records a page at a time as the view
 * scrolls. Choosing a bank or a filter goes through reload(), which resets the model, works out
 * the opening balance, loads the unposted lines and fetches the first page. fetchMore() notes the
 * balance at the start of each page, and page() uses it to rebuild that page's rows later without
 * reading those before it. Unposted rows appear only once the history has been read to its end.
 */
#include "banking/BankBookModel.h"

#include "banking/BankingError.h"
#include "common/AmountFormatter.h"
#include "common/Dates.h"
#include "common/SourceType.h"
#include "session/ProgramTexts.h"

namespace kor {

BankBookModel::BankBookModel(Database &db, Prompts &prompts, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_prompts(prompts), m_pages(db, PageSize, PagesKept)
{
    m_pages.reset({}); // nothing to read until a bank is shown
}

QString BankBookModel::caption() const
{
    if (!m_bank) return QStringLiteral("Bank Book");
    return m_filter.active() ? QStringLiteral("Bank Book - %1 (Filtered)").arg(m_bank->bankName)
                             : QStringLiteral("Bank Book - %1").arg(m_bank->bankName);
}

bool BankBookModel::setBank(std::optional<int> bankId)
{
    m_banks = listBanks(m_db);
    // With no bank asked for, the first in the list is taken. If there are none, the model stays
    // empty and this still counts as success.
    if (!bankId && !m_banks.empty()) bankId = m_banks.front().id;
    const bool ok = storeOrShowRefusal(m_prompts, [&] {
        // Cleared before the lookup, so that a refusal leaves no bank selected and reload() shows
        // an empty register, not the previous bank's.
        m_bank.reset();
        if (bankId) m_bank = bankBookBankOf(m_db, *bankId);
    });
    reload();
    return ok;
}

bool BankBookModel::setFilter(const QString &period, const QString &from, const QString &to)
{
    // Parsed into a local filter, so a bad entry leaves the filter in force and the rows shown as
    // they were.
    BankBookFilter f;
    if (!period.trimmed().isEmpty()) {
        const QStringList parts = period.trimmed().split(u'/');
        bool okP = false, okY = false;
        const int p = parts.value(0).toInt(&okP);
        const int y = parts.size() == 2 ? parts[1].toInt(&okY) : 0;
        // "3/2024" gives period 3 of 2024. "3" alone fails because okY stays false, and "13/2024"
        // fails on the range.
        if (!okP || !okY || p < 1 || p > 12) {
            m_prompts.error(programTitle(), QStringLiteral("Enter the period as P/YYYY."));
            return false;
        }
        f.period = FiscalPeriod{y, p};
    }
    const auto date = [&](const QString &text, QDate &out) {
        if (text.trimmed().isEmpty()) return true;
        // ISO dates are tried first, then the forms the user may type. Empty text leaves the end
        // open.
        out = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (out.isValid()) return true;
        if (const ParseResult<QDate> typed = ParseEnteredDate(text.trimmed()); typed.ok()) {
            out = typed.value();
            return true;
        }
        m_prompts.error(programTitle(), QStringLiteral("'%1' is not a valid date.").arg(text.trimmed()));
        return false;
    };
    if (!date(from, f.from) || !date(to, f.to)) return false;
    m_filter = f;
    reload();
    return true;
}

void BankBookModel::clearFilter()
{
    m_filter = {};
    reload();
}

void BankBookModel::refresh()
{
    // Passes the current bank, so it stays selected; if none is selected, the first one is taken.
    setBank(bankId());
}

void BankBookModel::reload()
{
    beginResetModel();
    // Cached rows and starting balances are indexed by page number, so they mean nothing once the
    // selection changes and have to go with it.
    m_cache.clear();
    m_pageStart.clear();
    m_unposted.clear();
    m_opening = m_endBalance = Money();
    const bool ok = m_bank && storeOrShowRefusal(m_prompts, [&] {
                        m_opening = m_endBalance = bankBookOpening(m_db, *m_bank, m_filter);
                        m_unposted = unpostedBankBookRows(m_db, *m_bank, m_filter);
                        addBankBookMarks(m_db, m_bank->bankId, m_unposted);
                    });
    m_pages.reset(ok ? bankBookSelection(*m_bank, m_filter) : Selection{});
    endResetModel();
    // The first page is fetched after the reset has ended, because fetchMore() announces its own
    // row insertion and Qt does not allow that inside a reset.
    if (canFetchMore()) fetchMore();
}

int BankBookModel::rowsCached() const
{
    int n = 0;
    for (const auto &[page, rows] : m_cache)
        n += int(rows.size());
    return n;
}

// Returns a page's rows with marks and balances, building them when they are not cached. The page
// must have been read by fetchMore() already, since its starting balance comes from there. The
// reference holds only until a later call drops that page.
const std::vector<BankBookRow> &BankBookModel::page(int page) const
{
    if (const auto it = m_cache.find(page); it != m_cache.end()) return it->second;
    // The map is ordered by page number, so the page dropped is the lowest one held, not the one
    // unused for longest. It happens before the new page goes in, so that page cannot be the
    // victim.
    if (int(m_cache.size()) >= PagesKept) m_cache.erase(m_cache.begin());
    std::vector<BankBookRow> rows;
    const int first = page * PageSize;
    const int last = std::min(m_pages.count(), first + PageSize);
    for (int i = first; i < last; ++i)
        if (const Record *r = m_pages.at(i)) rows.push_back(bankBookRowOf(*r));
    addBankBookMarks(m_db, m_bank->bankId, rows);
    Money balance = m_pageStart[size_t(page)];
    for (BankBookRow &r : rows) {
        balance += r.amount;
        r.balance = balance;
    }
    return m_cache[page] = std::move(rows);
}

const BankBookRow *BankBookModel::row(int row) const
{
    if (row < 0) return nullptr;
    if (row < m_pages.count()) {
        const std::vector<BankBookRow> &rows = page(row / PageSize);
        const size_t at = size_t(row % PageSize);
        return at < rows.size() ? &rows[at] : nullptr;
    }
    const size_t at = size_t(row - m_pages.count());
    return m_pages.atEnd() && at < m_unposted.size() ? &m_unposted[at] : nullptr;
}

int BankBookModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid()) return 0;
    // Has to agree with row() and with the number of rows fetchMore() announces.
    return m_pages.count() + (m_pages.atEnd() ? int(m_unposted.size()) : 0);
}

int BankBookModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BankBookModel::data(const QModelIndex &index, int role) const
{
    const BankBookRow *r = row(index.row());
    if (!r) return {};
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case PeriodColumn:
        case NumberColumn:
        case AmountColumn:
        case BalanceColumn:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole) return {};
    const AmountFormatter money;
    switch (index.column()) {
    case PeriodColumn:
        return Periodppyyyy(r->glPeriod, r->glYear);
    case DateColumn:
        return formatShortDate(r->date);
    case NumberColumn:
        return r->jvNumber;
    case SourceColumn:
        return SourceType(r->source, r->transType);
    case DescriptionColumn:
        return r->description;
    case AmountColumn:
        return money.cr(r->amount);
    case BalanceColumn:
        return money.cr(r->balance);
    case ClearedColumn:
        if (!r->posted) return QStringLiteral("Unposted");
        return r->recnId ? QStringLiteral("C %1").arg(formatShortDate(r->clearedTo)) : QString();
    case LineColumn:
        return r->bankLineId ? formatShortDate(r->lineDate) + u' ' + r->lineText : QString();
    default:
        return {};
    }
}

QVariant BankBookModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *titles[] = {"Period", "Date",    "JV no.",  "Source",        "Description",
                                   "Amount", "Balance", "Cleared", "Statement line"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QVariant();
}

bool BankBookModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_pages.atEnd();
}

void BankBookModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_pages.atEnd()) return;
    std::vector<Record> rows = m_pages.readNext();
    const int first = m_pages.count();
    if (!rows.empty()) {
        // Stored before the page's amounts are added, so it is the balance ahead of the page's
        // first row.
        m_pageStart.push_back(m_endBalance);
        for (const Record &r : rows)
            m_endBalance += bankBookRowOf(r).amount;
    }
    // The unposted lines follow the last page, their balances from its end.
    const bool last = int(rows.size()) < PageSize;
    const int unposted = last ? int(m_unposted.size()) : 0;
    if (last) {
        Money balance = m_endBalance;
        for (BankBookRow &u : m_unposted) {
            balance += u.amount;
            u.balance = balance;
        }
    }
    // Posted and unposted rows go in as one block. If the third page brings 50 records and 3
    // unposted lines follow, rows 400 to 452 are announced.
    const int added = int(rows.size()) + unposted;
    if (added == 0) {
        // An empty page still has to reach m_pages, but no insertion is announced, as Qt needs at
        // least one row for that.
        m_pages.append({});
        return;
    }
    beginInsertRows({}, first, first + added - 1);
    m_pages.append(std::move(rows));
    endInsertRows();
}

} // namespace kor
