#include "CompanyFixture.h"
#include "PageDamage.h"

#include "companydata/CompanyBackup.h"
#include "companydata/CompanyDataError.h"
#include "companydata/CompanyPack.h"
#include "companydata/SampleData.h"
#include "database/audit/AuditLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <sqlite3.h>

#include <algorithm>

namespace kor::test {
namespace {

const QString Title = QStringLiteral("Kor General Ledger");

CompanyDataError::Kind failureKind(const std::function<void()> &f)
{
    try {
        f();
    } catch (const CompanyDataError &e) {
        return e.kind();
    }
    ADD_FAILURE() << "no CompanyDataError";
    return CompanyDataError::Kind::Failed;
}

TEST(BackupFolderTest, WeekdayFolderInTheUsersLanguage)
{
    const QDate tuesday(2024, 6, 11);
    EXPECT_EQ(defaultBackupFolder("/data/Co", tuesday, QLocale(QLocale::English)), "/data/Co/backup/Tuesday");
    EXPECT_EQ(defaultBackupFolder("/data/Co/", tuesday, QLocale(QLocale::German)),
              "/data/Co/backup/Dienstag");
}

TEST(BackupFolderTest, TypedFolderChecks)
{
    const struct
    {
        const char *typed;
        const char *refusal;
    } cases[] = {{"", "Backup to folder must be entered"},
                 {"/ab", "Backup to folder invalid"},
                 {"/data/Co", "Backup to folder must not be same as database folder"},
                 {"/data/Co/", "Backup to folder must not be same as database folder"},
                 {"/DATA/co", "Backup to folder must not be same as database folder"},
                 {"/data/Co/backup/Monday/", ""}};
    for (const auto &c : cases) {
        QString folder = QString::fromLatin1(c.typed);
        EXPECT_EQ(checkBackupFolder(folder, "/data/Co"), QString::fromLatin1(c.refusal)) << c.typed;
    }
    QString trailing = "/data/Co/backup/Monday/";
    checkBackupFolder(trailing, "/data/Co");
    EXPECT_EQ(trailing, "/data/Co/backup/Monday");
}

class BackupTest : public CompanyFixture
{
};

TEST_P(BackupTest, CopyOpensAsTheSameCompany)
{
    if (GetParam() == Backend::PostgreSQL) {
        EXPECT_EQ(failureKind([&] { backupCompany(*db, "/tmp/kor-never", Title); }),
                  CompanyDataError::Kind::Refused);
        return;
    }
    LoadSampleData(*db, SampleRegion::Generic, QDate(2024, 6, 15));
    QFile extra(QDir(folder).filePath("notes.txt"));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write("kept");
    extra.close();
    const QString target = defaultBackupFolder(folder, QDate(2024, 6, 11), QLocale(QLocale::English));
    QDir().mkpath(target);
    QFile stale(QDir(target).filePath(Database::dataFileName()));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("last week's copy");
    stale.close();

    const BackupResult r = backupCompany(*db, target, Title);
    EXPECT_EQ(r.folder, target);
    EXPECT_TRUE(QFile::exists(QDir(target).filePath("notes.txt")));
    EXPECT_FALSE(QDir(target).exists("backup")); // files only
    auto copy = Database::openFolder(target);
    EXPECT_EQ(copy->recordCount(u"JVDet"), db->recordCount(u"JVDet"));
    EXPECT_EQ(copy->first({.table = "Company"})->text(u"CompanyName"), "Sample Data");
    // The session is back to shared use: a second session may open again.
    EXPECT_NO_THROW(openAgain());
}

TEST_P(BackupTest, RefusedWhileAnotherUserHasTheCompanyOpen)
{
    auto other = openAgain();
    const QString target = tmp.filePath("elsewhere");
    if (GetParam() == Backend::SQLite) {
        try {
            backupCompany(*db, target, Title);
            FAIL();
        } catch (const CompanyDataError &e) {
            EXPECT_EQ(e.message(), "No one else can be using Kor General Ledger");
        }
        EXPECT_FALSE(QDir(target).exists());
    }
    try {
        packCompany(*db, Title);
        FAIL();
    } catch (const CompanyDataError &e) {
        EXPECT_EQ(e.kind(), CompanyDataError::Kind::InUse);
    }
}

TEST_P(BackupTest, PackRunsEveryTableInOrderWithFiftyFiveSteps)
{
    LoadSampleData(*db, SampleRegion::Generic, QDate(2024, 6, 15));
    std::vector<int> steps;
    packCompany(*db, Title, [&](int step) { steps.push_back(step); });
    ASSERT_EQ(steps.size(), size_t(PackSteps));
    for (int i = 0; i < PackSteps; ++i)
        EXPECT_EQ(steps[size_t(i)], i + 1);
    EXPECT_EQ(packOrder().size(), 54);
    EXPECT_EQ(packOrder().first(), "JVDet");
    EXPECT_EQ(packOrder().last(), "Logo");
    EXPECT_EQ(db->recordCount(u"GLAccnt"), 72);
    EXPECT_NO_THROW(openAgain());
}

// Damages the index of GLAccnt's account numbers behind SQLite's back: the
// index is rebuilt under a different definition, then the definition is
// put back, so its entries no longer match the rows.
void damageAccountIndex(const QString &file)
{
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &h), SQLITE_OK);
    char *error = nullptr;
    const auto exec = [&](const char *sql) {
        ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
    };
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT name, sql FROM sqlite_master WHERE type='index' AND tbl_name='GLAccnt' "
                       "AND sql IS NOT NULL AND sql NOT LIKE '%KOR_NOCASE%' LIMIT 1",
                       -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const QByteArray name = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
    const QByteArray sql = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    exec("PRAGMA writable_schema=ON");
    exec(QByteArray("UPDATE sqlite_master SET sql = 'CREATE INDEX \"" + name +
                    "\" ON \"GLAccnt\"(\"AccountName\")' "
                    "WHERE name = '" +
                    name + "'")
             .constData());
    exec("PRAGMA writable_schema=OFF");
    sqlite3_close(h);
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &h), SQLITE_OK);
    exec(QByteArray("REINDEX \"" + name + "\"").constData());
    exec("PRAGMA writable_schema=ON");
    QByteArray original = sql;
    original.replace("'", "''");
    exec(QByteArray("UPDATE sqlite_master SET sql = '" + original + "' WHERE name = '" + name + "'")
             .constData());
    exec("PRAGMA writable_schema=OFF");
    sqlite3_close(h);
}

// The damage is made in the SQLite file itself, so this case has no server twin.
using LocalPack = BackupTest;

TEST_P(LocalPack, PackMendsADamagedIndex)
{
    LoadSampleData(*db, SampleRegion::Generic, QDate(2024, 6, 15));
    db.reset();
    damageAccountIndex(QDir(folder).filePath(Database::dataFileName()));
    db = Database::openFolder(folder);
    const auto check = [&] { return db->query("PRAGMA integrity_check").front().value(0).toString(); };
    ASSERT_NE(check(), "ok");
    packCompany(*db, Title);
    EXPECT_EQ(check(), "ok");
    EXPECT_EQ(db->recordCount(u"GLAccnt"), 72);
    EXPECT_TRUE(db->locate(u"GLAccnt", {"GLAccount"}, {QStringLiteral("4000")}));
}

// Real damaged pages: Pack copies the files first, then keeps every row
// it can still read, rebuilds the table and says how many rows were lost.
TEST_P(LocalPack, PackSalvagesEveryReadableRowOfADamagedPage)
{
    constexpr int kAccounts = 3000;
    const struct
    {
        DamagedPage page;
        qint64 fewestLost, mostLost;
    } cases[] = {
        {DamagedPage::Index, 0, 0}, {DamagedPage::Data, 1, 5}, {DamagedPage::Interior, 6, kAccounts - 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.page));
        const QString company = tmp.filePath(QStringLiteral("Damaged%1").arg(int(c.page)));
        const QString file = QDir(company).filePath(Database::dataFileName());
        fillWideAccounts(*Database::createFolder(company), kAccounts);
        damageAccountsPage(file, c.page);
        const QByteArray damaged = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        auto damagedDb = Database::openFolder(company);
        ASSERT_FALSE(damagedDb->integrityProblems(true).isEmpty());

        const PackResult r = packCompany(*damagedDb, Title);
        ASSERT_EQ(r.mended.size(), 1u);
        const TableMend &mend = r.mended.front();
        EXPECT_EQ(mend.table, "GLAccnt");
        ASSERT_TRUE(mend.rowsLost.has_value());
        EXPECT_GE(*mend.rowsLost, c.fewestLost);
        EXPECT_LE(*mend.rowsLost, c.mostLost);
        EXPECT_EQ(mend.rowsKept + *mend.rowsLost, kAccounts);
        EXPECT_EQ(damagedDb->recordCount(u"GLAccnt"), mend.rowsKept);
        EXPECT_TRUE(damagedDb->integrityProblems(true).isEmpty());
        // The first account sits on a sound page in every case and is found by its index.
        EXPECT_TRUE(damagedDb->locate(u"GLAccnt", {"GLAccount"}, {QStringLiteral("100000")}));
        EXPECT_TRUE(describeMend(mend).startsWith("GLAccnt.DAT: "));
        // The file as it was stays in the backup folder, page for page (the
        // engine's copy renews only the file header's counters).
        EXPECT_EQ(r.backupFolder, QDir::cleanPath(packBackupFolder(company)));
        QFile kept(QDir(r.backupFolder).filePath(Database::dataFileName()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        const QByteArray copy = kept.readAll();
        EXPECT_EQ(copy.size(), damaged.size());
        EXPECT_TRUE(copy.mid(100) == damaged.mid(100));
    }
}

// A data file cut short (a copy or a full disk that stopped early): opening
// it for use refuses it as damaged and leaves it as it is; opening it to be
// repaired gives it its length back, and Pack keeps every account on the
// pages it still holds. With the pages that list the tables gone too, nothing
// can be kept and the file is left exactly as it was.
TEST_P(LocalPack, PackKeepsWhatACutShortFileStillHolds)
{
    constexpr int kAccounts = 3000;
    const auto damagedMessage = [](const QString &company, Database::Opening opening) {
        try {
            Database::openFolder(company, opening);
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbErrorKind::Corrupt);
            return e.message();
        }
        return QStringLiteral("opened");
    };
    const auto bytes = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString company = tmp.filePath(QStringLiteral("CutShort"));
    const QString file = QDir(company).filePath(Database::dataFileName());
    fillWideAccounts(*Database::createFolder(company), kAccounts);
    const qint64 full = QFileInfo(file).size();
    const QString deep = tmp.filePath(QStringLiteral("CutDeep"));
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(QFile::copy(file, QDir(deep).filePath(Database::dataFileName())));

    ASSERT_TRUE(QFile::resize(file, full - full / 8));
    const QByteArray cut = bytes(file);
    EXPECT_TRUE(damagedMessage(company, Database::Opening::ForUse).contains(u"cut short"));
    EXPECT_EQ(bytes(file), cut);

    auto db = Database::openFolder(company, Database::Opening::ForRepair);
    EXPECT_EQ(QFileInfo(file).size(), full);
    const PackResult r = packCompany(*db, Title);
    const auto accounts = std::find_if(r.mended.begin(), r.mended.end(),
                                       [](const TableMend &m) { return m.table == "GLAccnt"; });
    ASSERT_NE(accounts, r.mended.end());
    EXPECT_GT(accounts->rowsKept, kAccounts / 2);
    EXPECT_LT(accounts->rowsKept, kAccounts);
    EXPECT_EQ(db->recordCount(u"GLAccnt"), accounts->rowsKept);
    EXPECT_TRUE(db->integrityProblems(true).isEmpty());
    EXPECT_TRUE(db->locate(u"GLAccnt", {"GLAccount"}, {QStringLiteral("100000")}));
    // The trail's last pages went with the rest; its rows are salvaged too,
    // or the final compaction would stop at them.
    EXPECT_TRUE(std::any_of(r.mended.begin(), r.mended.end(),
                            [](const TableMend &m) { return m.table == AuditLog::tableName(); }));
    db.reset();
    EXPECT_NO_THROW(Database::openFolder(company));

    const QString deepFile = QDir(deep).filePath(Database::dataFileName());
    ASSERT_TRUE(QFile::resize(deepFile, 8192));
    EXPECT_TRUE(damagedMessage(deep, Database::Opening::ForRepair).contains(u"nothing in it can be read"));
    EXPECT_EQ(QFileInfo(deepFile).size(), 8192);
}

// A stop from the progress window, before the first file or in the middle
// of the data file: the backup fails as cancelled and last week's copy of
// the data file is still whole under its name, with nothing half-written.
TEST_P(LocalPack, CancelledBackupLeavesThePreviousCopyIntact)
{
    LoadSampleData(*db, SampleRegion::Generic, QDate(2024, 6, 15));
    // Enough data that the engine copies it in several steps.
    db->insert(make(u"Logo", {{"Logo", QByteArray(3 << 20, 'L')}}));
    const QString target = tmp.filePath("backup-Tuesday");
    backupCompany(*db, target, Title);
    const qint64 accounts = db->recordCount(u"GLAccnt");
    db->execute("DELETE FROM GLAccnt WHERE GLAccountID > 10");
    ASSERT_LT(db->recordCount(u"GLAccnt"), accounts);

    for (const int stopAt : {1, 3}) {
        std::vector<std::pair<qint64, qint64>> reports;
        const BackupProgress progress = [&](qint64 done, qint64 total) {
            reports.emplace_back(done, total);
            return int(reports.size()) < stopAt;
        };
        EXPECT_EQ(failureKind([&] { backupCompany(*db, target, Title, progress); }),
                  CompanyDataError::Kind::Cancelled)
            << stopAt;
        ASSERT_EQ(reports.size(), size_t(stopAt));
        if (stopAt > 1) { // stopped inside the data file
            EXPECT_GT(reports.back().first, 0);
            EXPECT_LT(reports.back().first,
                      QFileInfo(QDir(folder).filePath(Database::dataFileName())).size());
        }
        EXPECT_EQ(QDir(target).entryList({"*.part"}, QDir::Files), QStringList{});
        EXPECT_EQ(Database::openFolder(target)->recordCount(u"GLAccnt"), accounts) << stopAt;
    }
    // The company is shared again after a cancel, and a full run reports to the end.
    EXPECT_NO_THROW(openAgain());
    qint64 last = -1, total = 0;
    backupCompany(*db, target, Title, [&](qint64 done, qint64 all) {
        EXPECT_GE(done, last);
        last = done;
        total = all;
        return true;
    });
    EXPECT_EQ(last, total);
    EXPECT_EQ(Database::openFolder(target)->recordCount(u"GLAccnt"), db->recordCount(u"GLAccnt"));
}

KOR_ON_BOTH_BACKENDS(BackupTest);
INSTANTIATE_TEST_SUITE_P(Backends, LocalPack, ::testing::Values(::kor::Backend::SQLite),
                         ::kor::test::backendName);

} // namespace
} // namespace kor::test
