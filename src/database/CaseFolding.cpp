// Companies created before text was compared ignoring case for every letter
// carry indexes that fold ASCII letters only ("Café" and "CAFÉ" both
// accepted). Opening such a company rebuilds those indexes with the folding
// the program uses now; where stored names already collide under the new
// rule the old index is kept, the data untouched, and the check names them.
#include "database/Database.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace kor {

namespace {

bool foldsText(const TableLayout &t, const IndexDef &ix)
{
    if (!ix.caseInsensitive) return false;
    return std::any_of(ix.fields.begin(), ix.fields.end(), [&](const QString &name) {
        const FieldType type = t.field(name)->type;
        return type == FieldType::String || type == FieldType::Memo;
    });
}

QString unquoted(const QString &name)
{
    return name.mid(1, name.size() - 2);
}

} // namespace

// Every index of the company by name, with the statement that made it.
QHash<QString, QString> Database::indexDefinitions()
{
    QHash<QString, QString> definitions;
    const QString sql =
        m_dialect.isSqlite()
            ? QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql "
                             "IS NOT NULL")
            : QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = "
                             "current_schema()");
    for (const QSqlRecord &row : query(sql))
        definitions.insert(row.value(0).toString(), row.value(1).toString());
    return definitions;
}

// The case-folding indexes still built with the ASCII-only rule.
std::vector<std::pair<const TableLayout *, const IndexDef *>> Database::asciiFoldingIndexes()
{
    const QHash<QString, QString> definitions = indexDefinitions();
    // What only the current rule writes into an index's definition.
    const QString current = m_dialect.isSqlite() ? QStringLiteral("KOR_NOCASE") : QStringLiteral("und-x-icu");
    std::vector<std::pair<const TableLayout *, const IndexDef *>> old;
    for (const TableLayout &t : companyTables())
        for (const IndexDef &ix : t.indexes) {
            if (!foldsText(t, ix)) continue;
            const auto found = definitions.constFind(unquoted(m_dialect.indexName(t, ix)));
            if (found != definitions.cend() && !found->contains(current)) old.emplace_back(&t, &ix);
        }
    return old;
}

void Database::upgradeCaseFolding()
{
    std::vector<std::pair<const TableLayout *, const IndexDef *>> old;
    try {
        old = asciiFoldingIndexes();
    } catch (const DbError &) {
        return; // a damaged file is for the check and Pack/Repair to report
    }
    for (const auto &[t, ix] : old) {
        try {
            Transaction tx(*this);
            QStringList statements;
            // Another user's open transaction on the table must not hold
            // this opening up: the upgrade is then left to the next one.
            if (!m_dialect.isSqlite()) statements << QStringLiteral("SET LOCAL lock_timeout = '2s'");
            statements << QStringLiteral("DROP INDEX IF EXISTS %1").arg(m_dialect.indexName(*t, *ix))
                       << QStringLiteral("DROP INDEX IF EXISTS %1").arg(m_dialect.emptyIndexName(*t, *ix))
                       << m_dialect.createIndex(*t, *ix);
            for (const QString &sql : statements) {
                QSqlQuery q(m_db);
                if (!q.exec(sql)) fail(q.lastError(), t->name);
            }
            tx.commit();
        } catch (const DbError &) {
            // Names that collide under the new rule, or a table busy with
            // another user: the old index stays, and the check says so.
        }
    }
}

QStringList Database::caseFoldingProblems()
{
    QStringList problems;
    for (const auto &[t, ix] : asciiFoldingIndexes()) {
        problems << QStringLiteral("Index %1 of table %2 still ignores case for the letters A-Z only.")
                        .arg(ix->name, t->name);
        if (!ix->unique) continue;
        // Records that the new rule would make duplicates lie next to each
        // other in the folded order.
        QStringList columns, order;
        for (const QString &name : ix->fields) {
            columns << m_dialect.column(name);
            order << m_dialect.orderTerm(*t->field(name), true, false);
        }
        const auto rows = query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                    .arg(columns.join(u','), m_dialect.table(*t), order.join(u',')));
        const auto key = [&](const QSqlRecord &r) {
            QStringList parts;
            for (int i = 0; i < r.count(); ++i)
                parts << r.value(i).toString();
            return parts.join(u' ');
        };
        for (size_t i = 0; i < rows.size();) {
            const QString first = key(rows[i]);
            QStringList same{u'\'' + first + u'\''};
            size_t j = i + 1;
            for (; j < rows.size() && key(rows[j]).compare(first, Qt::CaseInsensitive) == 0; ++j)
                same << u'\'' + key(rows[j]) + u'\'';
            if (same.size() > 1 && !first.trimmed().isEmpty())
                problems << QStringLiteral("  %1 are one name ignoring case; rename all but one of them and "
                                           "open the company again to finish its upgrade.")
                                .arg(same.join(QStringLiteral(", ")));
            i = j;
        }
    }
    return problems;
}

} // namespace kor
