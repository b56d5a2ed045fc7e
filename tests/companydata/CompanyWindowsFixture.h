// An open company on each backend as the windows see it (a CompanyContext
// holding the database and its Company record), scripted prompts, and a
// window registry with stand-in windows.
#pragma once

#include "CompanyFixture.h"
#include "ScriptedPrompts.h"
#include "session/CompanyContext.h"
#include "session/WindowRegistry.h"
#include "shell/CompanySession.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <list>

namespace kor::test {

// A company window that only says whether it is shown and whether it was destroyed.
class StandInWindow final : public ShellWindow
{
public:
    StandInWindow(QString name, bool shown) : m_name(std::move(name)), m_shown(shown) {}
    QString windowName() const override { return m_name; }
    bool isShown() const override { return m_shown; }
    void requestClose() override {}
    void destroyWindow() override { destroyed = true; }
    bool destroyed = false;

private:
    QString m_name;
    bool m_shown;
};

class CompanyWindowsFixture : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (!db) return;
        Record company = newCompanyRecord(2024);
        company.setValue(u"CompanyName", QStringLiteral("Before"));
        db->insert(company);
        db->insert(
            make(u"GLAccnt",
                 {{"GLAccountID", 9}, {"GLAccount", "9000"}, {"AccountName", "Kept"}, {"AccountType", 4}}));
        context.databasePath = GetParam() == Backend::PostgreSQL ? server.database : folder;
        context.database = std::move(db);
        context.refreshCompany();
    }
    void TearDown() override
    {
        context.database.reset();
        CompanyFixture::TearDown();
    }

    StandInWindow &addWindow(const QString &name, bool shown)
    {
        StandInWindow &w = standIns.emplace_back(name, shown);
        windows.add(&w);
        return w;
    }
    Database &database() { return *context.database; }

    CompanyContext context;
    ScriptedPrompts prompts;
    WindowRegistry windows;
    std::list<StandInWindow> standIns;
};

// A previous version's company folder, written with the given statements.
inline QString writeOldCompany(const QString &folder, const QStringList &statements)
{
    QDir().mkpath(folder);
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        old.setDatabaseName(QDir(folder).filePath(QStringLiteral("company.DAT")));
        EXPECT_TRUE(old.open());
        for (const QString &sql : statements) {
            QSqlQuery q(old);
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        }
        old.close();
    }
    QSqlDatabase::removeDatabase(name);
    return folder;
}

} // namespace kor::test
