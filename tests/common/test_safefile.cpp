// Saving a user's file: a complete copy replaces it or nothing does, links are followed only where the
// kernel would follow them, and a failure names its cause and the file.
#include "uSafeFile.h"
#include "uSmallDisk.h"
#include "uTestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

uid_t nobody()
{
    const passwd *pw = ::getpwnam("nobody");
    return pw ? pw->pw_uid : uid_t(65534);
}

// Where the save is aimed, relative to a fresh folder holding "victim" (someone's file) and a
// subfolder "box" that the case sets up.
enum TLayout {
    lNewFile,           // box/x.bin does not exist
    lOwnFile,           // box/x.bin exists, mode 0640
    lOwnLink,           // box/x.bin is this user's link to victim
    lForeignLinkSticky, // box is world-writable and sticky, x.bin another user's link to victim
    lFolderOwnersLink,  // the same, but the other user owns the folder too
    lForeignLinkPlain,  // another user's link in a folder only its owner may write
    lMissingFolder,     // box does not exist
};

struct TSaveCase
{
    const char *name;
    TLayout layout;
    bool saved;            // the new bytes arrive (at the link's target for a followed link)
    const char *errorPart; // in the error text, beside the file's name
};

const TSaveCase kCases[] = {
    {"NewFile", lNewFile, true, ""},
    {"ReplacesAFileKeepingItsMode", lOwnFile, true, ""},
    {"FollowsTheUsersOwnLink", lOwnLink, true, ""},
    {"RefusesAnotherUsersLinkInASharedFolder", lForeignLinkSticky, false, "Permission denied"},
    {"FollowsTheFolderOwnersLink", lFolderOwnersLink, true, ""},
    {"FollowsALinkNoOtherUserCouldPlant", lForeignLinkPlain, true, ""},
    {"MissingFolder", lMissingFolder, false, "No such file or directory"},
};

class SafeSave : public ::testing::TestWithParam<TSaveCase>
{
};

} // namespace

TEST_P(SafeSave, ReplacesWholeOrNotAtAll)
{
    const TSaveCase &c = GetParam();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString victim = tmp.filePath(QStringLiteral("victim"));
    const QString box = tmp.filePath(QStringLiteral("box"));
    const QString fn = box + QStringLiteral("/x.bin");
    ASSERT_TRUE(PutFile(victim, "root's own file"));
    if (c.layout != lMissingFolder) {
        ASSERT_TRUE(QDir().mkdir(box));
    }
    switch (c.layout) {
    case lOwnFile:
        ASSERT_TRUE(PutFile(fn, "old"));
        ASSERT_EQ(::chmod(QFile::encodeName(fn).constData(), 02640), 0);
        break;
    case lOwnLink: ASSERT_TRUE(QFile::link(victim, fn)); break;
    case lForeignLinkSticky:
    case lFolderOwnersLink:
    case lForeignLinkPlain:
        ASSERT_EQ(::chmod(QFile::encodeName(box).constData(), c.layout == lForeignLinkPlain ? 0755 : 01777), 0);
        if (c.layout == lFolderOwnersLink) {
            ASSERT_EQ(::chown(QFile::encodeName(box).constData(), nobody(), gid_t(-1)), 0);
        }
        ASSERT_TRUE(QFile::link(victim, fn));
        ASSERT_EQ(::lchown(QFile::encodeName(fn).constData(), nobody(), gid_t(-1)), 0);
        break;
    default: break;
    }
    const bool throughLink = QFileInfo(fn).isSymLink();

    const QString err = SaveFileSafely(fn, "new bytes");

    if (c.saved) {
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        EXPECT_EQ(FileBytesOr(fn), QByteArray("new bytes"));
        EXPECT_EQ(QFileInfo(fn).isSymLink(), throughLink) << "a followed link stays a link";
        EXPECT_EQ(FileBytesOr(victim), throughLink ? QByteArray("new bytes") : QByteArray("root's own file"));
    } else {
        EXPECT_TRUE(err.startsWith(fn + QStringLiteral(": "))) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.errorPart))) << err.toStdString();
        EXPECT_EQ(FileBytesOr(victim), QByteArray("root's own file"));
    }
    if (c.layout == lOwnFile) {
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(fn).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << "who may read it stays as it was, without the set-id bit";
    }
    EXPECT_EQ(AllFiles(tmp.path()), QStringList{QStringLiteral("victim")}) << "no temporary file left";
    if (c.layout != lMissingFolder) {
        EXPECT_EQ(AllFiles(box), QStringList{QStringLiteral("x.bin")}) << "no temporary file left";
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SafeSave, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TSaveCase> &i) { return std::string(i.param.name); });

// A full disk during the save: the old file is whole and the error says why.
TEST(SafeSaveDisk, FullDiskKeepsTheOldFile)
{
    TSmallDisk disk(64);
    ASSERT_TRUE(disk.ok()) << disk.error().toStdString();
    const QString fn = disk.filePath(QStringLiteral("image.bin"));
    const QByteArray old(8192, 'o');
    ASSERT_TRUE(PutFile(fn, old));
    ASSERT_TRUE(disk.Fill());

    const QString err = SaveFileSafely(fn, QByteArray(16384, 'n'));

    EXPECT_EQ(err, fn + QStringLiteral(": No space left on device"));
    EXPECT_EQ(FileBytesOr(fn), old);
    EXPECT_EQ(AllFiles(disk.path()), (QStringList{QStringLiteral("filler"), QStringLiteral("image.bin")}));
}

// A check before the rename that fails leaves the old file and no temporary one.
TEST(SafeSaveDisk, FailureBeforeTheRenameRemovesTheTemporaryFile)
{
    QTemporaryDir tmp;
    const QString fn = tmp.filePath(QStringLiteral("a.bin"));
    ASSERT_TRUE(PutFile(fn, "old"));
    QString seen;
    EXPECT_THROW((void)SaveFileSafely(fn, "new",
                                      [&](const QString &temp) {
                                          seen = temp;
                                          throw std::runtime_error("stop");
                                      }),
                 std::runtime_error);
    EXPECT_EQ(FileBytesOr(seen), QByteArray("<missing>"));
    EXPECT_EQ(QFileInfo(seen).absolutePath(), tmp.path()) << "written in the target's own folder";
    EXPECT_EQ(FileBytesOr(fn), QByteArray("old"));
    EXPECT_EQ(AllFiles(tmp.path()), QStringList{QStringLiteral("a.bin")});
}
