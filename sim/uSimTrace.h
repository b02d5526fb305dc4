#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

// One line per frame on the wire, appended and flushed at once so a test can read it while the
// device runs: "RX 9600-1 9B 0C 7A 4D".
class TSimTrace {
public:
    [[nodiscard]] QString Open(const QString &fileName);
    void Line(const char *kind, const QString &settings, const QByteArray &bytes);
    void Text(const QString &line);

private:
    QFile fFile;
};
