#pragma once
// The device image the three-step window saves into and restores from: a temporary file in the
// user's data folder, a file the user chose, or none.

#include "uCmdInfo.h"

#include <QDateTime>
#include <QString>

inline const QString kTempImage = QStringLiteral("<временный файл>");
inline const QString kNoImage = QStringLiteral("<не выбран>");
inline const QString kImageAbsent = QStringLiteral("<отсуствует>");

// The user's application-data folder with a trailing separator (the "Programmer" folder goes below it).
QString UserDataDir();
// The device's part of a temporary image name ("624K", "637-30", "IU", ...; "none" for dvNull).
QString ImageDeviceName(TCmdDevice Dev);
// The image file a choice stands for: for kTempImage, Dir + "Programmer/" + the device name + "_" +
// the time as "yyyy.MM.dd_hh.mm.ss" + ".dev" (with "_2", "_3", ... before ".dev" when that name was
// handed out before or exists); any other value is the file itself.
QString ImageFileFor(const QString &Choice, const QString &Dir, TCmdDevice Dev, const QDateTime &Now);
// The folder of an image file made for it before the utility writes there; the error text, empty on
// success.
[[nodiscard]] QString PrepareImageFolder(const QString &ImageFile);
