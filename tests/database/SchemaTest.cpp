// A new company holds every table with the layout's fields in stored order
// and every index with its options, on both engines.
#include "CompanyFixture.h"

#include <QSqlField>

namespace kor::test {
namespace {

using Schema = CompanyFixture;

TEST_P(Schema, EveryTableHasItsFieldsInOrder)
{
    // The fixed count guards the loop: with an empty or shortened list the checks below would pass
    // without looking at the absent tables. Adding a table to the layout means changing this
    // number.
    ASSERT_EQ(companyTables().size(), 54u);
    for (const TableLayout &t : companyTables()) {
        SCOPED_TRACE(t.name.toStdString());
        ASSERT_TRUE(db->tableExists(t.name));
        // Both queries return the column name first, in the order the engine stores the columns.
        // PostgreSQL folds unquoted names to lower case, hence lower() here and toLower() on the
        // expected names.
        const auto columns =
            GetParam() == Backend::SQLite
                ? db->query(QStringLiteral("SELECT name FROM pragma_table_info(:t) ORDER BY cid"),
                            {{"t", t.name}})
                : db->query(QStringLiteral("SELECT column_name AS name FROM information_schema.columns "
                                           "WHERE table_schema = current_schema() AND table_name = lower(:t) "
                                           "ORDER BY ordinal_position"),
                            {{"t", t.name}});
        QStringList names;
        for (const QSqlRecord &c : columns)
            names << c.value(0).toString();
        QStringList expected;
        for (const FieldDef &f : t.fields)
            expected << (GetParam() == Backend::SQLite ? f.name : f.name.toLower());
        EXPECT_EQ(names, expected);
    }
}

TEST_P(Schema, EveryIndexExistsWithItsUniqueness)
{
    for (const TableLayout &t : companyTables()) {
        for (const IndexDef &ix : t.indexes) {
            // Index names carry the table as prefix, with "primary" in place of the layout's own
            // name for the primary key.
            QString name = t.name + u'_' + (ix.primary ? QStringLiteral("primary") : ix.name);
            SCOPED_TRACE(name.toStdString());
            if (GetParam() == Backend::SQLite) {
                const auto rows =
                    db->query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' "
                                             "AND name = :n"),
                              {{"n", name}});
                // SQLite builds no separate index for a single integer primary key that is the
                // rowid itself, so none must be listed. PostgreSQL always backs a primary key with
                // an index, and its branch needs no such exception.
                if (ix.primary && t.autoIncField() && ix.fields.size() == 1) {
                    EXPECT_TRUE(rows.empty()); // the rowid is the key
                    continue;
                }
                ASSERT_EQ(rows.size(), 1u);
                // The options are read from the text of the CREATE statement, which SQLite keeps
                // in its catalog. A change in how that statement is worded can fail these checks
                // even though the index works the same.
                const QString sql = rows.front().value(0).toString();
                EXPECT_EQ(sql.startsWith(QLatin1String("CREATE UNIQUE")), ix.unique);
                EXPECT_EQ(sql.contains(QLatin1String(" DESC")), ix.descending);
                EXPECT_EQ(sql.contains(QLatin1String("NOCASE")), ix.caseInsensitive);
            } else {
                const auto rows =
                    db->query(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE schemaname = "
                                             "current_schema() AND indexname = :n"),
                              {{"n", name.toLower()}});
                ASSERT_EQ(rows.size(), 1u);
                const QString sql = rows.front().value(0).toString();
                EXPECT_EQ(sql.startsWith(QLatin1String("CREATE UNIQUE")), ix.unique);
                EXPECT_EQ(sql.contains(QLatin1String(" DESC")), ix.descending);
                // Here ignoring case means an index on the lower() expression, where SQLite uses
                // the NOCASE collation.
                EXPECT_EQ(sql.contains(QLatin1String("lower(")), ix.caseInsensitive);
            }
        }
    }
}

TEST_P(Schema, CreatingOverAnExistingCompanyIsRefusedAndChangesNothing)
{
    db->insert(make(u"Company", {{"CompanyNo", 1}, {"CompanyName", "Acme"}}));
    // Closing the session first means the refusal has to come from the company that exists, not
    // from one still held open.
    db.reset();
    EXPECT_THROW(GetParam() == Backend::SQLite ? Database::createFolder(folder)
                                               : Database::createServer(server),
                 DbError);
    // The reopened session goes back into db, so TearDown closes it before removing the company.
    db = openAgain();
    EXPECT_EQ(db->findByKey(u"Company", {1})->text(u"CompanyName"), QStringLiteral("Acme"));
}

KOR_ON_BOTH_BACKENDS(Schema);

// A company file whose schema page is damaged is corrupt (repair may save
// it); a file without even the engine's header is no company at all and is
// left exactly as it is, without a lock file beside it.
TEST(LocalCompany, ADamagedDataFileIsCorruptAndAForeignOneNoCompany)
{
    const struct
    {
        bool keepHeader;
        DbErrorKind kind;
    } cases[] = {{true, DbErrorKind::Corrupt}, {false, DbErrorKind::Other}};
    for (const auto &c : cases) {
        QTemporaryDir tmp;
        // The returned session is a temporary that ends with this statement, so the company is
        // closed before its file is overwritten.
        if (c.keepHeader) Database::createFolder(tmp.path());
        QFile f(tmp.filePath(Database::dataFileName()));
        // In the second case the folder is still empty, and opening with ReadWrite creates the
        // file.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The SQLite header takes the first 100 bytes. The first case keeps it and overwrites
        // bytes 100 to 4095; the second fills all 4096 bytes from the start.
        f.seek(c.keepHeader ? 100 : 0);
        f.write(QByteArray(c.keepHeader ? 4096 - 100 : 4096, 'x'));
        f.close();
        // Clears away a lock file the creation may have left, so that the open starts without one.
        QFile::remove(tmp.filePath("company.LCK"));
        try {
            Database::openFolder(tmp.path());
            ADD_FAILURE() << "opened a damaged file";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
            if (!c.keepHeader) {
                EXPECT_TRUE(e.message().endsWith("is not a company database.")) << e.message().toStdString();
                EXPECT_FALSE(QFile::exists(tmp.filePath("company.LCK")));
            }
        }
    }
}

TEST(LocalCompany, AFolderWithoutDataFileIsNoCompany)
{
    QTemporaryDir tmp;
    EXPECT_FALSE(Database::folderHoldsCompany(tmp.path()));
    EXPECT_THROW(Database::openFolder(tmp.path()), DbError);
    EXPECT_THROW(Database::openFolder(tmp.filePath("missing")), DbError);
    // Hidden files are listed too, so a leftover of any name would show.
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()); // nothing left behind
}

// The first data written at creation (the sample) comes with the data file
// or not at all: a failure while writing it leaves the folder as it was.
TEST(LocalCompany, ACompanyAppearsOnlyWithItsFirstData)
{
    QTemporaryDir tmp;
    // Builds the callback that createFolder runs on the new company. It inserts before it throws,
    // so the failing case has already written data that must disappear.
    auto fill = [](bool fail) {
        return [fail](Database &db) {
            db.insert(CompanyFixture::make(u"Company", {{"CompanyNo", 1}, {"CompanyName", "Acme"}}));
            if (fail) throw DbError(DbErrorKind::Other, QStringLiteral("interrupted"));
        };
    };
    EXPECT_THROW(Database::createFolder(tmp.path(), fill(true)), DbError);
    EXPECT_FALSE(Database::folderHoldsCompany(tmp.path()));
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // The same folder is used again, so this also shows that the failed attempt does not stand in
    // the way of a new one.
    auto db = Database::createFolder(tmp.path(), fill(false));
    EXPECT_EQ(db->findByKey(u"Company", {1})->text(u"CompanyName"), QStringLiteral("Acme"));
}

} // namespace
} // namespace kor::test
