// A second process for the lock tests: takes one lock through its own
// LockManager and either holds it until killed or reports how a try went.
//
//   lock_probe local FOLDER        ACTION WHAT...
//   lock_probe server HOST DBNAME  ACTION WHAT...
//   ACTION: hold | try | try-once
//   WHAT:   company shared|exclusive | open-table T shared|exclusive
//           | record T KEY | table T | store T
//
// hold prints "ready" once the lock is granted and sleeps until killed (or
// prints the refusal and exits 1); try prints "<granted|refused|failed> <ms>".
#include "database/locks/LockManager.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>
#include <unistd.h>

using namespace kor;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: lock_probe local FOLDER|server HOST DB hold|try|try-once WHAT...\n");
    return 2;
}

const char *statusWord(LockStatus status)
{
    switch (status) {
    case LockStatus::Granted:
        return "granted";
    case LockStatus::Refused:
        return "refused";
    case LockStatus::Failed:
        return "failed";
    }
    return "?";
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    QString error;
    std::unique_ptr<LockManager> locks;
    if (args.size() >= 2 && args[0] == QLatin1String("local")) {
        locks = LockManager::forFolder(args[1], &error);
        args = args.mid(2);
    } else if (args.size() >= 3 && args[0] == QLatin1String("server")) {
        locks = LockManager::forServer({args[1], args[2]}, &error);
        args = args.mid(3);
    } else {
        return usage();
    }
    if (!locks) {
        std::printf("failed %s\n", qPrintable(error));
        return 1;
    }
    if (args.size() < 2) return usage();

    const QString action = args[0];
    const QString what = args[1];
    const RetryPolicy retry =
        action == QLatin1String("try-once") ? RetryPolicy::once() : RetryPolicy::standard();
    const auto mode = [](const QString &word) {
        return word == QLatin1String("exclusive") ? LockMode::Exclusive : LockMode::Shared;
    };

    const LockOwnerId owner = locks->newOwner();
    QElapsedTimer timer;
    timer.start();
    LockResult result;
    if (what == QLatin1String("company") && args.size() == 3)
        result = locks->openCompany(owner, mode(args[2]), retry);
    else if (what == QLatin1String("open-table") && args.size() == 4)
        result = locks->openTable(owner, args[2].toInt(), mode(args[3]), retry);
    else if (what == QLatin1String("record") && args.size() == 4)
        result = locks->lockRecord(owner, args[2].toInt(), args[3].toUtf8(), retry);
    else if (what == QLatin1String("table") && args.size() == 3)
        result = locks->lockTable(owner, args[2].toInt(), retry);
    else if (what == QLatin1String("store") && args.size() == 3)
        result = locks->lockTableForStore(owner, args[2].toInt(), retry);
    else
        return usage();
    const qint64 elapsed = timer.elapsed();

    if (action == QLatin1String("hold")) {
        if (!result.granted()) {
            std::printf("%s %s\n", statusWord(result.status), qPrintable(result.message));
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    std::printf("%s %lld\n", statusWord(result.status), static_cast<long long>(elapsed));
    return 0;
}
