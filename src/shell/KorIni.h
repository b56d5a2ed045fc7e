// The settings file Kor.ini: sections of key=value lines, keys compared
// ignoring case. Read and written at each use, never cached, so two copies
// of the program on one machine see each other's last writes.
#pragma once

#include <QString>
#include <QStringList>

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

private:
    QString m_path;
};

} // namespace kor
