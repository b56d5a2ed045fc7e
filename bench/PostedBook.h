// A posted book of a million JVs for the list and report benchmarks, written
// straight into the tables as posting would leave them: the JVs marked
// posted, one history record per line, the period totals summed from those
// lines, so `kor check` passes on it. Posting the same JVs takes far longer.
// The book is built once into a cache folder outside the source tree and
// reused while it is there.
#pragma once

#include "BenchBook.h"
#include "KorVersion.h"
#include "database/Database.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>

#include <array>
#include <map>

namespace kor::bench {

// Adds a record through a bulk insert, converted as the engine stores it.
class BulkRecords
{
public:
    BulkRecords(Database &db, const QString &table) : m_db(db), m_bulk(db.bulkInsert(table)) {}
    void add(const Record &r)
    {
        m_row.clear();
        for (const FieldDef &f : r.table().fields)
            if (f.type != FieldType::AutoInc) m_row.push_back(m_db.dialect().toStorage(f, r.value(f.name)));
        m_bulk->add(m_row);
    }
    void finish() { m_bulk->finish(); }

private:
    Database &m_db;
    std::unique_ptr<Database::BulkInsert> m_bulk;
    std::vector<QVariant> m_row;
};

inline QDate jvDate(const Jv &jv, size_t i)
{
    return QDate(jv.year, jv.period, 1 + int(i % 28));
}

inline void writePostedBook(Database &db, const std::vector<Jv> &jvs)
{
    Database::Transaction tx(db);
    Record company(Database::layout(u"Company"));
    company.setValue(u"CompanyNo", 1);
    company.setValue(u"CompanyName", QStringLiteral("Benchmark Book"));
    company.setValue(u"FiscalYear", 2004 + kYears - 1);
    company.setValue(u"ApplicationVersion", QStringLiteral(KOR_VERSION));
    db.insert(company);
    for (int id = 1; id <= kAccounts; ++id) {
        Record a(Database::layout(u"GLAccnt"));
        a.setValue(u"GLAccountID", id);
        a.setValue(u"GLAccount", QString::number(1000 + id));
        a.setValue(u"AccountName", QStringLiteral("Account %1").arg(id));
        a.setValue(u"AccountType", 1 + id % 5);
        db.insert(a);
    }

    BulkRecords jvTable(db, QStringLiteral("JV")), lines(db, QStringLiteral("JVDet")),
        history(db, QStringLiteral("GLHist"));
    Record jv(Database::layout(u"JV")), line(Database::layout(u"JVDet")), hist(Database::layout(u"GLHist"));
    const QString description = QStringLiteral("Benchmark JV");
    jv.setValue(u"Source", QStringLiteral("GL"));
    jv.setValue(u"TransType", QStringLiteral("JV"));
    jv.setValue(u"TransDescription", description);
    jv.setValue(u"Posted", true);
    jv.setValue(u"AutoReverse", false);
    hist.setValue(u"Source", QStringLiteral("GL"));
    hist.setValue(u"TransType", QStringLiteral("JV"));
    hist.setValue(u"TransDescription", description);
    for (const char16_t *doc :
         {u"VendorID", u"APInvoiceID", u"ChequeID", u"CustomerID", u"ARInvoiceID", u"PaymentID"})
        hist.setValue(QStringView(doc), 0);
    hist.setValue(u"Reconciled", false);
    hist.setValue(u"Reconciling", false);

    // One table at a time: a server connection carries one COPY at a time.
    for (size_t i = 0; i < jvs.size(); ++i) {
        const Jv &j = jvs[i];
        jv.setValue(u"JVID", int(i + 1));
        jv.setValue(u"GLYear", j.year);
        jv.setValue(u"GLPeriod", j.period);
        jv.setValue(u"JVNumber", int(1001 + i));
        jv.setValue(u"TransDate", jvDate(j, i));
        jv.setValue(u"JVAmount", qlonglong(j.amounts[0] + j.amounts[1]));
        jvTable.add(jv);
    }
    jvTable.finish();
    for (size_t i = 0; i < jvs.size(); ++i)
        for (int l = 0; l < 4; ++l) {
            line.setValue(u"JVID", int(i + 1));
            line.setValue(u"Seq", l + 1);
            line.setValue(u"GLAccountID", jvs[i].accounts[l]);
            line.setValue(u"GLAmount", qlonglong(jvs[i].amounts[l]));
            lines.add(line);
        }
    lines.finish();
    // (account, year) -> the twelve period totals.
    std::map<std::pair<int, int>, std::array<qint64, 12>> totals;
    for (size_t i = 0; i < jvs.size(); ++i) {
        const Jv &j = jvs[i];
        hist.setValue(u"GLYear", j.year);
        hist.setValue(u"GLPeriod", j.period);
        hist.setValue(u"JVNumber", int(1001 + i));
        hist.setValue(u"TransDate", jvDate(j, i));
        hist.setValue(u"JVID", int(i + 1));
        for (int l = 0; l < 4; ++l) {
            hist.setValue(u"GLAccountID", j.accounts[l]);
            hist.setValue(u"Amount", qlonglong(j.amounts[l]));
            history.add(hist);
            auto &cells = totals.try_emplace({j.accounts[l], j.year}).first->second;
            cells[size_t(j.period - 1)] += j.amounts[l];
        }
    }
    history.finish();

    // Cells no line reached stay empty, as posting leaves them.
    std::map<std::pair<int, int>, std::array<bool, 12>> reached;
    for (const Jv &j : jvs)
        for (int l = 0; l < 4; ++l)
            reached[{j.accounts[l], j.year}][size_t(j.period - 1)] = true;
    for (const auto &[key, cells] : totals) {
        Record row(Database::layout(u"GLActual"));
        row.setValue(u"GLAccountID", key.first);
        row.setValue(u"GLYear", key.second);
        row.setValue(u"ActualBudget", QStringLiteral("A"));
        for (int p = 0; p < 12; ++p)
            if (reached[key][size_t(p)])
                row.setValue(QStringLiteral("Amount%1").arg(p + 1), qlonglong(cells[size_t(p)]));
        db.insert(row);
    }
    // Numbers drawn later follow the book's.
    Record control(Database::layout(u"JVCtl"));
    control.setValue(u"NextJVID", int(jvs.size()) + 1);
    control.setValue(u"NextJVNumber", int(jvs.size()) + 1001);
    db.insert(control);
    tx.commit();
}

// The folder of a posted book of `count` JVs, built on first use under
// KOR_BENCH_CACHE (default /tmp/kor-bench-books).
inline QString cachedPostedBook(int count)
{
    const QString cache = qEnvironmentVariable("KOR_BENCH_CACHE", QStringLiteral("/tmp/kor-bench-books"));
    const QString folder = QStringLiteral("%1/posted-%2").arg(cache).arg(count);
    if (Database::folderHoldsCompany(folder)) return folder;
    const QString building = folder + QStringLiteral(".building");
    QDir(building).removeRecursively();
    QElapsedTimer t;
    t.start();
    {
        auto db = Database::createFolder(building);
        writePostedBook(*db, makeJvs(count));
    }
    QDir().rename(building, folder);
    std::printf("book built              %d JVs posted in %.0f s into %s\n", count, t.nsecsElapsed() / 1e9,
                qPrintable(folder));
    return folder;
}

// The book of `count` JVs a benchmark runs on: `folder` when given (built
// there when it holds no company yet), else the cached one.
inline QString postedBookFolder(int count, const QString &folder)
{
    if (folder.isEmpty()) return cachedPostedBook(count);
    if (!Database::folderHoldsCompany(folder)) {
        auto db = Database::createFolder(folder);
        writePostedBook(*db, makeJvs(count));
    }
    return folder;
}

// The posted book of `count` JVs in a server database, written when the
// database holds no company yet (a build cut short is dropped first).
inline void serverPostedBook(int count, const ServerLocation &where)
{
    if (Database::serverDatabaseExists(where.host, where.database)) {
        if (Database::openServer(where)->tableExists(u"Company")) return;
        Database::dropServerDatabase(where.host, where.database);
    }
    writePostedBook(*Database::createServer(where), makeJvs(count));
}

} // namespace kor::bench
