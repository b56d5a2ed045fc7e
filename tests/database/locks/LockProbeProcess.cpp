/*
 * Runs the probe program as a child process, so that a test meets locks held by a different
 * process. One long-lived child, kept in m_holder, holds a lock until it is killed; short-lived
 * ones each try a lock, report and exit. Both kinds get the location, the action and the lock
 * wanted as arguments and answer on standard output.
 */
#include "LockProbeProcess.h"

namespace kor::test {

namespace {

constexpr int startTimeoutMs = 15000;

QString probePath()
{
    return QStringLiteral(KOR_LOCK_PROBE_PATH);
}

} // namespace

LockProbeProcess::~LockProbeProcess()
{
    killHolder();
}

bool LockProbeProcess::hold(const QStringList &what, QString *problem)
{
    killHolder();
    m_holder = std::make_unique<QProcess>();
    m_holder->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_holder->start(probePath(), m_location + QStringList{QStringLiteral("hold")} + what);
    QByteArray out;
    // Output may arrive in pieces, so it is gathered up to the first newline; a timeout or the
    // child's exit also ends the loop. A refusal ends in a newline too, hence the exact comparison
    // with "ready".
    while (!out.contains('\n') && m_holder->waitForReadyRead(startTimeoutMs))
        out += m_holder->readAllStandardOutput();
    if (out.trimmed() == "ready") return true;
    *problem = QStringLiteral("probe did not get the lock: ") + QString::fromUtf8(out.trimmed()) +
               m_holder->errorString();
    killHolder();
    return false;
}

void LockProbeProcess::killHolder()
{
    if (!m_holder) return;
    if (m_holder->state() != QProcess::NotRunning) {
        m_holder->kill(); // SIGKILL
        m_holder->waitForFinished(startTimeoutMs);
    }
    m_holder.reset();
}

ProbeOutcome LockProbeProcess::tryLock(const QStringList &what, bool once) const
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(probePath(),
                m_location + QStringList{once ? QStringLiteral("try-once") : QStringLiteral("try")} + what);
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        probe.waitForFinished();
        return {QStringLiteral("probe hung"), -1};
    }
    const QStringList words =
        QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (words.size() != 2) return {QStringLiteral("probe said: ") + words.join(QLatin1Char(' ')), -1};
    return {words[0], words[1].toLongLong()};
}

} // namespace kor::test
