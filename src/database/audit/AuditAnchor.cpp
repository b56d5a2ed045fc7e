/*
 * Stores the audit trail's key and heads and reads them back, choosing by backend between two
 * small files in the company's folder and one marked text in the PostgreSQL database comment. The
 * comment is replaced whole at each write, so a writer reads it first and changes its own part; in
 * a folder the key file is put in place complete and heads are appended. A key once found is
 * cached in the object, while heads are read again at each call. Callers run keep before the
 * commit and keepCommitted after it; each does nothing on the other's backend.
 */
#include "database/audit/AuditAnchor.h"

#include "database/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kor {

namespace {

[[noreturn]] void keyFailure(const QString &what)
{
    throw DbError(DbErrorKind::Other, QStringLiteral("The audit trail's key %1").arg(what),
                  QStringLiteral("AuditLog"));
}

// Reads errno as it stands, so it has to be called before another system call can overwrite it;
// writeSecretFile takes the text before it closes and unlinks.
QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// "from N\n<64 hex>\n": the first entry the key seals, then the key.
QByteArray keyFileText(const AuditKey &key)
{
    return "from " + QByteArray::number(key.from) + '\n' + key.secret.toHex() + '\n';
}

// Takes exactly two lines, such as "from 13" and 64 hex digits, which decode to the 32 bytes
// required. The key file and the server comment both pass through here, so a change of form must
// suit both.
std::optional<AuditKey> parseKeyText(const QByteArray &text)
{
    const QList<QByteArray> lines = text.trimmed().split('\n');
    if (lines.size() != 2 || !lines[0].startsWith("from ")) return std::nullopt;
    bool ok = false;
    AuditKey key{lines[0].mid(5).trimmed().toLongLong(&ok), QByteArray::fromHex(lines[1].trimmed())};
    if (!ok || key.from < 1 || key.secret.size() != 32) return std::nullopt;
    return key;
}

// Written owner-only into a file of its own, then put in place: replacing
// what is there, or (`replace` false) only where nothing is.
QString writeSecretFile(const QString &path, const QByteArray &bytes, bool replace)
{
    // The temporary file lies beside its target, so the rename or link below stays within one file
    // system. Process id and random number keep two writers apart, and O_EXCL makes a clash fail
    // instead of overwriting.
    const QString temp = path + QStringLiteral(".new-%1-%2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(QRandomGenerator::global()->generate());
    const QByteArray tempName = QFile::encodeName(temp), target = QFile::encodeName(path);
    // The mode is given at creation, so the secret is not readable by other users even for a
    // moment.
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errnoText();
    // A short write counts as a failure, and the bytes are flushed to disk before the file gets
    // its final name.
    const bool written =
        ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    QString error = written ? QString() : errnoText();
    ::close(fd);
    if (error.isEmpty()) {
        // link refuses an existing target, which makes "create if absent" one indivisible step;
        // rename replaces the target in one step. After link the file has two names, so the unlink
        // below leaves the target in place; after rename there is nothing left to unlink.
        const int placed = replace ? ::rename(tempName.constData(), target.constData())
                                   : ::link(tempName.constData(), target.constData());
        // The fixed word, unlike the system's own error text, is what createKey compares with to
        // learn that another writer was first.
        if (placed != 0) error = errno == EEXIST ? QStringLiteral("EEXIST") : errnoText();
    }
    ::unlink(tempName.constData());
    return error;
}

// The word a database comment must begin with to be read as the trail's; any other comment reads
// as no key and no head.
const QString kCommentMark = QStringLiteral("kor-audit-trail");

} // namespace

std::optional<AuditHead> AuditHead::parse(const QString &text)
{
    // Eighteen digits at most, so the number fits a qint64. The hash is lowered below because
    // heads are compared with computed hashes as text, and those are lower-case hex.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,18}):([0-9a-fA-F]{64})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return AuditHead{m.captured(1).toLongLong(), m.captured(2).toLower()};
}

QString AuditKeeper::filePath(const QString &name) const
{
    return QDir(m_db.location()).filePath(name);
}

// A file counts by existing, even when its contents are damaged; on the server a part counts once
// it has parsed.
bool AuditKeeper::holdsAnything()
{
    if (m_db.backend() == Backend::PostgreSQL) {
        const ServerComment c = readComment();
        return c.key || c.head;
    }
    return QFileInfo::exists(filePath(keyFileName())) || QFileInfo::exists(filePath(anchorFileName()));
}

std::optional<AuditKey> AuditKeeper::key()
{
    // An empty result is not remembered, so a key that another session makes later is found at the
    // next call.
    if (m_key) return m_key;
    if (m_db.backend() == Backend::PostgreSQL) {
        m_key = readComment().key;
        return m_key;
    }
    QFile file(filePath(keyFileName()));
    // No file means no key yet, and the caller may make one. A file that is there but unusable
    // throws instead, so that it is not mistaken for a missing key.
    if (!file.exists()) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) keyFailure(QStringLiteral("%1 cannot be read").arg(keyFileName()));
    m_key = parseKeyText(file.read(4096));
    if (!m_key) keyFailure(QStringLiteral("%1 is damaged").arg(keyFileName()));
    return m_key;
}

// The first sealed entry follows the head: with the trail at entry 12, `from` becomes 13.
AuditKey AuditKeeper::createKey(const AuditHead &head)
{
    AuditKey made{head.seq + 1, QByteArray(32, '\0')};
    // Fills the 32 bytes as eight 32-bit words from the operating system's generator; the length
    // must stay a multiple of four.
    QRandomGenerator::system()->generate(
        reinterpret_cast<quint32 *>(made.secret.data()),
        reinterpret_cast<quint32 *>(made.secret.data() + made.secret.size()));
    if (m_db.backend() == Backend::PostgreSQL) {
        ServerComment c = readComment();
        // A key already on the server wins over the one just made, since entries may be sealed
        // with it.
        if (c.key) return *(m_key = c.key);
        c.key = made;
        c.head = head;
        writeComment(c);
        return *(m_key = made);
    }
    // Passing false lets the file system decide between two writers: the loser gets "EEXIST" and
    // reads the winner's key.
    const QString error = writeSecretFile(filePath(keyFileName()), keyFileText(made), false);
    // Another writer made it first: its key is the company's.
    if (error == QLatin1String("EEXIST")) {
        if (const auto there = key()) return *there;
    }
    if (!error.isEmpty()) keyFailure(QStringLiteral("%1 cannot be written: %2").arg(keyFileName(), error));
    // Kept at once: even if the transaction is undone, the trail has reached
    // this head, and from now on the company always keeps one.
    keepCommitted(head);
    return *(m_key = made);
}

std::vector<AuditHead> AuditKeeper::keptHeads()
{
    std::vector<AuditHead> heads;
    if (m_db.backend() == Backend::PostgreSQL) {
        if (const auto head = readComment().head) heads.push_back(*head);
        return heads;
    }
    QFile file(filePath(anchorFileName()));
    // A missing or unreadable anchor file gives an empty list, which verifyAuditChain reports as a
    // missing anchor when there is a key.
    if (!file.open(QIODevice::ReadOnly)) return heads;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(256).trimmed();
        if (line.isEmpty()) continue;
        // A line that is not a head (a torn append, an edit) anchors
        // nothing; it is kept in the list as a head no entry can match.
        heads.push_back(AuditHead::parse(QString::fromLatin1(line)).value_or(AuditHead{-1, {}}));
    }
    return heads;
}

bool AuditKeeper::mayKeep()
{
    if (m_db.backend() != Backend::PostgreSQL) return true;
    // Asked of the server once and remembered. 'USAGE' also accepts a member who holds the owner's
    // rights without switching role; no row counts as no.
    if (!m_mayKeep) {
        const auto rows = m_db.query(QStringLiteral("SELECT pg_has_role(current_user, datdba, 'USAGE') FROM "
                                                    "pg_database WHERE datname = current_database()"));
        m_mayKeep = !rows.empty() && rows.front().value(0).toBool();
    }
    return *m_mayKeep;
}

void AuditKeeper::keep(const AuditHead &head)
{
    if (m_db.backend() != Backend::PostgreSQL || !mayKeep()) return;
    ServerComment c = readComment();
    // The key goes back in with the new head, because the write replaces the whole comment and
    // would otherwise drop it.
    c.key = key();
    c.head = head;
    writeComment(c);
}

void AuditKeeper::keepCommitted(const AuditHead &head)
{
    if (m_db.backend() == Backend::PostgreSQL) return;
    // One short append: whole lines, whatever other writers append beside it.
    // The books are already committed; a head that cannot be written leaves
    // the anchor behind the trail, which verify reports as such.
    const QByteArray line = head.text().toLatin1() + '\n';
    const int fd = ::open(QFile::encodeName(filePath(anchorFileName())).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    [[maybe_unused]] const auto written = ::write(fd, line.constData(), size_t(line.size()));
    ::close(fd);
}

void AuditKeeper::removeFromFolder(const QString &folder)
{
    QFile::remove(QDir(folder).filePath(keyFileName()));
    QFile::remove(QDir(folder).filePath(anchorFileName()));
}

// Returns an empty text on success, and also when the source folder has no key; otherwise the
// error. A key already in the target folder is replaced. The heads are not copied.
QString AuditKeeper::copyKey(const QString &fromFolder, const QString &toFolder)
{
    QFile file(QDir(fromFolder).filePath(keyFileName()));
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    return writeSecretFile(QDir(toFolder).filePath(keyFileName()), file.read(4096), true);
}

AuditKeeper::ServerComment AuditKeeper::readComment()
{
    ServerComment c;
    const auto rows = m_db.query(QStringLiteral(
        "SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = current_database()"));
    if (rows.empty()) return c;
    // A database without a comment yields an empty text here, so no parts, and the test of the
    // mark fails.
    const QStringList parts = rows.front().value(0).toString().split(u' ', Qt::SkipEmptyParts);
    if (parts.value(0) != kCommentMark) return c;
    for (const QString &part : parts.mid(1)) {
        // Undoes the packing of writeComment: "key=from_13,3fa9..." becomes "from 13", a line
        // break and the hex digits, the form of the key file. A part that does not parse stays
        // empty, and unknown parts are passed over.
        if (part.startsWith(QLatin1String("key=")))
            c.key = parseKeyText(part.mid(4).replace(u'_', u' ').replace(u',', u'\n').toLatin1());
        else if (part.startsWith(QLatin1String("head=")))
            c.head = AuditHead::parse(part.mid(5));
    }
    return c;
}

void AuditKeeper::writeComment(const ServerComment &c)
{
    QStringList parts{kCommentMark};
    // Parts are separated by spaces, so the space inside the key's text becomes an underscore and
    // its line break a comma.
    if (c.key)
        parts << QStringLiteral("key=from %1,%2")
                     .arg(c.key->from)
                     .arg(QString::fromLatin1(c.key->secret.toHex()))
                     .replace(u' ', u'_');
    if (c.head) parts << QStringLiteral("head=") + c.head->text();
    // Only digits, hex, letters of the mark and '=,_:' go into the literal.
    const QString text = parts.join(u' ');
    QSqlQuery q(m_db.connection());
    // COMMENT takes no bound values, so name and text are set into the statement. Quotes in the
    // name are doubled, and both arguments go in with one arg call, so a "%2" in the name is not
    // taken for the placeholder.
    if (!q.exec(QStringLiteral("COMMENT ON DATABASE %1 IS '%2'")
                    .arg(u'"' + QString(m_db.location()).replace(u'"', QStringLiteral("\"\"")) + u'"', text)))
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("The audit trail's anchor cannot be kept on the server: %1")
                          .arg(q.lastError().text()),
                      QStringLiteral("AuditLog"));
}

} // namespace kor
