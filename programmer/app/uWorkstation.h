#pragma once
// Whether this computer belongs to the maker's own LAN group, which unlocks the repeated test write.
//
// The group name comes from the computer's network domain (the stand-in for the LAN group of the
// workstation information); the internal group's name is the setting kInternalGroupSetting of
// QSettings("Zirel", "Programmer"), empty (no computer is internal) unless set.

#include <QString>

inline const QString kInternalGroupSetting = QStringLiteral("Workstation/InternalGroup");

// An empty group name never matches: a computer whose group cannot be read is not internal.
[[nodiscard]] bool IsInternalGroup(const QString &GroupName, const QString &InternalName);

// Read once and cached.
[[nodiscard]] bool IsInternalWorkstation();
