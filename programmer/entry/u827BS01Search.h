#pragma once
// The search of the network interface units (Зирел-827БС-01) that stand in front of the Зирел-803
// devices: their UDP announcements are gathered for a while, one unit is chosen, and the command that
// switches its device to programming mode is broadcast to it twice. The window is Tf827BS01; this
// core runs without one too.

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QTimer;
class QUdpSocket;

// Settings of the search (the network's fixed values by default).
struct T827BS01Settings
{
    uint16_t ListenPort = 6000;
    uint16_t CommandPort = 5998;
    QHostAddress CommandAddress = QHostAddress(QHostAddress::Broadcast);
    int SearchMs = 6000;
    int RepeatMs = 1000;
};

class T827BS01Search : public QObject
{
    Q_OBJECT
public:
    // Shows the list modally until it is closed; true when it was closed with "OK".
    using TShowModal = std::function<bool()>;

    explicit T827BS01Search(QObject *parent = nullptr);
    ~T827BS01Search() override;

    T827BS01Settings &Settings() { return fSettings; }

    // The whole search: empty text once the command went out, else the error text.
    [[nodiscard]] QString Execute(const TShowModal &AShowModal);
    // Without a window: one unit is chosen by itself, none or several give up when the search time is over.
    [[nodiscard]] QString ExecuteUnattended();

    const QStringList &Units() const { return fUnits; }
    int Selected() const { return fSelected; }
    void Select(int AIndex) { fSelected = AIndex >= 0 && AIndex < fUnits.size() ? AIndex : -1; }

    // 07 00 <low 32 bits of the number, little-endian> 01 10 0D.
    [[nodiscard]] static QByteArray CommandDatagram(uint64_t AUnit);
    // Sends the command twice, RepeatMs apart (the second only when the first went out).
    [[nodiscard]] QString SendCommand(uint64_t AUnit);

signals:
    void UnitsChanged();
    // The search time is over and the choice is made (none or the only unit): close with "OK".
    void CloseRequested();
    // The search time is over with several units: the user chooses.
    void Undecided();

private:
    [[nodiscard]] QString StartListening();
    void StopListening();
    void DataAvailable();
    void Timer1Timer();

    T827BS01Settings fSettings;
    QUdpSocket *fSocket = nullptr;
    QTimer *fTimer = nullptr;
    QStringList fUnits;
    int fSelected = -1;
};
