// The Bank Book window (frmBankBook) without widgets: one bank's register
// under its filter, the posted records read in keyset pages (only the pages
// last shown held, with one balance per page read) and the unposted JV
// lines after them, each row with its running balance, cleared mark and
// matched statement line.
#pragma once

#include "banking/BankBook.h"
#include "banking/Banks.h"
#include "database/PageWindow.h"
#include "session/Prompts.h"

#include <QAbstractTableModel>
#include <map>

namespace kor {

class BankBookModel : public QAbstractTableModel
{
public:
    enum Column
    {
        PeriodColumn,
        DateColumn,
        NumberColumn,
        SourceColumn,
        DescriptionColumn,
        AmountColumn,
        BalanceColumn,
        ClearedColumn,
        LineColumn,
        ColumnCount
    };

    BankBookModel(Database &db, Prompts &prompts, QObject *parent = nullptr);

    const std::vector<BankRow> &banks() const { return m_banks; }
    std::optional<int> bankId() const { return m_bank ? std::optional<int>(m_bank->bankId) : std::nullopt; }
    const BankBookFilter &filter() const { return m_filter; }
    QString caption() const;
    Money opening() const { return m_opening; }

    // Shows a bank's register (the first bank when none is given); false
    // with the error shown when it cannot be read.
    bool setBank(std::optional<int> bankId);
    // A period as P/YYYY, or dates as the user types them (either may be
    // empty); false with the message shown when one cannot be read.
    bool setFilter(const QString &period, const QString &from, const QString &to);
    void clearFilter();
    // F5: the banks and the register read again.
    void refresh();

    const BankBookRow *row(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    static constexpr int PageSize = 200;
    static constexpr int PagesKept = 8;
    int pagesHeld() const { return m_pages.pagesHeld(); }
    int rowsCached() const;

private:
    void reload();
    const std::vector<BankBookRow> &page(int page) const;

    Database &m_db;
    Prompts &m_prompts;
    std::vector<BankRow> m_banks;
    std::optional<BankBookBank> m_bank;
    BankBookFilter m_filter;
    Money m_opening;
    mutable PageWindow m_pages;
    // The balance before each page read: 8 bytes a page.
    std::vector<Money> m_pageStart;
    Money m_endBalance;
    std::vector<BankBookRow> m_unposted;
    mutable std::map<int, std::vector<BankBookRow>> m_cache;
};

} // namespace kor
