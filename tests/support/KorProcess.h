// The built `kor` run as a user runs it: a process of its own, no standard
// input, its exit code and both outputs kept.
#pragma once

#include <QString>
#include <QStringList>

namespace kor::test {

struct KorRun
{
    int code = 0;
    QString out;
    QString err;
};

// Waits up to four minutes; a run that does not end fails the test.
KorRun runKor(const QStringList &args);

} // namespace kor::test
