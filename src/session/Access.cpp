/*
 * Logs users in against the Users table, answers whether the current user holds a right, and
 * hashes and checks passwords. With no rows in Users, security is off and login and access checks
 * succeed. LoginUser() stores the active flag and the user name in the company context, where
 * hasAccess() reads them, so access checks belong after it. Rights are the Boolean fields of
 * Users, and a right's name is its field name.
 */
#include "session/Access.h"

#include "database/audit/AuditLog.h"
#include "session/ProgramTexts.h"
#include "session/ShellError.h"

#include <sodium.h>

namespace kor {

namespace {
QString securityCaption()
{
    return programTitle() + QStringLiteral(" Security");
}

void initSodium()
{
    // sodium_init() returns 1 when the library is already running, hence the test for >= 0. The
    // result is kept, so after a failure each later call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw ShellError(QStringLiteral("The password library could not be started."));
}
} // namespace

// The shared Users table keeps a password in 30 characters, and its layout
// is fixed for every program of the suite, so the usual 97-character
// Argon2id string does not fit. The stored form is a compact one of 28
// characters: "$k1$", a 6-byte random seed and the first 12 bytes of the
// Argon2id key derived with the salt the seed expands to; the cost
// settings are those of interactive logins and fixed by the "k1" mark.
namespace {
constexpr char kHashMark[] = "$k1$";
// Both sizes are multiples of three, so Base64 needs no padding: 6 bytes give 8 characters, 12
// give 16, and with the 4 of the mark that makes 28.
constexpr size_t kSeedBytes = 6, kKeptBytes = 12;

// The same password and seed must always give the same key, or stored hashes stop matching.
// Changing the algorithm, the cost settings or the sizes therefore needs a new mark.
QByteArray deriveKey(const QByteArray &utf8, const QByteArray &seed)
{
    unsigned char salt[crypto_pwhash_SALTBYTES];
    crypto_generichash(salt, sizeof salt, reinterpret_cast<const unsigned char *>(seed.constData()),
                       quint64(seed.size()), nullptr, 0);
    unsigned char key[crypto_pwhash_BYTES_MIN];
    if (crypto_pwhash(key, sizeof key, utf8.constData(), quint64(utf8.size()), salt,
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw ShellError(QStringLiteral("Not enough memory to protect the password."));
    return QByteArray(reinterpret_cast<const char *>(key), int(kKeptBytes));
}
} // namespace

QString hashPassword(const QString &password)
{
    initSodium();
    // Left uninitialized because the next line fills it. The fresh seed makes two hashes of one
    // password differ, so they can be compared only through verifyPassword().
    QByteArray seed(int(kSeedBytes), Qt::Uninitialized);
    randombytes_buf(seed.data(), size_t(seed.size()));
    const QByteArray key = deriveKey(password.toUtf8(), seed);
    const auto b64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    return QString::fromLatin1(kHashMark + seed.toBase64(b64) + key.toBase64(b64));
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String(kHashMark)) && stored.size() == 28;
}

QString storedPassword(const QString &stored)
{
    // Empty and already hashed values pass through unchanged, so applying this twice does not hash
    // a hash.
    return stored.isEmpty() || isPasswordHash(stored) ? stored : hashPassword(stored);
}

bool checkUserPassword(Database &db, const Record &user, const QString &typed)
{
    const QString stored = user.text(u"Password");
    // A value without the hash form is compared as it stands and, when it matches, replaced by its
    // hash.
    if (isPasswordHash(stored)) return verifyPassword(typed, stored);
    if (typed != stored) return false;
    Record upgraded = user;
    upgraded.setValue(u"Password", hashPassword(typed));
    // The login stands even where the hash cannot be stored now (a folder
    // this user may only read, the record held by another): the next login
    // stores it.
    try {
        db.update(user, upgraded);
    } catch (const DbError &) {
    }
    return true;
}

void checkUserName(const QString &userName)
{
    if (userName.isEmpty()) throw ShellError(QStringLiteral("Field 'User Name' must have a value"));
    // The limit comes from the table layout, so it follows the field's size.
    const int size = Database::layout(u"Users").field(u"UserName")->size;
    if (userName.size() > size)
        throw ShellError(QStringLiteral("The user name can have at most %1 characters.").arg(size));
}

bool verifyPassword(const QString &password, const QString &storedHash)
{
    initSodium();
    if (!isPasswordHash(storedHash)) return false;
    const QByteArray stored = storedHash.toLatin1();
    const auto b64 = QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors;
    // Characters 4 to 11 hold the seed and the 16 from 12 on hold the key. Decoding stops at a bad
    // character instead of skipping it, so a damaged value is refused.
    const auto seed = QByteArray::fromBase64Encoding(stored.mid(4, 8), b64);
    const auto kept = QByteArray::fromBase64Encoding(stored.mid(12), b64);
    // The sizes have to be right before the comparison below reads 12 bytes from each side.
    if (!seed || !kept || seed.decoded.size() != int(kSeedBytes) || kept.decoded.size() != int(kKeptBytes))
        return false;
    const QByteArray key = deriveKey(password.toUtf8(), seed.decoded);
    // sodium_memcmp() takes the same time wherever the first difference lies.
    return sodium_memcmp(key.constData(), kept.decoded.constData(), kKeptBytes) == 0;
}

QStringList rightNames()
{
    QStringList names;
    const TableLayout &users = Database::layout(u"Users");
    // A Boolean field added to the Users layout becomes a right without a change here.
    for (const FieldDef &f : users.fields)
        if (f.type == FieldType::Boolean) names << f.name;
    return names;
}

bool Access::LoginUser(const LoginDialog &dialog, const QString &systemUserName)
{
    Database &db = *m_company.database;
    if (db.recordCount(u"Users") == 0) {
        m_company.securityActive = false;
        return true;
    }
    m_company.securityActive = true;
    // Only a suggestion for the dialog; after a failed try the dialog offers the name typed last.
    m_company.currentUserName = systemUserName.left(30);
    for (;;) {
        const auto typed = dialog(m_company.databasePath, m_company.currentUserName);
        // Cancelling the dialog is the only way out of the loop without a valid login.
        if (!typed) return false;
        m_company.currentUserName = typed->first;
        const auto user = db.locate(u"Users", {QStringLiteral("UserName")}, {typed->first});
        if (user && checkUserPassword(db, *user, typed->second)) {
            // Set only after the password matched, so the audit log never gets a name that failed
            // to log in.
            db.audit().setUser(typed->first);
            return true;
        }
        m_prompts.error(securityCaption(), QStringLiteral("Invalid User Name or Password."));
    }
}

bool Access::hasAccess(const QString &right)
{
    if (!m_company.securityActive || m_company.currentUserName.isEmpty()) return true;
    Database &db = *m_company.database;
    if (db.recordCount(u"Users") == 0) return true;
    // The user's record is read at each call, so changed rights apply at once; a user who has been
    // deleted has none.
    const auto user = db.locate(u"Users", {QStringLiteral("UserName")}, {m_company.currentUserName});
    return user && user->boolean(right);
}

bool Access::CheckAccess(const QString &right, const QString &area)
{
    if (hasAccess(right)) return true;
    m_prompts.error(securityCaption(), QStringLiteral("%1 is not allowed access to %2.")
                                           .arg(m_company.currentUserName, area.isEmpty() ? right : area));
    return false;
}

// True when the program may close: there are no users, or at least one of them has the Security
// right.
bool Access::HasSecurityUser()
{
    Database &db = *m_company.database;
    if (db.recordCount(u"Users") == 0) return true;
    if (db.recordCount(u"Users", QStringLiteral("Security = :yes"), {{QStringLiteral("yes"), true}}) > 0)
        return true;
    m_prompts.error(programTitle(),
                    QStringLiteral("Exit not allowed yet...\r\rIf security is active (one or more "
                                   "users specified), then at least one user must be allowed access "
                                   "to Security."));
    return false;
}

void Access::addUser(const QString &userName, const QString &password, const QStringList &rights)
{
    // The cheap checks and the search for a duplicate come before the hashing, which is slow on
    // purpose.
    checkUserName(userName);
    if (password.size() > 30)
        throw ShellError(QStringLiteral("The password can have at most 30 characters."));
    Database &db = *m_company.database;
    if (db.locate(u"Users", {QStringLiteral("UserName")}, {userName}))
        throw ShellError(QStringLiteral("User already exists"));
    const QString hash = hashPassword(password);
    Record user(Database::layout(u"Users"));
    user.setValue(u"UserName", userName);
    user.setValue(u"Password", hash);
    // Each right is written, as false when it is not in `rights`. A name in `rights` that is no
    // Boolean field has no effect.
    for (const QString &right : rightNames())
        user.setValue(right, rights.contains(right));
    db.insert(user);
}

} // namespace kor
