/*
 * Builds one template company on first use and hands out an opened copy of its file for each
 * input. Changes an import makes stay in the copy, so the template is never imported into again.
 * Counts taken before and after an import can then be compared.
 */
#include "FuzzCompany.h"

#include "accounts/ChartImport.h"
#include "database/TableLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace kor::fuzz {

namespace {

const char *const Accounts = "GLAccount,AccountName,AccountType,RetainedEarnings\n"
                             "1000,Bank,1,\n1200,Receivables,1,\n2000,Payables,2,\n"
                             "3000,Retained Earnings,5,1\n4000,Sales,3,\n5000,Rent,4,\n";
const char *const Subs = "SubAccount,SubAccountName\nS1,East\nS2,West\n";

struct Pristine
{
    QTemporaryDir dir;
    QString made = dir.filePath(QStringLiteral("made"));
    QString work = dir.filePath(QStringLiteral("work"));

    Pristine()
    {
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these must outlast the constructor.
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        auto db = Database::createFolder(made);
        if (!importChart(*db, ChartLevel{0}, QString::fromLatin1(Accounts)).refused.empty()) std::abort();
        for (int level = 1; level <= 3; ++level)
            if (!importChart(*db, ChartLevel{level}, QString::fromLatin1(Subs)).refused.empty()) std::abort();
        QDir().mkpath(work);
    }
};

} // namespace

// Every call reuses the same work path, so the Database from an earlier call must be gone before
// the next one.
std::unique_ptr<Database> freshCompany()
{
    static Pristine pristine;
    const QString file = QStringLiteral("/company.DAT");
    // QFile::copy refuses to overwrite, so without this the second input would abort.
    QFile::remove(pristine.work + file);
    if (!QFile::copy(pristine.made + file, pristine.work + file)) std::abort();
    return Database::openFolder(pristine.work);
}

// Counts follow the order of companyTables(), so two lists compare table by table.
QList<qint64> recordCounts(Database &db)
{
    QList<qint64> counts;
    for (const TableLayout &t : companyTables())
        counts << db.recordCount(t.name);
    return counts;
}

} // namespace kor::fuzz
