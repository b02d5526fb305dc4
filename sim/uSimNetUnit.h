#pragma once
#include <QObject>
#include <QString>

#include <cstdint>

class QTimer;
class QUdpSocket;

// A network interface unit on loopback: announces its number by UDP to 127.0.0.1 and takes the
// command datagram 07 00 <number, 4 bytes LE> 01 10 0D that switches its device to programming mode.
class TSimNetUnit : public QObject {
    Q_OBJECT
public:
    TSimNetUnit(uint32_t unit, uint16_t announcePort, uint16_t commandPort, int announceMs, QObject *parent = nullptr);
    ~TSimNetUnit() override;

    [[nodiscard]] QString Start();
    static QByteArray Announcement(uint32_t unit);

signals:
    void Switch();
    void Ignored();

private:
    void Announce();
    void OnCommand();

    uint32_t fUnit;
    uint16_t fAnnouncePort;
    uint16_t fCommandPort;
    int fAnnounceMs;
    QUdpSocket *fOut = nullptr;
    QUdpSocket *fIn = nullptr;
    QTimer *fTimer = nullptr;
};
