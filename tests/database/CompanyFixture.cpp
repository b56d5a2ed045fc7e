/*
 * Gives each test a new, empty company on the backend named by its parameter and takes it away
 * afterwards. SetUp records where the company lives, in server or folder, and openAgain and
 * TearDown rely on that record to reach the same place. The remaining helpers fill tables with
 * simple records.
 */
#include "CompanyFixture.h"

#include "TestSupport.h"

namespace kor::test {

void CompanyFixture::SetUp()
{
    if (GetParam() == Backend::PostgreSQL) {
        KOR_REQUIRE_POSTGRES();
        server = {postgresHost(), uniqueDatabaseName()};
        db = Database::createServer(server);
    } else {
        ASSERT_TRUE(tmp.isValid());
        folder = tmp.filePath(QStringLiteral("Company"));
        db = Database::createFolder(folder);
    }
}

void CompanyFixture::TearDown()
{
    // The session has to close first, as PostgreSQL refuses to drop a database that still has
    // connections. server.database is empty if SetUp left before naming one, and then there is
    // nothing to drop.
    db.reset();
    if (GetParam() == Backend::PostgreSQL && !server.database.isEmpty())
        Database::dropServerDatabase(server.host, server.database);
}

std::unique_ptr<Database> CompanyFixture::openAgain() const
{
    return GetParam() == Backend::PostgreSQL ? Database::openServer(server) : Database::openFolder(folder);
}

void CompanyFixture::addChart(int accounts, int subAccounts)
{
    // One transaction covers the whole chart. For example, addChart(2, 1) stores accounts A1 and
    // A2 plus one S1 in each of the three sub-account tables, five records together.
    Database::Transaction tx(*db);
    for (int id = 1; id <= accounts; ++id)
        db->insert(make(u"GLAccnt", {{"GLAccountID", id},
                                     {"GLAccount", QStringLiteral("A%1").arg(id)},
                                     {"AccountName", QStringLiteral("Account %1").arg(id)},
                                     {"AccountType", 1}}));
    for (int level = 1; level <= 3; ++level)
        for (int id = 1; id <= subAccounts; ++id)
            db->insert(make(QStringLiteral("GLAcSub%1").arg(level),
                            {{"SubAccountID", id},
                             {"SubAccount", QStringLiteral("S%1").arg(id)},
                             {"SubAccountName", QStringLiteral("Sub %1").arg(id)}}));
    tx.commit();
}

Record CompanyFixture::make(QStringView table,
                            std::initializer_list<std::pair<const char *, QVariant>> values)
{
    Record r(Database::layout(table));
    for (const auto &[field, value] : values)
        r.setValue(QString::fromLatin1(field), value);
    return r;
}

std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace kor::test
