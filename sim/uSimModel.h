#pragma once
#include <QObject>
#include <QString>

// A simulated device on a line. The control channel asks it for its counters and passes it the
// commands it knows beyond "stats" and "quit".
class TSimModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString Stats() const = 0;
    // One answer line, or an empty string for a command this model does not know.
    virtual QString Command(const QString &line) { Q_UNUSED(line); return {}; }

signals:
    // The device asks devsim to end, e.g. after leaving programming mode with --exit-on-leave.
    void Finished(int exitCode);
};
