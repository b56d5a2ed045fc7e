// The "Post Journal Vouchers" dialog without widgets: the count shown when
// it opens, the refusal while a JV window is open, the lock questions, and
// the run over JVPosting with its progress.
#pragma once

#include "database/Database.h"
#include "journal/JVPosting.h"
#include "session/Prompts.h"
#include "session/WindowRegistry.h"

namespace kor {

class JVPostModel
{
public:
    JVPostModel(Database &db, Prompts &prompts, const WindowRegistry &windows, LockOwnerId owner);

    qint64 count() const { return m_count; }
    QString countText() const; // "2 JV(s) to be posted"
    // OK: true (the dialog's result OK) once both table locks were taken.
    bool run(const std::function<void(int done, int total)> &progress = {});
    const PostingResult &result() const { return m_result; }

    // The instance name every JV window registers under.
    static QString jvWindowName() { return QStringLiteral("frmJV"); }

private:
    Database &m_db;
    Prompts &m_prompts;
    const WindowRegistry &m_windows;
    LockOwnerId m_owner;
    qint64 m_count = 0;
    PostingResult m_result;
};

} // namespace kor
