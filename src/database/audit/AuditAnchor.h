// What ties the audit trail to something outside the company's data: the
// key that seals its entries and the heads (entry number and hash) it has
// reached, kept where an edit of the data alone cannot reach them.
//
// A company in a folder keeps them in two files beside its data file: the
// key in company.KEY (owner-only, never printed), the heads in company.ANC,
// one "N:HASH" line appended after each commit that wrote entries. A server
// company keeps both in its database's comment on the server (outside the
// database's tables; only the database's owner may change it), written in
// the same transaction as the entries.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace kor {

class Database;

// The newest entry of the trail as an owner can keep it: "12:3fa9...".
struct AuditHead
{
    qint64 seq = 0;
    QString hash;
    QString text() const { return QString::number(seq) + u':' + hash; }
    // Entry 0: where every trail starts.
    static AuditHead start() { return {0, QString(64, u'0')}; }
    // Empty when `text` is not of the form N:HASH (64 hex digits).
    static std::optional<AuditHead> parse(const QString &text);
};

// The key entries from `from` on are sealed with (HMAC-SHA-256); entries
// before it were written before the company had a key and carry a plain
// SHA-256 chain.
struct AuditKey
{
    qint64 from = 1;
    QByteArray secret;
};

class AuditKeeper
{
public:
    explicit AuditKeeper(Database &db) : m_db(db) {}
    static QString keyFileName() { return QStringLiteral("company.KEY"); }
    static QString anchorFileName() { return QStringLiteral("company.ANC"); }

    // Whether the company keeps a key or an anchor at all (a trail that had
    // one and lost its table must not start afresh).
    bool holdsAnything();
    // The key; empty when the company has none yet. Throws DbError when one
    // is kept but cannot be read.
    std::optional<AuditKey> key();
    // Makes the key, the first entry it seals being the one after `head`
    // (the trail's newest entry, or entry 0 for an empty trail), and keeps
    // that head. Called inside the transaction that writes that entry (it
    // holds the write lock), so two writers never make two keys.
    AuditKey createKey(const AuditHead &head);

    // Whether this session may keep a key and heads: always in a folder it
    // writes; on a server, only as the database's owner (or a member of its
    // role). Another login's entries use the key the owner made, or, before
    // there is one, the plain chain; its heads are kept by the owner's next
    // write.
    bool mayKeep();

    // Every head kept: the anchor file's lines (in any order: writers append
    // after their commits), or the server's one.
    std::vector<AuditHead> keptHeads();
    // Keeps a head reached in the open transaction: on a server, at once
    // (in the transaction); in a folder, after the commit (keepCommitted).
    void keep(const AuditHead &head);
    void keepCommitted(const AuditHead &head);

    // Beside the data file of a new company whose creation failed, or of
    // a folder holding no company: what is left there belongs to nothing.
    static void removeFromFolder(const QString &folder);
    // Copies the key of one company folder to another (a backup), owner-only.
    static QString copyKey(const QString &fromFolder, const QString &toFolder);

private:
    struct ServerComment
    {
        std::optional<AuditKey> key;
        std::optional<AuditHead> head;
    };
    ServerComment readComment();
    void writeComment(const ServerComment &comment);
    QString filePath(const QString &name) const;

    Database &m_db;
    std::optional<AuditKey> m_key; // once read, a key never changes
    std::optional<bool> m_mayKeep;
};

} // namespace kor
