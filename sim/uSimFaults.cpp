#include "uSimFaults.h"

TSimFaults::TSimFaults(const TSimFaultOptions &options)
    : fOptions(options), fBadCrcLeft(options.badCrc), fRng(options.seed)
{
}

bool TSimFaults::Answers(qint64 framesReceived) const
{
    if (fOptions.silent)
        return false;
    return fOptions.silentAfter < 0 || framesReceived <= fOptions.silentAfter;
}

bool TSimFaults::TakeBadCrc()
{
    if (fBadCrcLeft <= 0)
        return false;
    --fBadCrcLeft;
    return true;
}

QByteArray TSimFaults::Damage(const QByteArray &wire)
{
    if (fOptions.corruptRate <= 0 && fOptions.dropRate <= 0)
        return wire;
    QByteArray out;
    out.reserve(wire.size());
    for (char c : wire) {
        if (fOptions.dropRate > 0 && fUnit(fRng) < fOptions.dropRate)
            continue;
        if (fOptions.corruptRate > 0 && fUnit(fRng) < fOptions.corruptRate)
            c = char(uint8_t(c) ^ uint8_t(1 + fRng() % 255)); // never a no-op flip
        out.append(c);
    }
    return out;
}
