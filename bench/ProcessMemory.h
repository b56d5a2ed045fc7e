// The benchmarks' memory figures, read from the kernel's view of this process.
#pragma once

#include <QByteArray>
#include <QFile>

namespace kor::bench {

// A "/proc/self/status" figure in kB: "VmRSS:" is the resident memory now,
// "VmHWM:" its peak. 0 when it cannot be read.
inline long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return 0;
}

inline long residentKb()
{
    return statusKb("VmRSS:");
}

} // namespace kor::bench
