/*
 * Counts the unposted JVs when built and, on run, hands the posting to JVPosting, turning its lock
 * refusals, errors and skipped JVs into prompts. The refusals come first, then the posting, then
 * the report of what was left out. The result of run tells how far the work got with the locks,
 * not whether every JV was posted.
 */
#include "journal/JVPostModel.h"

#include "session/ProgramTexts.h"

namespace kor {

JVPostModel::JVPostModel(Database &db, Prompts &prompts, const WindowRegistry &windows, LockOwnerId owner)
    : m_db(db), m_prompts(prompts), m_windows(windows), m_owner(owner)
{
    m_count = JVPosting(m_db, m_owner).countUnposted();
}

QString JVPostModel::countText() const
{
    return QString(QString::number(m_count) + QStringLiteral(" JV(s) to be posted"));
}

bool JVPostModel::run(const std::function<void(int, int)> &progress)
{
    // The count dates from construction; postAll counts again under its locks.
    if (m_count == 0) return false;
    if (m_windows.find(jvWindowName())) {
        m_prompts.error(
            programTitle(),
            QStringLiteral("A conflicting program is running...\rPlease close 'Journal Voucher' form"));
        return false;
    }
    bool locked = false;
    const LockRetry retry = [this](const QString &message) {
        return m_prompts.question(Icon::Error, programTitle(), message, Buttons::RetryCancel) ==
               Answer::Retry;
    };
    // Both locks are taken before the first progress step, so the first call
    // (or the end of a run with nothing left to post) marks them held.
    const auto step = [&](int done, int total) {
        locked = true;
        if (progress) progress(done, total);
    };
    try {
        m_result = JVPosting(m_db, m_owner).postAll(retry, step);
        locked = true;
    } catch (const DbError &e) {
        m_prompts.error(programTitle(), e.message());
        // Giving up a lock at the start returns false. A failure after the first step returns
        // true, as batches committed before it stay posted.
        return locked || e.kind() != DbErrorKind::TableLocked;
    }
    if (!m_result.notPosted.empty()) {
        QStringList lines;
        for (const NotPosted &n : m_result.notPosted)
            lines << n.jv + QStringLiteral(": ") + n.reason;
        m_prompts.warning(programTitle(),
                          QString(QStringLiteral("These JVs were not posted:\r") + lines.join(u'\r')));
    }
    return true;
}

} // namespace kor
