#include "journal/LedgerWriter.h"

namespace kor {

namespace {

QVariant optionalInt(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant();
}

} // namespace

LedgerWriter::LedgerWriter(Database &db, LockOwnerId owner)
    : m_db(db), m_owner(owner), m_historyTable(Database::layout(u"GLHist"))
{
    for (const FieldDef &f : m_historyTable.fields)
        if (f.type != FieldType::AutoInc) // the table numbers its records
            m_historyFields.push_back(&f);
    m_descriptionSize = m_historyTable.field(u"TransDescription")->size;
}

void LedgerWriter::appendHistory(const HistoryEntry &e)
{
    // Same order as the layout's fields.
    const QVariant values[] = {
        e.key.GLAccountID,
        optionalInt(e.key.SubAccount1ID),
        optionalInt(e.key.SubAccount2ID),
        optionalInt(e.key.SubAccount3ID),
        e.year,
        e.period,
        e.source,
        e.transType,
        e.jvNumber,
        e.transDate,
        e.amount,
        e.description.isEmpty() ? QVariant() : QVariant(e.description.left(m_descriptionSize)),
        e.documentIds[0].value_or(0),
        e.documentIds[1].value_or(0),
        e.documentIds[2].value_or(0),
        e.documentIds[3].value_or(0),
        e.documentIds[4].value_or(0),
        e.documentIds[5].value_or(0),
        optionalInt(e.jvId),
        false,
        false,
    };
    static_assert(std::size(values) == 21);
    constexpr size_t kDateColumn = 9;
    Q_ASSERT(m_historyFields.size() == std::size(values));
    const SqlDialect &d = m_db.dialect();
    m_row.resize(m_historyFields.size());
    for (size_t i = 0; i < m_historyFields.size(); ++i)
        if (i != kDateColumn) m_row[i] = d.toStorage(*m_historyFields[i], values[i]);
    // A JV's lines share one date; its stored form is made once.
    if (!m_haveDate || e.transDate != m_lastDate) {
        m_haveDate = true;
        m_lastDate = e.transDate;
        m_lastStoredDate = d.toStorage(*m_historyFields[kDateColumn], values[kDateColumn]);
    }
    m_row[kDateColumn] = m_lastStoredDate;
    if (!m_history) m_history = m_db.bulkInsert(m_historyTable.name);
    m_history->add(m_row);
    ++m_historyWritten;
}

void LedgerWriter::addToTotals(const AccountKey &key, int year, int period, qint64 amount)
{
    m_pending[{key, year, period}] += amount;
}

void LedgerWriter::flush()
{
    if (m_history) m_history->finish(); // the totals below need the connection
    for (const auto &[where, amount] : m_pending)
        applyDelta(std::get<0>(where), std::get<1>(where), std::get<2>(where), amount);
    m_pending.clear();
}

void LedgerWriter::abandon()
{
    m_history.reset();
    m_pending.clear();
}

void LedgerWriter::applyDelta(const AccountKey &key, int year, int period, qint64 amount)
{
    const TableLayout &t = Database::layout(u"GLActual");
    const SqlDialect &d = m_db.dialect();
    const QString cell = d.column(QStringLiteral("Amount%1").arg(period));
    const QVariant keyValues[] = {key.GLAccountID, optionalInt(key.SubAccount1ID),
                                  optionalInt(key.SubAccount2ID), optionalInt(key.SubAccount3ID), year};
    const char16_t *keyFields[] = {u"GLAccountID", u"SubAccount1ID", u"SubAccount2ID", u"SubAccount3ID",
                                   u"GLYear"};
    // The row is found by all five key fields, an empty sub-account matching
    // only an empty one.
    QStringList where;
    std::vector<QVariant> binds{amount};
    for (int i = 0; i < 5; ++i) {
        const FieldDef &f = *t.field(QStringView(keyFields[i]));
        if (keyValues[i].isNull()) {
            where << d.column(f) + QStringLiteral(" IS NULL");
        } else {
            where << d.keyExpr(f, false) + QStringLiteral(" = ") + d.keyParam(f, false, QStringLiteral("?"));
            binds.push_back(keyValues[i]);
        }
    }
    // One statement per period and pattern of empty sub-accounts, prepared once.
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = coalesce(%2, 0) + ? WHERE %3")
                            .arg(d.table(t), cell, where.join(QStringLiteral(" AND ")));
    auto found = m_updateTotals.find(sql);
    if (found == m_updateTotals.end()) found = m_updateTotals.emplace(sql, m_db.statement(sql, t.name)).first;
    Database::Statement &update = found->second;
    for (size_t i = 0; i < binds.size(); ++i)
        update.bind(int(i), binds[i]);
    update.exec();
    if (update.rowsAffected() > 0) return;
    Record row(t);
    for (int i = 0; i < 5; ++i)
        row.setValue(QStringView(keyFields[i]), keyValues[i]);
    row.setValue(u"ActualBudget", QStringLiteral("A"));
    row.setValue(QStringLiteral("Amount%1").arg(period), amount);
    m_db.insert(row, m_owner);
}

} // namespace kor
