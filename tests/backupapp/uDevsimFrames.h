#pragma once
#include "uDevsim.h"

// True when any frame reached the devsim controller (its per-command counters).
inline bool AnyFrames(TDevsim &sim)
{
    const auto stats = sim.stats();
    for (auto it = stats.begin(); it != stats.end(); ++it)
        if (it.key().startsWith(QStringLiteral("cmd")) && it.value() > 0)
            return true;
    return false;
}
