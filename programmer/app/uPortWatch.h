#pragma once
// Watches the serial ports that can come and go (USB and Bluetooth adapters, and the extra ports of
// the settings, whose presence is their path): a comparison of the present ports once a second.

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QTimer;

// The path a port name opens: a name without a slash lives under /dev/.
[[nodiscard]] QString PortPath(const QString &APort);

class TPortWatcher : public QObject
{
    Q_OBJECT
public:
    explicit TPortWatcher(int AIntervalMs = 1000, QObject *parent = nullptr);

    // The ports present now, as the last look found them.
    const QSet<QString> &Present() const { return fPresent; }
    bool IsPresent(const QString &APort) const { return fPresent.contains(APort); }
    // A port whose presence can be watched: a plug-and-play adapter or an extra port.
    [[nodiscard]] static bool IsWatchable(const QString &APort);
    // Looks now; emits Changed when the set differs from the last look.
    void Poll();

signals:
    void Changed();

private:
    static QSet<QString> Look();

    QTimer *fTimer;
    QSet<QString> fPresent;
};
