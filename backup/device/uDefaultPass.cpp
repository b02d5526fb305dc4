#include "uDefaultPass.h"

#include <QSettings>

TPassRec DefaultPasswords()
{
    const QSettings settings(QStringLiteral("Zirel"), QStringLiteral("ZirelBackupUtility"));
    auto value = [&settings](const QString &key, uint32_t factory) {
        bool ok = false;
        const uint32_t v = settings.value(key).toString().trimmed().toUInt(&ok);
        return ok && v != 0 ? v : factory;
    };
    TPassRec p;
    p.Pass[0] = value(kDefaultAdminPassSetting, kFactoryAdminPass);
    p.Pass[1] = value(kDefaultCalibPassSetting, kFactoryCalibPass);
    return p;
}
