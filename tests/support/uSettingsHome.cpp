#include "uSettingsHome.h"

#include <QSettings>

TSettingsHome::TSettingsHome()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    for (const char *name : {"BACKUP_APASS", "BACKUP_UPASS", "PROGRAMMER_PASSWORD"})
        env.remove(QLatin1String(name));
}

void TSettingsHome::set(const QString &key, const QVariant &value)
{
    QSettings s(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
    if (value.isValid())
        s.setValue(key, value);
    else
        s.remove(key);
    s.sync();
}
