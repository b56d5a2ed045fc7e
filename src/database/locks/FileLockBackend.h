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
    // Opens (creating when missing, with the data file's permissions)
    // company.LCK in the folder, read-only when it may not be written;
    // nullptr and *error when that fails.
    static std::unique_ptr<FileLockBackend> open(const QString &companyFolder, QString *error);
    ~FileLockBackend() override;

    LockResult change(const LockResource &resource, HeldMode from, HeldMode to) override;
    QString lostLocksError() const override { return m_lostLocks; }

    static QString lockFileName() { return QStringLiteral("company.LCK"); }

private:
    FileLockBackend(int fd, QString path, bool readOnly)
        : m_fd(fd), m_path(std::move(path)), m_readOnly(readOnly)
    {
    }

    int m_fd = -1;
    QString m_path;
    QString m_lostLocks;
    // Opened read-only: shared locks only.
    bool m_readOnly = false;
};

// The refusal of any write to a company folder the user may only read.
QString readOnlyFolderMessage(const QString &folder);

} // namespace kor
