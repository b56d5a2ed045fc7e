// Helpers shared by the test binaries: the test PostgreSQL server's presence,
// unique names for throwaway databases, paths of the built executables.
#pragma once

#include <QString>

class QWidget;

namespace kor::test {

// True when scripts/test started a PostgreSQL server for this run
// (the standard libpq variables PGHOST, PGPORT, PGUSER, PGPASSWORD are set).
bool postgresAvailable();
// True when the run must not skip the server tests (KOR_REQUIRE_PG=1).
bool postgresRequired();
// The host tests connect to (PGHOST).
QString postgresHost();
// A database name unique to this process and call, lower case.
QString uniqueDatabaseName(const QString &prefix = QStringLiteral("kor_t"));
// The built `kor` tool.
QString korExecutable();
// Saves what `window` shows as DIR/<name>.png when KOR_SNAPSHOTS=DIR is set,
// for a look at the windows the GUI tests build.
void saveSnapshot(QWidget *window, const QString &name);

} // namespace kor::test

// Skips a server test when no server runs, but fails it when the run
// requires the server, so a broken setup can never pass as "skipped".
#define KOR_REQUIRE_POSTGRES()                                                                               \
    do {                                                                                                     \
        if (!::kor::test::postgresAvailable()) {                                                             \
            if (::kor::test::postgresRequired())                                                             \
                FAIL() << "KOR_REQUIRE_PG=1 but no PostgreSQL server is configured (PGHOST unset)";          \
            GTEST_SKIP() << "no PostgreSQL server for this run";                                             \
        }                                                                                                    \
    } while (0)
