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
    db.reset();
    if (GetParam() == Backend::PostgreSQL && !server.database.isEmpty())
        Database::dropServerDatabase(server.host, server.database);
}

std::unique_ptr<Database> CompanyFixture::openAgain() const
{
    return GetParam() == Backend::PostgreSQL ? Database::openServer(server) : Database::openFolder(folder);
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
