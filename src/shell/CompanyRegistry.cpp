/*
 * Keeps the known companies as keys of one settings section. Every lookup and change goes through
 * KorIni, and no list is held here. The sample entry is written with the same directory and
 * setEntry that other callers use. Two free functions turn sorted names into menu captions and a
 * clicked caption back into a name.
 */
#include "shell/CompanyRegistry.h"

#include "session/ProgramTexts.h"

#include <algorithm>

namespace kor {

namespace {
const QString Section = QStringLiteral("Companies");
}

QStringList CompanyRegistry::names() const
{
    QStringList list = m_ini.keys(Section);
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return list;
}

QString CompanyRegistry::directory(const QString &name) const
{
    return m_ini.readString(Section, name);
}

bool CompanyRegistry::contains(const QString &name) const
{
    return m_ini.keys(Section).contains(name, Qt::CaseInsensitive);
}

void CompanyRegistry::setEntry(const QString &name, const QString &directory)
{
    m_ini.writeString(Section, name, directory);
}

void CompanyRegistry::remove(const QString &name)
{
    m_ini.removeKey(Section, name);
}

void CompanyRegistry::ensureSample(const QString &programFolder)
{
    // An entry that already has a folder is left alone. The folder is joined without a separator,
    // so programFolder must end with one: "C:/Kor/" gives "C:/Kor/Data".
    if (directory(sampleCompanyName()).isEmpty())
        setEntry(sampleCompanyName(), programFolder + QStringLiteral("Data"));
}

QStringList companyMenuCaptions(const QStringList &sortedNames)
{
    QStringList captions;
    // With eight names, indexes 0 to 4 give names and index 5 gives the More caption, so six items
    // result; five names give five items and no More.
    for (int i = 0; i < sortedNames.size() && i < 6; ++i)
        captions << (i == 5 ? moreCaption() : sortedNames[i]);
    return captions;
}

QString captionToCompanyName(QString caption)
{
    const qsizetype amp = caption.indexOf(u'&');
    if (amp >= 0) caption.remove(amp, 1);
    return caption;
}

} // namespace kor
