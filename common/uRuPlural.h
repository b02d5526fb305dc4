#pragma once
// Russian counts: "1 устройство", "3 устройства", "11 устройств".

#include <QString>

// The form for N of One ("устройство"), Few ("устройства", 2-4) and Many ("устройств").
QString RuPlural(qint64 N, const QString &One, const QString &Few, const QString &Many);
// "N " and the form.
QString RuCount(qint64 N, const QString &One, const QString &Few, const QString &Many);
