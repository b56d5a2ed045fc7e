// Users, login and access rights of the open company. Passwords are kept as
// Argon2id hashes, never as typed; login stays case-sensitive.
#pragma once

#include "session/CompanyContext.h"
#include "session/Prompts.h"

#include <functional>
#include <optional>

namespace kor {

// An Argon2id hash string of the password (libsodium's own format).
QString hashPassword(const QString &password);
bool verifyPassword(const QString &password, const QString &storedHash);
// Whether a stored password is in the hashed form; another program of the
// suite, or an older version, may have stored one as typed.
bool isPasswordHash(const QString &stored);
// The stored form of a password read from elsewhere: a hash stays as it is,
// a password kept as typed is hashed (an empty one stays empty).
QString storedPassword(const QString &stored);
// Whether `typed` is `user`'s password. A password stored as typed is
// compared once and, when it matches, replaced by its hash in `db`.
bool checkUserPassword(Database &db, const Record &user, const QString &typed);
// Refuses an empty user name or one longer than the Users field.
void checkUserName(const QString &userName);

// What the login dialog returns: the typed user name and password, or
// nothing on Cancel. It is shown with the last typed name and an empty password.
using LoginDialog = std::function<std::optional<std::pair<QString, QString>>(const QString &databasePath,
                                                                             const QString &userName)>;

class Access
{
public:
    Access(CompanyContext &company, Prompts &prompts) : m_company(company), m_prompts(prompts) {}

    // True when no login is needed (no users) or a user logged in; asks
    // again after every wrong name or password, without limit.
    bool LoginUser(const LoginDialog &dialog, const QString &systemUserName);
    // Whether the current user may open an area; shows the refusal.
    bool CheckAccess(const QString &right, const QString &area = {});
    // The same without a word: for what opens by itself, never on request.
    bool hasAccess(const QString &right);
    // Whether someone can still reach the Security window; shows why not.
    bool HasSecurityUser();

    // The user dialog's store: refuses an empty or existing name; the
    // password is stored hashed. Rights not named stay false.
    void addUser(const QString &userName, const QString &password, const QStringList &rights);

private:
    CompanyContext &m_company;
    Prompts &m_prompts;
};

// The 36 rights in stored order.
QStringList rightNames();

} // namespace kor
