#include "uRuPlural.h"

QString RuPlural(qint64 N, const QString &One, const QString &Few, const QString &Many)
{
    const qint64 n = N < 0 ? -N : N;
    const qint64 tens = n % 100;
    if (tens >= 11 && tens <= 14)
        return Many;
    switch (n % 10) {
    case 1: return One;
    case 2:
    case 3:
    case 4: return Few;
    default: return Many;
    }
}

QString RuCount(qint64 N, const QString &One, const QString &Few, const QString &Many)
{
    return QString::number(N) + QLatin1Char(' ') + RuPlural(N, One, Few, Many);
}
