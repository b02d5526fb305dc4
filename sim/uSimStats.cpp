#include "uSimStats.h"

QString TSimStats::Line() const
{
    QString line = "STATS";
    // frames first: it is the count most tests look at.
    line += QString(" frames=%1").arg(fValues.value("frames", 0));
    for (auto it = fValues.cbegin(); it != fValues.cend(); ++it)
        if (it.key() != "frames")
            line += QString(" %1=%2").arg(it.key()).arg(it.value());
    return line;
}
