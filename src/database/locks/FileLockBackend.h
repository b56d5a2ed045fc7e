// Local-mode locks: open-file-description byte locks on company.LCK in the
// company folder. They belong to the one descriptor this object keeps, so
// they vanish when the process dies, and a second descriptor (even in the
// same process) conflicts with them.
#pragma once

#include "database/locks/LockBackend.h"

#include <memory>

namespace kor {

class FileLockBackend : public LockBackend
{
public:
    // Opens (creating when missing) company.LCK in the folder; nullptr and
    // *error when that fails.
    static std::unique_ptr<FileLockBackend> open(const QString &companyFolder, QString *error);
    ~FileLockBackend() override;

    LockResult change(const LockResource &resource, HeldMode from, HeldMode to) override;
    QString lostLocksError() const override { return m_lostLocks; }

    static QString lockFileName() { return QStringLiteral("company.LCK"); }

private:
    FileLockBackend(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}

    int m_fd = -1;
    QString m_path;
    QString m_lostLocks;
};

} // namespace kor
