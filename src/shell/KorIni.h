// The settings file Kor.ini: sections of key=value lines, keys compared
// ignoring case. Read and written at each use, never cached, so two copies
// of the program on one machine see each other's last writes.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

namespace kor {

class KorIni
{
public:
    explicit KorIni(QString path) : m_path(std::move(path)) {}
    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &fallback = {}) const;
    void writeString(const QString &section, const QString &key, const QString &value);
    // Any integer other than 0 is true; missing or non-numeric gives the fallback.
    bool readBool(const QString &section, const QString &key, bool fallback) const;
    // Written as "1" or "0".
    void writeBool(const QString &section, const QString &key, bool value);
    QStringList keys(const QString &section) const;
    void removeKey(const QString &section, const QString &key);

    // Called once, the first time the file cannot be read or written
    // (unreadable, read-only, a folder in its place, a folder that cannot
    // hold it): from then on this object keeps the settings in memory for the
    // rest of the run, and reads them from there. Unset, the failure throws
    // ShellError.
    std::function<void(const QString &message)> onUnusable;

private:
    template <typename Ini> void load(Ini &ini) const;
    template <typename Ini> void save(Ini &ini);

    QString m_path;
    // The settings as last written, once the file refused a read or a write.
    mutable std::shared_ptr<std::string> m_inMemory;
};

} // namespace kor
