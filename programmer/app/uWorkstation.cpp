#include "uWorkstation.h"

#include <QHostInfo>
#include <QSettings>

bool IsInternalGroup(const QString &GroupName, const QString &InternalName)
{
    return !GroupName.isEmpty() && GroupName == InternalName;
}

bool IsInternalWorkstation()
{
    static const bool internal = [] {
        const QSettings settings(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
        return IsInternalGroup(QHostInfo::localDomainName(), settings.value(kInternalGroupSetting).toString());
    }();
    return internal;
}
