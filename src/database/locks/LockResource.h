// One lockable thing of a company: the company itself, a table's open or
// write resource, or one record (named by a hash of its table and key).
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <compare>

namespace kor {

enum class LockResourceKind
{
    CompanyOpen,
    TableOpen,
    TableWrite,
    Record
};

// What a process (or one owner) holds of a resource, weakest first.
enum class HeldMode
{
    None,
    Shared,
    Exclusive
};

struct LockResource
{
    LockResourceKind kind = LockResourceKind::CompanyOpen;
    int table = 0;
    // Records only: the 64-bit hash of table and key. Records that collide
    // share one lock, which costs a needless "locked" now and then but
    // never lets two editors in.
    quint64 recordHash = 0;

    static LockResource company() { return {}; }
    static LockResource tableOpen(int table) { return {LockResourceKind::TableOpen, table, 0}; }
    static LockResource tableWrite(int table) { return {LockResourceKind::TableWrite, table, 0}; }
    static LockResource record(int table, const QByteArray &key);

    auto operator<=>(const LockResource &) const = default;

    // Lock byte in company.LCK.
    qint64 fileOffset() const;
    // PostgreSQL advisory key (per database).
    qint64 advisoryKey() const;
    // Words for messages: "the company", "table 7", "a record of table 7".
    QString describe() const;
};

// Largest table number the byte and key maps leave room for.
constexpr int maxLockTable = (1 << 24) - 1;

// FNV-1a over the table number and the key bytes, then a finalising mixer
// so that nearby keys spread over the whole range.
quint64 recordLockHash(int table, const QByteArray &key);

} // namespace kor
