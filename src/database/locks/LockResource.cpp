/*
 * Turns a lockable thing into the number that the lock file or the server locks by. Processes
 * exclude each other only because they compute the same number for the same thing, so the hash,
 * bases and masks must agree in every program that shares a company.
 */
#include "database/locks/LockResource.h"

namespace kor {

namespace {

constexpr quint64 fnvOffset = 14695981039346656037ULL;
constexpr quint64 fnvPrime = 1099511628211ULL;

quint64 fnvAdd(quint64 h, unsigned char byte)
{
    return (h ^ byte) * fnvPrime;
}

// The 64-bit finaliser of MurmurHash3: FNV-1a alone leaves the low bits of
// short, similar keys poorly spread.
quint64 mix(quint64 h)
{
    // Each step can be undone (both multipliers are odd), so mixing never makes two different
    // hashes equal.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

constexpr qint64 recordByteBase = qint64(1) << 40;
constexpr quint64 recordByteMask = (quint64(1) << 40) - 1;
constexpr qint64 keySpace = qint64(1) << 56;
constexpr quint64 recordKeyMask = (quint64(1) << 56) - 1;

} // namespace

quint64 recordLockHash(int table, const QByteArray &key)
{
    quint64 h = fnvOffset;
    const auto t = quint32(table);
    for (int shift = 0; shift < 32; shift += 8)
        h = fnvAdd(h, static_cast<unsigned char>(t >> shift));
    for (char c : key)
        h = fnvAdd(h, static_cast<unsigned char>(c));
    return mix(h);
}

LockResource LockResource::record(int table, const QByteArray &key)
{
    return {LockResourceKind::Record, table, recordLockHash(table, key)};
}

qint64 LockResource::fileOffset() const
{
    switch (kind) {
    case LockResourceKind::CompanyOpen:
        return 0;
    case LockResourceKind::TableOpen:
        // Two bytes per table: table 7 has 4110 for opens and 4111 for writes. Even maxLockTable
        // ends at 33558527, far below the record bytes, which start at 2^40.
        return 4096 + 2 * qint64(table);
    case LockResourceKind::TableWrite:
        return 4096 + 2 * qint64(table) + 1;
    case LockResourceKind::Record:
        return recordByteBase + qint64(recordHash & recordByteMask);
    }
    return 0;
}

qint64 LockResource::advisoryKey() const
{
    switch (kind) {
    case LockResourceKind::CompanyOpen:
        return 1 * keySpace;
    case LockResourceKind::TableOpen:
        return 2 * keySpace + table;
    case LockResourceKind::TableWrite:
        return 3 * keySpace + table;
    case LockResourceKind::Record:
        // The kind, 1 to 4, sits in the top byte and the mask keeps the hash out of it; the sum
        // stays below 5 * 2^56, so it fits a positive qint64.
        return 4 * keySpace + qint64(recordHash & recordKeyMask);
    }
    return 0;
}

QString LockResource::describe() const
{
    switch (kind) {
    case LockResourceKind::CompanyOpen:
        return QStringLiteral("the company");
    case LockResourceKind::TableOpen:
    case LockResourceKind::TableWrite:
        return QStringLiteral("table %1").arg(table);
    case LockResourceKind::Record:
        return QStringLiteral("a record of table %1").arg(table);
    }
    return {};
}

} // namespace kor
