#include "TestSupport.h"

#include "database/Database.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

struct KorRun
{
    int code;
    QString out, err;
};

KorRun kor(const QStringList &args)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(korExecutable(), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(CompanyDataCommandsTest, SampleBackupPackAndImportFromTheCommandLine)
{
    QTemporaryDir tmp;
    const QString co = tmp.filePath("Co"), saved = tmp.filePath("Saved");
    KorRun r = kor({"sample", co, "--region", "generic"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Loaded Sample Data into " + co + "\n");
    r = kor({"backup", co, "--to", saved});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(Database::folderHoldsCompany(saved));
    EXPECT_EQ(kor({"pack", co}).code, 0);
    EXPECT_EQ(kor({"post", co}).code, 0);

    // Without --yes and without a terminal the import asks no one and refuses.
    r = kor({"import", co, saved});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("--yes"));
    r = kor({"import", co, saved, "--yes"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(Database::openFolder(co)->recordCount(u"GLHist"), 0) << "the unposted books came back";
}

TEST(CompanyDataCommandsTest, AnotherProcessWithTheCompanyOpenIsRefused)
{
    QTemporaryDir tmp;
    const QString co = tmp.filePath("Co");
    ASSERT_EQ(kor({"sample", co}).code, 0);
    auto open = Database::openFolder(co); // this process: another user
    for (const QStringList &args : {QStringList{"backup", co}, QStringList{"pack", co}}) {
        const KorRun r = kor(args);
        EXPECT_EQ(r.code, 1) << args.first().toStdString();
        EXPECT_EQ(r.err.trimmed(), "kor " + args.first() + ": No one else can be using Kor General Ledger");
    }
    EXPECT_FALSE(QDir(co).exists("backup"));
}

} // namespace
} // namespace kor::test
