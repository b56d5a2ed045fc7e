// A company created on each backend but not opened: the session under test
// opens it itself, as the program does.
#pragma once

#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "shell/CompanySession.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kor::test {

// Gives a test an empty company database and a session that has not opened it. The parameter picks
// the backend: path is a folder for SQLite and a database name for PostgreSQL, and host stays
// empty for SQLite.
class ShellCompanyFixture : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::PostgreSQL) {
            KOR_REQUIRE_POSTGRES();
            // Set only after the server check, so an empty host tells TearDown that there is no
            // server database to drop.
            host = postgresHost();
            path = uniqueDatabaseName();
            Database::createServer({host, path});
        } else {
            ASSERT_TRUE(tmp.isValid());
            path = tmp.filePath(QStringLiteral("Company"));
            Database::createFolder(path);
        }
        session = std::make_unique<CompanySession>(prompts, windows, host);
    }
    void TearDown() override
    {
        // The session goes first, because PostgreSQL refuses to drop a database that still has
        // connections.
        session.reset();
        if (GetParam() == Backend::PostgreSQL && !host.isEmpty()) Database::dropServerDatabase(host, path);
    }

    ScriptedPrompts prompts;
    WindowRegistry windows;
    QTemporaryDir tmp;
    QString host;
    QString path;
    std::unique_ptr<CompanySession> session;
};

} // namespace kor::test

// Runs a suite once per backend and ends the test names with the backend's name. The fully
// qualified names let it be used from any namespace.
#define KOR_SHELL_ON_BOTH_BACKENDS(Suite)                                                                    \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        Backends, Suite, ::testing::Values(::kor::Backend::SQLite, ::kor::Backend::PostgreSQL),              \
        [](const auto &info) {                                                                               \
            return std::string(info.param == ::kor::Backend::SQLite ? "SQLite" : "PostgreSQL");              \
        })
