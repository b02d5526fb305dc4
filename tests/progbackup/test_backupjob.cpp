// The utility's job as the window starts it: the fields it completes and the line it builds, and
// which devices the utility serves.
#include "uBackupImageName.h"
#include "uBackupJob.h"
#include "uCanBackup.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

TCmdInfo backupOf624K()
{
    TCmdInfo i;
    i.dev = zcmd::dv624K;
    i.proto = zcmd::pr20;
    i.fileName = QStringLiteral("/home/u/.local/share/Programmer/624K_2026.12.24_05.30.00.dev");
    return i;
}

} // namespace

TEST(BackupJob, FieldsAndCommandLine)
{
    struct Row {
        const char *what;
        TCmdOperation op;
        QString idText, port, file, logDir;
        TWndHandle wnd;
        QString error, line;
    };
    const QString file = backupOf624K().fileName;
    const Row rows[] = {
        {"a save with ID, window and log folder", zcmd::opRead, "100600", "/dev/ttyUSB0", file, "/opt/zrl/Logs", 77,
         {},
         "op=R dev=624K proto=2.0 port=/dev/ttyUSB0 file=\"" + file + "\" wnd=77 id=100600 timeout=800 log=\"/opt/zrl/Logs\""},
        {"a restore: the same fields, op W", zcmd::opWrite, "100600", "/dev/ttyUSB0", file, "/opt/zrl/Logs", 77,
         {},
         "op=W dev=624K proto=2.0 port=/dev/ttyUSB0 file=\"" + file + "\" wnd=77 id=100600 timeout=800 log=\"/opt/zrl/Logs\""},
        {"an ID field that is no number: no id key", zcmd::opRead, "12a", "COM3", file, "", 0, {},
         "op=R dev=624K proto=2.0 port=COM3 file=\"" + file + "\" timeout=800"},
        {"an empty ID field: no id key", zcmd::opRead, "", "COM3", file, "", 5, {},
         "op=R dev=624K proto=2.0 port=COM3 file=\"" + file + "\" wnd=5 timeout=800"},
        {"a 64-bit ID", zcmd::opRead, "4294967396", "COM3", file, "", 0, {},
         "op=R dev=624K proto=2.0 port=COM3 file=\"" + file + "\" id=4294967396 timeout=800"},
        {"no port", zcmd::opRead, "100600", "", file, "/opt/zrl/Logs", 77, kBadCmdLine, ""},
        {"no image file", zcmd::opRead, "100600", "COM3", "", "/opt/zrl/Logs", 77, kBadCmdLine, ""},
    };
    for (const Row &r : rows) {
        TCmdInfo info = backupOf624K();
        info.fileName = r.file;
        info.apass = 111; // left from elsewhere: the job never hands passwords on
        info.upass = 222;
        QString line = QStringLiteral("old");
        const QString e = PrepareBackupJob(info, r.op, {r.idText, r.port, r.wnd, r.logDir}, line);
        EXPECT_EQ(e, r.error) << r.what;
        EXPECT_EQ(line, r.line) << r.what;
        EXPECT_EQ(info.timeout, 800) << r.what;
        EXPECT_EQ(info.apass, 0) << r.what;
        EXPECT_EQ(info.upass, 0) << r.what;
    }
}

TEST(BackupJob, WhichDevicesTheUtilityServes)
{
    QTemporaryDir dir;
    QFile utility(BackupUtilityPath(dir.path()));
    ASSERT_TRUE(utility.open(QIODevice::WriteOnly));
    utility.close();
    utility.setPermissions(utility.permissions() | QFileDevice::ExeOwner);
    QTemporaryDir empty;

    struct Row {
        TDevType type;
        bool beside; // the utility in the program's folder
        int answer;  // -1: nobody asked; 0 No, 1 Yes
        bool can;
        TCmdDevice dev;
        TCmdProto proto;
    };
    const Row rows[] = {
        {dev624K, true, -1, true, zcmd::dv624K, zcmd::pr20},
        {dev827LPG, true, -1, true, zcmd::dv624K, zcmd::pr20},
        {devK1E041, true, -1, true, zcmd::dv624K1E, zcmd::pr2N},
        {dev624Common, true, 1, true, zcmd::dv624K, zcmd::pr20},
        {dev624STM, true, 1, true, zcmd::dv624K, zcmd::pr20},
        {dev624STM, true, 0, false, zcmd::dvNull, zcmd::prNull},
        {dev612M1, true, -1, false, zcmd::dvNull, zcmd::prNull},
        {devNone, true, -1, false, zcmd::dvNull, zcmd::prNull},
        {dev624K, false, -1, false, zcmd::dvNull, zcmd::prNull},
        {dev624STM, false, -1, false, zcmd::dvNull, zcmd::prNull},
    };
    for (const Row &r : rows) {
        QStringList asked;
        TCmdDevice dev = zcmd::dvNull;
        TCmdProto proto = zcmd::prNull;
        const bool can = CanBackup(r.type, r.beside ? dir.path() : empty.path(),
                                   [&](const QString &q) {
                                       asked << q;
                                       return r.answer == 1;
                                   },
                                   dev, proto);
        const std::string what = DevTypeName(r.type).toStdString() + (r.beside ? "" : " without the utility");
        EXPECT_EQ(can, r.can) << what;
        EXPECT_EQ(dev, r.dev) << what;
        EXPECT_EQ(proto, r.proto) << what;
        EXPECT_EQ(asked, r.answer < 0 ? QStringList() : QStringList{kAskBackupProto}) << what;
    }
}

TEST(BackupJob, TemporaryImagesNeverShareAName)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    const QDateTime at(QDate(2026, 12, 24), QTime(5, 30, 0));
    const QString first = ImageFileFor(kTempImage, root, zcmd::dv624K, at);
    EXPECT_EQ(first, root + QStringLiteral("Programmer/624K_2026.12.24_05.30.00.dev"));
    EXPECT_EQ(ImageFileFor(kTempImage, root, zcmd::dv624K, at), root + QStringLiteral("Programmer/624K_2026.12.24_05.30.00_2.dev"));
    // A file already there (an earlier run's image) is never taken over either.
    ASSERT_EQ(PrepareImageFolder(root + QStringLiteral("Programmer/x.dev")), QString());
    QFile kept(root + QStringLiteral("Programmer/IU_2026.12.24_05.30.00.dev"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    EXPECT_EQ(ImageFileFor(kTempImage, root, zcmd::dvIU, at), root + QStringLiteral("Programmer/IU_2026.12.24_05.30.00_2.dev"));
    EXPECT_EQ(ImageFileFor(QStringLiteral("/chosen/by/user.dev"), root, zcmd::dv624K, at), QStringLiteral("/chosen/by/user.dev"));
}
