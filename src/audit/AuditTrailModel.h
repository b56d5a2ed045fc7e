// The Audit Trail window's model: the trail's entries newest first under
// the filters the user typed, read a page at a time as the grid scrolls,
// the before/after of the chosen entry, and the check of the hash chain.
#pragma once

#include "database/audit/AuditChain.h"
#include "session/Prompts.h"

#include <QAbstractTableModel>

namespace kor {

// One field of an entry's detail: its value before and after the change.
// An operation's facts (counts, key ranges) have only an "after".
struct AuditChange
{
    QString field, before, after;
};

class AuditTrailModel : public QAbstractTableModel
{
public:
    enum Column
    {
        Entry,
        Time,
        User,
        Operation,
        Table,
        Key,
        ColumnCount
    };

    AuditTrailModel(Database &db, Prompts &prompts);

    // The typed filters; empty texts filter nothing. A bad date, period or
    // JV number is told through the prompts and the list stays as it was.
    bool applyFilter(const QString &since, const QString &user, const QString &table, const QString &jvNumber,
                     const QString &period);
    const AuditFilter &filter() const { return m_filter; }
    // Reads the newest entries again (after other users' changes).
    void refresh();

    const AuditEntry *entry(int row) const;
    static std::vector<AuditChange> changes(const AuditEntry &entry);
    // "The audit trail is whole: N entries", or what is broken where.
    QString verify();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    Database &m_db;
    Prompts &m_prompts;
    AuditFilter m_filter;
    std::vector<AuditEntry> m_rows;
    bool m_atEnd = false;
};

} // namespace kor
