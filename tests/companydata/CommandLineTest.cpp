/*
 * Runs the kor program as a separate process and checks its exit codes, its messages and the
 * company folders it leaves behind. One test chains sample, backup, pack, post and import on a
 * single folder, each step building on the ones before. The other holds the company open in the
 * test process and expects backup and pack to be refused.
 */
#include "KorProcess.h"
#include "TestSupport.h"

#include "database/Database.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

TEST(CompanyDataCommandsTest, SampleBackupPackAndImportFromTheCommandLine)
{
    QTemporaryDir tmp;
    const QString co = tmp.filePath("Co"), saved = tmp.filePath("Saved");
    KorRun r = runKor({"sample", co, "--region", "generic"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Loaded Sample Data into " + co + "\n");
    r = runKor({"backup", co, "--to", saved});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(Database::folderHoldsCompany(saved));
    EXPECT_EQ(runKor({"pack", co}).code, 0);
    EXPECT_EQ(runKor({"post", co}).code, 0);

    // Without --yes and without a terminal the import asks no one and refuses.
    r = runKor({"import", co, saved});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("--yes"));
    r = runKor({"import", co, saved, "--yes"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The backup was taken before post ran, so an empty GLHist shows that the import replaced the
    // posted books.
    EXPECT_EQ(Database::openFolder(co)->recordCount(u"GLHist"), 0) << "the unposted books came back";
}

TEST(CompanyDataCommandsTest, AnotherProcessWithTheCompanyOpenIsRefused)
{
    QTemporaryDir tmp;
    const QString co = tmp.filePath("Co");
    ASSERT_EQ(runKor({"sample", co}).code, 0);
    // Must stay alive through the loop, or the commands would find the company free.
    auto open = Database::openFolder(co); // this process: another user
    for (const QStringList &args : {QStringList{"backup", co}, QStringList{"pack", co}}) {
        const KorRun r = runKor(args);
        EXPECT_EQ(r.code, 1) << args.first().toStdString();
        EXPECT_EQ(r.err.trimmed(), "kor " + args.first() + ": No one else can be using Kor General Ledger");
    }
    EXPECT_FALSE(QDir(co).exists("backup"));
}

} // namespace
} // namespace kor::test
