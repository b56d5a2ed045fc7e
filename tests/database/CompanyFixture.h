// A fresh, empty company on each storage backend: a folder in a temporary
// directory for SQLite, a throwaway database on the test server for
// PostgreSQL. Suites parameterised by Backend run their cases on both.
#pragma once

#include "database/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace kor::test {

class CompanyFixture : public ::testing::TestWithParam<Backend>
{
public:
    // A record of `table` with the given field values.
    static Record make(QStringView table, std::initializer_list<std::pair<const char *, QVariant>> values);

protected:
    void SetUp() override;
    void TearDown() override;

    // Accounts with IDs 1..accounts (codes "A1"...) and, on each sub-account
    // level, sub-accounts with IDs 1..subAccounts: the chart that JVs
    // written straight into the tables refer to.
    void addChart(int accounts, int subAccounts = 0);
    // A second session on the same company: another user.
    std::unique_ptr<Database> openAgain() const;
    std::unique_ptr<Database> db;
    QTemporaryDir tmp;
    QString folder;
    ServerLocation server;
};

std::string backendName(const ::testing::TestParamInfo<Backend> &info);

} // namespace kor::test

#define KOR_ON_BOTH_BACKENDS(Suite)                                                                          \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                                \
                             ::testing::Values(::kor::Backend::SQLite, ::kor::Backend::PostgreSQL),          \
                             ::kor::test::backendName)
