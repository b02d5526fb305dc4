#include "uCanBackup.h"

#include <QDir>
#include <QFileInfo>

QString BackupUtilityPath(const QString &ProgramDir)
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("ZirelBackupUtility.exe");
#else
    const QString name = QStringLiteral("ZirelBackupUtility");
#endif
    return QDir(ProgramDir).filePath(name);
}

bool CanBackup(TDevType Type, const QString &ProgramDir, const std::function<bool(const QString &)> &AskYesNo,
               TCmdDevice &Dev, TCmdProto &Proto)
{
    const QFileInfo utility(BackupUtilityPath(ProgramDir));
    if (!utility.isFile() || !utility.isExecutable())
        return false;
    switch (Type) {
    case dev827LPG:
    case dev624K:
        Dev = zcmd::dv624K;
        Proto = zcmd::pr20;
        return true;
    case devK1E041:
        Dev = zcmd::dv624K1E;
        Proto = zcmd::pr2N;
        return true;
    case dev624Common:
    case dev624STM:
        // These boards run either protocol; only the user knows which one this one runs now.
        if (!AskYesNo || !AskYesNo(kAskBackupProto))
            return false;
        Dev = zcmd::dv624K;
        Proto = zcmd::pr20;
        return true;
    default:
        return false;
    }
}
