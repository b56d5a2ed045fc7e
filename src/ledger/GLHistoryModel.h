// The GL History window (frmGLHistory) without widgets: GLHist newest first
// under the filter, read lazily in keyset pages so millions of records open
// at once, holding only the pages last shown so memory stays flat however
// far the list is scrolled; the openers ShowAllHistory and ShowAccountHistory, the caption,
// the JV of a line, and the export.
#pragma once

#include "database/PageWindow.h"
#include "ledger/AccountTexts.h"
#include "ledger/GLHistoryFilter.h"
#include "session/Prompts.h"

#include <QAbstractTableModel>

namespace kor {

// Where the JV of a history line is: nowhere to look (no JV number), found,
// or gone (the "not found" information was shown).
struct HistoryJV
{
    enum class Kind
    {
        NoNumber,
        Found,
        NotFound
    } kind = Kind::NoNumber;
    int jvId = 0;
};

// By JVID when the line has one, else by year, period and number; a JVR
// line sits in the period after its JV, so the period before is searched.
HistoryJV findHistoryJV(Database &db, const Record &line);

class GLHistoryModel : public QAbstractTableModel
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
        AccountColumn,
        NameColumn,
        ColumnCount
    };

    GLHistoryModel(Database &db, Prompts &prompts, QObject *parent = nullptr);

    const GLHistoryFilter &filter() const { return m_filter; }
    Selection selection() const { return m_filter.selection(); }
    QString caption() const;

    // The main menu's opener: everything, newest first.
    void ShowAllHistory();
    // One account (every sub-account combination), and one year when given.
    void ShowAccountHistory(int glAccountId, const QString &glAccount, std::optional<int> year = {});
    // The filter dialog's OK.
    void setFilter(const GLHistoryFilter &filter);
    // F5: the account texts and the list read again from the first record.
    void refresh();

    const Record *line(int row) const;
    AccountTexts &texts() { return m_texts; }
    // The JV to open for a row: shows the "not found" information when it
    // is gone. View > Source opens only GL lines (`sourceOnly`).
    std::optional<int> jvToOpen(int row, bool sourceOnly = false);

    // Writes every record of the list (reading the rest of it); the
    // system's error is shown on failure.
    bool exportFile(const QString &path);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    static constexpr int PageSize = 200;
    // Pages held at once: a few screens either side of the one shown.
    static constexpr int PagesKept = 8;
    int pagesHeld() const { return m_pages.pagesHeld(); }

private:
    void reload();

    Database &m_db;
    Prompts &m_prompts;
    AccountTexts m_texts;
    GLHistoryFilter m_filter;
    mutable PageWindow m_pages;
};

} // namespace kor
