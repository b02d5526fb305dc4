#pragma once
// The passwords a device is sent when the user gives none: the ones the controllers leave the
// factory with. The window's empty fields and the command line without a password both mean them.

#include "uBackupRecords.h"

#include <QString>

// Settings of QSettings("Zirel", "ZirelBackupUtility") that replace the factory values, for a fleet
// whose controllers were given other ones.
inline const QString kDefaultAdminPassSetting = QStringLiteral("Passwords/DefaultAdmin");
inline const QString kDefaultCalibPassSetting = QStringLiteral("Passwords/DefaultCalib");

constexpr uint32_t kFactoryAdminPass = 740219;
constexpr uint32_t kFactoryCalibPass = 5803;

// The defaults in force: the settings where they hold a number, else the factory values.
TPassRec DefaultPasswords();
