/*
 * Fills the account table of a company and overwrites one page of its trees in the file. The root
 * page number comes from SQLite's own schema table through a read-only handle; from there the code
 * reads raw page headers and follows right-most children down to the page wanted. Filling comes
 * first, as the table needs three levels of pages for an interior page below the root.
 */
#include "PageDamage.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kor::test {

namespace {

constexpr char kInteriorTable = 0x05;

qint64 rootPage(const QString &file, const char *sql)
{
    sqlite3 *h = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    const qint64 root = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    sqlite3_close(h);
    return root;
}

} // namespace

void fillWideAccounts(Database &db, int count)
{
    Database::Transaction tx(db);
    for (int i = 0; i < count; ++i) {
        Record r(Database::layout(u"GLAccnt"));
        r.setValue(u"GLAccountID", i + 1);
        r.setValue(u"GLAccount", QString::number(100000 + i));
        r.setValue(u"AccountName", QStringLiteral("Account %1").arg(i));
        // 1200 characters of notes leave few accounts per page, so the tree grows deep.
        r.setValue(u"Notes", QString(1200, QChar(u'a' + i % 26)));
        r.setValue(u"AccountType", 1);
        db.insert(r);
    }
    tx.commit();
}

void damageAccountsPage(const QString &file, DamagedPage page)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(16);
    // The page size is stored in two bytes, big-endian, and 1 stands for 65536, which does not
    // fit.
    const quint16 rawSize = qFromBigEndian<quint16>(f.read(2).constData());
    const qint64 pageSize = rawSize == 1 ? 65536 : rawSize;
    const auto header = [&](qint64 number) {
        // Pages count from 1: at 4096 bytes a page, page 3 starts at 8192.
        f.seek((number - 1) * pageSize);
        return f.read(12);
    };
    const auto rightMost = [](const QByteArray &h) {
        return qint64(qFromBigEndian<quint32>(h.constData() + 8));
    };

    qint64 target = 0;
    if (page == DamagedPage::Index) {
        target =
            rootPage(file, "SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = 'GLAccnt' "
                           "AND sql LIKE '%\"GLAccount\"%' AND sql NOT LIKE '% WHERE %'");
    } else {
        const qint64 root =
            rootPage(file, "SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = 'GLAccnt'");
        QByteArray h = header(root);
        ASSERT_EQ(h[0], kInteriorTable);
        target = rightMost(h);
        h = header(target);
        if (page == DamagedPage::Interior) {
            ASSERT_EQ(h[0], kInteriorTable) << "the table needs three levels";
        } else {
            // Goes down until a page is no longer interior, which is the last leaf.
            while (h[0] == kInteriorTable) {
                target = rightMost(h);
                h = header(target);
            }
        }
    }
    // Page 1 holds the file header and the schema, and 0 means no root was found.
    ASSERT_GT(target, 1);
    f.seek((target - 1) * pageSize);
    f.write(QByteArray(int(pageSize), char(0xA5)));
    f.close();
}

} // namespace kor::test
