// Telling from mountinfo whether locks in a folder reach other computers.
#include "database/locks/MountInfo.h"
#include "database/locks/LockManager.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kor;

namespace {

const QString sampleMountInfo = QStringLiteral(
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "40 22 0:45 / /mnt/books rw,relatime shared:30 - nfs4 srv:/export "
    "rw,vers=4.2,rsize=1048576,hard,proto=tcp,local_lock=none,addr=10.0.0.2\n"
    "41 22 0:46 / /mnt/old rw,relatime - nfs srv:/old "
    "rw,vers=3,nolock,proto=tcp,local_lock=all,addr=10.0.0.2\n"
    "42 22 0:47 / /mnt/posix rw,relatime - nfs4 srv:/p rw,vers=4.1,local_lock=posix,addr=10.0.0.2\n"
    "43 22 0:48 / /mnt/flock rw,relatime - nfs4 srv:/f rw,vers=4.1,local_lock=flock,addr=10.0.0.2\n"
    "44 22 0:49 / /mnt/share rw,relatime - cifs //srv/share rw,vers=3.1.1,cache=strict,nobrl,uid=0\n"
    "45 22 0:50 / /mnt/brl rw,relatime - cifs //srv/brl rw,vers=3.1.1,cache=strict,uid=0\n"
    "46 22 0:51 / /mnt/smb rw,relatime - smb3 //srv/s rw,nobrl\n"
    "47 22 0:52 / /mnt/my\\040books rw,relatime - nfs srv:/sp rw,vers=3,nolock\n"
    "48 41 8:2 / /mnt/old/local rw,relatime - ext4 /dev/sda2 rw\n"
    "49 22 0:53 / /mnt/stacked rw,relatime - nfs srv:/s rw,nolock\n"
    "50 22 0:54 / /mnt/stacked rw,relatime - nfs4 srv:/s rw,local_lock=none\n"
    "garbage line without fields\n");

TEST(MountInfoTest, WarnsOnlyWhereByteLocksStayOnThisComputer)
{
    const struct
    {
        const char *path;
        bool warns;
    } cases[] = {
        {"/home/user/Kor/Company", false}, // local disk
        {"/mnt/books/Company", false},     // NFSv4 with server locks
        {"/mnt/old/Company", true},        // nolock
        {"/mnt/old", true},                // the mount point itself
        {"/mnt/posix/Company", true},      // local_lock=posix
        {"/mnt/flock/Company", false},     // only flock() is local; byte locks reach the server
        {"/mnt/share/Company", true},      // CIFS nobrl
        {"/mnt/brl/Company", false},       // CIFS with byte-range locks
        {"/mnt/smb/Company", true},        // smb3 nobrl
        {"/mnt/my books/Company", true},   // escaped space in the mount point
        {"/mnt/old/local/Company", false}, // a local disk mounted inside the NFS one
        {"/mnt/oldish/Company", false},    // a prefix of the name is not a parent folder
        {"/mnt/stacked/Company", false},   // the later mount on the same point wins
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const QString warning = unsharedLockWarningFor(QString::fromUtf8(c.path), sampleMountInfo);
        EXPECT_EQ(!warning.isEmpty(), c.warns);
        if (c.warns) {
            EXPECT_EQ(warning.toStdString(),
                      "The company folder is on a network drive whose locks do not reach "
                      "other computers. Only one computer may use this company at a time.");
        }
    }
}

TEST(MountInfoTest, MalformedLinesAreIgnored)
{
    EXPECT_FALSE(parseMountInfoLine(QStringLiteral("garbage line without fields")));
    EXPECT_FALSE(parseMountInfoLine(QStringLiteral("1 2 3:4 / /x rw shared:1 -")));
    const auto entry =
        parseMountInfoLine(QStringLiteral("47 22 0:52 / /a\\134b\\011c rw - nfs srv:/x rw,nolock"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->mountPoint.toStdString(), "/a\\b\tc");
    EXPECT_EQ(entry->fsType.toStdString(), "nfs");
}

TEST(MountInfoTest, ALocalTemporaryFolderGetsNoWarning)
{
    EXPECT_TRUE(LockManager::unsharedLockWarning(QDir::tempPath()).isEmpty());
}

} // namespace
