// The user dialog's model: one Users record with its name, its password
// (stored only as a hash) and the 36 rights grouped on six tabs; editing an
// existing user holds its record lock, and OK refuses an empty or taken name.
#pragma once

#include "session/CompanyContext.h"
#include "session/Prompts.h"

#include <vector>

namespace kor {

struct RightCheck
{
    QString caption;
    QString field;
};
struct RightTab
{
    QString caption;
    std::vector<RightCheck> rights;
};
// The tabs of the user dialog and the rights each one groups.
const std::vector<RightTab> &userRightTabs();

class UserModel
{
public:
    enum class Focus
    {
        None,
        Name
    };

    // An empty `userName` starts a new user with every right off.
    UserModel(CompanyContext &company, Prompts &prompts, const QString &userName = {});
    ~UserModel();
    UserModel(const UserModel &) = delete;
    UserModel &operator=(const UserModel &) = delete;

    // "New User" until a name or a password is given, then the name.
    QString caption() const;
    bool isNew() const { return m_isNew; }
    // A change is waiting to be stored.
    bool editing() const { return m_editing; }
    QString userName() const { return m_record.text(u"UserName"); }
    bool right(const QString &field) const { return m_record.boolean(field); }
    Focus focus() const { return m_focus; }
    // OK has stored the user at least once.
    bool stored() const { return m_stored; }

    // Each change of an existing user first takes its record lock; false
    // when that was refused (EditError has asked) and nothing changed.
    bool setUserName(const QString &name);
    // The typed password; an existing user keeps the stored one until a
    // password is typed.
    bool setPassword(const QString &password);
    bool setRight(const QString &field, bool granted);
    // The All and None buttons of a tab.
    bool setTabRights(int tab, bool granted);

    // OK: stores a new or changed user; true when the dialog may close.
    bool ok();
    // Cancel: drops the changes and the lock.
    void cancel();
    // Closing any other way: asks about unsaved changes; true when it may close.
    bool close();

private:
    bool startEdit();
    void reread();
    void releaseLock();

    CompanyContext &m_company;
    Prompts &m_prompts;
    Database *m_db;
    LockOwnerId m_owner;
    Record m_original;
    Record m_record;
    QString m_password;
    bool m_passwordTyped = false;
    bool m_isNew = false;
    bool m_editing = false;
    bool m_locked = false;
    bool m_stored = false;
    Focus m_focus = Focus::None;
};

} // namespace kor
