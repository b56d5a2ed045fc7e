#include "shell/KorIni.h"

#include "common/SafeFiles.h"
#include "session/ShellError.h"

#include <QFile>
#include <QFileInfo>
#include <SimpleIni.h>

namespace kor {

namespace {

// Keys and sections ignore case; values keep the text as written.
using IniFile = CSimpleIniA; // SimpleIni: "A" ignores case, "CaseA" does not

// The file as text the parser reads whole: a NUL would end it early and a
// later write would drop every entry after it, so NULs and other control
// bytes (all but tab and line ends) are skipped rather than trusted.
QByteArray cleanText(QByteArray data)
{
    data.removeIf([](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7f;
    });
    return data;
}

void load(IniFile &ini, const QString &path)
{
    ini.SetUnicode(true);
    ini.SetSpaces(false);
    // A folder in the file's place holds no settings; writing reports it.
    if (QFileInfo(path).isDir()) return;
    QFile file;
    // A missing file is an empty one: the program writes it on first use.
    if (!QFileInfo::exists(path)) return;
    // Anything but a regular file (a FIFO would block start-up) is refused.
    if (!openRegularFile(file, path).isEmpty())
        throw ShellError(QStringLiteral("Cannot read the settings file '%1'.").arg(path));
    const QByteArray text = cleanText(file.readAll());
    if (ini.LoadData(text.constData(), size_t(text.size())) < 0)
        throw ShellError(QStringLiteral("Cannot read the settings file '%1'.").arg(path));
}

} // namespace

template <typename Ini> void KorIni::load(Ini &ini) const
{
    if (!m_inMemory) {
        try {
            return kor::load(ini, m_path);
        } catch (const ShellError &e) {
            if (!onUnusable) throw;
            // What cannot be read counts as empty; the run goes on in memory.
            m_inMemory = std::make_shared<std::string>();
            onUnusable(e.message());
        }
    }
    ini.Reset();
    ini.SetUnicode(true);
    ini.SetSpaces(false);
    ini.LoadData(*m_inMemory);
}

template <typename Ini> void KorIni::save(Ini &ini)
{
    if (m_inMemory) {
        m_inMemory->clear();
        ini.Save(*m_inMemory, false);
        return;
    }
    if (ini.SaveFile(m_path.toLocal8Bit().constData(), false) >= 0) return;
    const QString message = QStringLiteral("Cannot write the settings file '%1'.").arg(m_path);
    if (!onUnusable) throw ShellError(message);
    // What was read from the file plus this change carry on in memory.
    m_inMemory = std::make_shared<std::string>();
    ini.Save(*m_inMemory, false);
    onUnusable(message);
}

QString KorIni::readString(const QString &section, const QString &key, const QString &fallback) const
{
    IniFile ini;
    load(ini);
    const char *value = ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return value ? QString::fromUtf8(value) : fallback;
}

void KorIni::writeString(const QString &section, const QString &key, const QString &value)
{
    IniFile ini;
    load(ini);
    const QByteArray s = section.toUtf8(), k = key.toUtf8(), v = value.toUtf8();
    // Replace in place so a key keeps the spelling and position a person gave it.
    ini.SetValue(s.constData(), k.constData(), v.constData(), nullptr, true);
    save(ini);
}

bool KorIni::readBool(const QString &section, const QString &key, bool fallback) const
{
    bool ok = false;
    const int value = readString(section, key).trimmed().toInt(&ok);
    return ok ? value != 0 : fallback;
}

void KorIni::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList KorIni::keys(const QString &section) const
{
    IniFile ini;
    load(ini);
    IniFile::TNamesDepend names;
    ini.GetAllKeys(section.toUtf8().constData(), names);
    names.sort(IniFile::Entry::LoadOrder());
    QStringList result;
    for (const auto &entry : names)
        result << QString::fromUtf8(entry.pItem);
    return result;
}

void KorIni::removeKey(const QString &section, const QString &key)
{
    IniFile ini;
    load(ini);
    ini.Delete(section.toUtf8().constData(), key.toUtf8().constData(), true);
    save(ini);
}

} // namespace kor
