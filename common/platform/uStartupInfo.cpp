#include "uStartupInfo.h"

bool StartupWindowHidden()
{
    return qEnvironmentVariable(kStartupShowWindowVar) == QLatin1String(kStartupShowWindowHidden);
}

void SetStartupWindowHidden(QProcessEnvironment &Env)
{
    Env.insert(QLatin1String(kStartupShowWindowVar), QLatin1String(kStartupShowWindowHidden));
}
