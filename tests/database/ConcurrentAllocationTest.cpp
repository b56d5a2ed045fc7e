// Two processes drawing JV numbers from one control table at the same time
// never receive the same number, and none is lost.
#include "CompanyFixture.h"

#include <QProcess>
#include <QSet>

namespace kor::test {
namespace {

using ConcurrentAllocation = CompanyFixture;

TEST_P(ConcurrentAllocation, TwoProcessesNeverShareANumber)
{
    constexpr int kEach = 500;
    QStringList where = GetParam() == Backend::SQLite ? QStringList{folder}
                                                      : QStringList{"--server", server.host, server.database};
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(KOR_ALLOCATE_PROBE), where + QStringList{QString::number(kEach)});
        procs.push_back(std::move(p));
    }
    QSet<int> seen;
    int total = 0;
    for (auto &p : procs) {
        ASSERT_TRUE(p->waitForFinished(240000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray &line : p->readAllStandardOutput().split('\n')) {
            if (line.isEmpty()) continue;
            ++total;
            seen.insert(line.toInt());
        }
    }
    EXPECT_EQ(total, 2 * kEach);
    EXPECT_EQ(seen.size(), 2 * kEach); // no number handed out twice
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 1001);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 1000 + 2 * kEach); // none skipped
}

KOR_ON_BOTH_BACKENDS(ConcurrentAllocation);

} // namespace
} // namespace kor::test
