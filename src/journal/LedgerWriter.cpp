#include "journal/LedgerWriter.h"

namespace kor {

namespace {

QVariant optionalInt(const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); }

} // namespace

LedgerWriter::LedgerWriter(Database &db, LockOwnerId owner) : m_db(db), m_owner(owner) {}

namespace {

constexpr int kHistoryBlock = 250;

QString insertHistorySql(const SqlDialect &d, const TableLayout &t, int rows)
{
    QStringList columns, marks;
    for (const FieldDef &f : t.fields) {
        if (f.type == FieldType::AutoInc)
            continue; // the table numbers its records
        columns << d.column(f);
        marks << QStringLiteral("?");
    }
    const QString row = u'(' + marks.join(u',') + u')';
    QStringList values;
    for (int i = 0; i < rows; ++i)
        values << row;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(d.table(t), columns.join(u','), values.join(u','));
}

} // namespace

void LedgerWriter::appendHistory(const HistoryEntry &e)
{
    const TableLayout &t = Database::layout(u"GLHist");
    const SqlDialect &d = m_db.dialect();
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
        e.description.isEmpty() ? QVariant() : QVariant(e.description.left(t.field(u"TransDescription")->size)),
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
    int position = 0;
    for (const FieldDef &f : t.fields) {
        if (f.type == FieldType::AutoInc)
            continue;
        m_historyValues.push_back(d.toStorage(f, values[position++]));
    }
    if (++m_historyRows == kHistoryBlock)
        flushHistory();
}

void LedgerWriter::flushHistory()
{
    if (m_historyRows == 0)
        return;
    const TableLayout &t = Database::layout(u"GLHist");
    std::optional<Database::Statement> partial;
    Database::Statement *insert = nullptr;
    if (m_historyRows == kHistoryBlock) {
        if (!m_insertHistoryBlock)
            m_insertHistoryBlock = m_db.statement(insertHistorySql(m_db.dialect(), t, kHistoryBlock), t.name);
        insert = &*m_insertHistoryBlock;
    } else {
        partial = m_db.statement(insertHistorySql(m_db.dialect(), t, m_historyRows), t.name);
        insert = &*partial;
    }
    for (size_t i = 0; i < m_historyValues.size(); ++i)
        insert->bind(int(i), m_historyValues[i]);
    insert->exec();
    m_historyWritten += m_historyRows;
    m_historyValues.clear();
    m_historyRows = 0;
}

void LedgerWriter::addToTotals(const AccountKey &key, int year, int period, qint64 amount)
{
    m_pending[{key, year, period}] += amount;
}

void LedgerWriter::flush()
{
    flushHistory();
    for (const auto &[where, amount] : m_pending)
        applyDelta(std::get<0>(where), std::get<1>(where), std::get<2>(where), amount);
    m_pending.clear();
}

void LedgerWriter::applyDelta(const AccountKey &key, int year, int period, qint64 amount)
{
    const TableLayout &t = Database::layout(u"GLActual");
    const SqlDialect &d = m_db.dialect();
    const QString cell = d.column(QStringLiteral("Amount%1").arg(period));
    const QVariant keyValues[] = {key.GLAccountID, optionalInt(key.SubAccount1ID), optionalInt(key.SubAccount2ID),
                                  optionalInt(key.SubAccount3ID), year};
    const char16_t *keyFields[] = {u"GLAccountID", u"SubAccount1ID", u"SubAccount2ID", u"SubAccount3ID", u"GLYear"};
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
    if (found == m_updateTotals.end())
        found = m_updateTotals.emplace(sql, m_db.statement(sql, t.name)).first;
    Database::Statement &update = found->second;
    for (size_t i = 0; i < binds.size(); ++i)
        update.bind(int(i), binds[i]);
    update.exec();
    if (update.rowsAffected() > 0)
        return;
    Record row(t);
    for (int i = 0; i < 5; ++i)
        row.setValue(QStringView(keyFields[i]), keyValues[i]);
    row.setValue(u"ActualBudget", QStringLiteral("A"));
    row.setValue(QStringLiteral("Amount%1").arg(period), amount);
    m_db.insert(row, m_owner);
}

} // namespace kor
