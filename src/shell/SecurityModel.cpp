/*
 * Keeps the user names in memory with a current row, which is -1 exactly when the list is empty.
 * Deleting goes through the database first, and then the list is read again instead of being
 * patched.
 */
#include "shell/SecurityModel.h"

#include "session/Access.h"
#include "session/EditError.h"
#include "session/ProgramTexts.h"

namespace kor {

SecurityModel::SecurityModel(CompanyContext &company, Prompts &prompts)
    : m_company(company), m_prompts(prompts)
{
    refresh();
}

void SecurityModel::refresh()
{
    // Read before the clear, because currentUser() looks the name up in m_names.
    const QString keep = currentUser();
    m_names.clear();
    // A company has a handful of users; the whole list is read at once.
    m_company.database->forEach(Selection{.table = QStringLiteral("Users")}, [this](const Record &user) {
        m_names << user.text(u"UserName");
        return true;
    });
    // indexOf gives -1 for a user who is gone, which max turns into the first row.
    m_current = m_names.isEmpty() ? -1 : std::max(0, int(m_names.indexOf(keep)));
}

void SecurityModel::setCurrentRow(int row)
{
    if (row >= 0 && row < m_names.size()) m_current = row;
}

void SecurityModel::moveTo(const QString &userName)
{
    // A user just stored is not in m_names until the list is read again.
    refresh();
    const int row = int(m_names.indexOf(userName));
    if (row >= 0) m_current = row;
}

bool SecurityModel::remove()
{
    const QString name = currentUser();
    if (name.isEmpty()) return false;
    if (m_prompts.question(Icon::Confirmation, programTitle(), QStringLiteral("Delete '%1'?").arg(name),
                           Buttons::OkCancel) != Answer::Ok)
        return false;
    Database &db = *m_company.database;
    const bool deleted = withEditError(
        m_prompts, QStringLiteral("tblUsers"),
        [&] {
            const auto user = db.locate(u"Users", {QStringLiteral("UserName")}, {name});
            // Thrown so that a vanished user takes the same error path as a failed delete.
            if (!user)
                throw DbError(DbErrorKind::RecordChanged,
                              QStringLiteral("The user has been deleted by another user."),
                              QStringLiteral("Users"));
            db.remove(*user);
        },
        [this] { refresh(); });
    // Saved because refresh() jumps to row 0 once the user is gone. Deleting row 2 of three users
    // leaves two, and min gives row 1.
    const int row = m_current;
    refresh();
    if (!m_names.isEmpty()) m_current = std::min(row, int(m_names.size()) - 1);
    return deleted;
}

bool SecurityModel::canClose()
{
    return Access(m_company, m_prompts).HasSecurityUser();
}

} // namespace kor
