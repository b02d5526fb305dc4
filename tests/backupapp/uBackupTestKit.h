#pragma once
// What the backup utility's tests share: the devsim controller they talk to, a look at whether any
// frame reached it, and an image file whose signature does not match.
#include "uDevsim.h"
#include "uTestFiles.h"

// A controller that opens its parameters to 740219 and its calibration factors to 5803.
inline QStringList ControllerArgs(const QStringList &extra)
{
    return QStringList{QStringLiteral("controller"), QStringLiteral("--apass"), QStringLiteral("740219"),
                       QStringLiteral("--upass"), QStringLiteral("5803")} +
           extra;
}

// True when any frame reached the devsim controller (its per-command counters).
inline bool AnyFrames(TDevsim &sim)
{
    const auto stats = sim.stats();
    for (auto it = stats.begin(); it != stats.end(); ++it)
        if (it.key().startsWith(QStringLiteral("cmd")) && it.value() > 0)
            return true;
    return false;
}

inline bool PutBadImage(const QString &name)
{
    return PutFile(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DEVICE Sign=\"00\"/>");
}
