#pragma once
// Whether the backup utility can save and restore the parameters of the device being programmed,
// and as which device and protocol it must be told to talk to it.

#include "uCmdInfo.h"
#include "uReestr3.h"

#include <QString>

#include <functional>

// The utility's program in the programmer's folder (the package and the build tree put both there).
QString BackupUtilityPath(const QString &ProgramDir);

inline const QString kAskBackupProto =
    QStringLiteral("Работает ли программируемое устройство в данный момент по протоколу 2.0 или 2-Н?");

// AskYesNo asks the user (the protocol question of the types that may run either protocol).
[[nodiscard]] bool CanBackup(TDevType Type, const QString &ProgramDir, const std::function<bool(const QString &)> &AskYesNo,
                             TCmdDevice &Dev, TCmdProto &Proto);
