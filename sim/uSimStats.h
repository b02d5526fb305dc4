#pragma once
#include <QMap>
#include <QString>

// Counters of a device model, answered to the "stats" command as "STATS frames=3 cmd0C=1 ...".
class TSimStats {
public:
    void Add(const QString &key, qint64 n = 1) { fValues[key] += n; }
    void Set(const QString &key, qint64 value) { fValues[key] = value; }
    qint64 Get(const QString &key) const { return fValues.value(key, 0); }
    QString Line() const;

private:
    QMap<QString, qint64> fValues;
};
