// The Security window's model: the users of the open company in UserName
// order, the current row, deleting a user, and the rule that closing needs
// someone left with the Security right.
#pragma once

#include "session/CompanyContext.h"
#include "session/Prompts.h"

namespace kor {

class SecurityModel
{
public:
    SecurityModel(CompanyContext &company, Prompts &prompts);

    // Re-reads the list (F5 and every showing); keeps the current user when
    // it still exists, else goes to the first.
    void refresh();
    const QStringList &userNames() const { return m_names; }
    int currentRow() const { return m_current; }
    QString currentUser() const { return m_names.value(m_current); }
    void setCurrentRow(int row);
    // Moves to a user after the user dialog stored it.
    void moveTo(const QString &userName);

    // The name the Edit command opens, empty for New (an empty list).
    QString editTarget() const { return currentUser(); }
    // Asks "Delete '<name>'?" and deletes on OK; true when a user was deleted.
    bool remove();
    // Closing the window: refused (with the message) while users exist and
    // none of them has the Security right.
    bool canClose();

private:
    CompanyContext &m_company;
    Prompts &m_prompts;
    QStringList m_names;
    int m_current = -1;
};

} // namespace kor
