// The known companies: section Companies of Kor.ini, one key per company
// name whose value is its database folder (server mode: the database name).
#pragma once

#include "shell/KorIni.h"

#include <QStringList>

namespace kor {

class CompanyRegistry
{
public:
    explicit CompanyRegistry(KorIni &ini) : m_ini(ini) {}

    // The names sorted ignoring case.
    QStringList names() const;
    // The folder of a company; empty when unknown.
    QString directory(const QString &name) const;
    // Whether a key of this name exists, ignoring case.
    bool contains(const QString &name) const;
    void setEntry(const QString &name, const QString &directory);
    void remove(const QString &name);
    // Writes "Sample Data" = programFolder + "Data" when missing or empty.
    void ensureSample(const QString &programFolder);

private:
    KorIni &m_ini;
};

// The captions of the company items of File > Companies: at most five names,
// then "&More..." when there are six or more companies.
QStringList companyMenuCaptions(const QStringList &sortedNames);
// The company name behind a menu caption: its first "&" removed.
QString captionToCompanyName(QString caption);
inline QString moreCaption()
{
    return QStringLiteral("&More...");
}

} // namespace kor
