// A lock_probe child process: a real second user of the company.
#pragma once

#include <QProcess>
#include <QStringList>
#include <memory>

namespace kor::test {

struct ProbeOutcome
{
    QString status; // "granted", "refused", "failed", or what went wrong
    qint64 elapsedMs = -1;
};

class LockProbeProcess
{
public:
    // `location` is {"local", folder} or {"server", host, database}.
    explicit LockProbeProcess(QStringList location) : m_location(std::move(location)) {}
    ~LockProbeProcess();

    // Starts a holder of `what` (see LockProbe.cpp) and waits for "ready";
    // false (with the probe's words in *problem) when it did not get there.
    bool hold(const QStringList &what, QString *problem);
    // SIGKILL of the holder, as when the program is killed with kill -9.
    void killHolder();

    // Runs a probe that tries `what` with the standard retry (or once).
    ProbeOutcome tryLock(const QStringList &what, bool once = false) const;

private:
    QStringList m_location;
    std::unique_ptr<QProcess> m_holder;
};

} // namespace kor::test
