#pragma once
// What the window hands the core before every operation, and the core that turns it into a driver:
// channel, protocol and device object of the chosen type, passwords and ID number.

#include "uActionDialogs.h"
#include "uBackupRecords.h"
#include "uCmdInfo.h"
#include "uCommonDevice.h"
#include "uTypeTable.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class TCommonDriver;

// The protocol a command-line word names, as the protocol list shows it (empty for none).
QString CmdProtoClassName(TCmdProto Proto);

// The remembered choice of one channel kind while the program runs.
struct TCanalSett
{
    QString PortName;
    int32_t Timeout = 400;
    int LocalPort = 7777;
    int Port = 7777;
    QString LocalIP = QStringLiteral("0.0.0.0");
    QString IP = QStringLiteral("127.0.0.1");
};
using TCanalSetts = std::array<TCanalSett, 4>; // by TPortType
TCanalSetts InitialCanalSetts();

struct TDriverSetup
{
    TPortType Canal = ptCom;
    QString PortName; // COM and Bluetooth
    QString IP;       // UDP and TCP
    int Port = 0;
    int32_t Timeout = 400;
    bool LogOn = true;
    QString LogDir;           // as the field holds it; made absolute the way the logs make it
    int DevIndex = 0;         // row of ListedDeviceRows()
    int ProtoIndex = 0;       // row of that type's protocols
    QString ID, APass, UPass; // the fields' texts; empty means none / the default passwords
};

// Builds channel, device and protocol into the driver; an empty text on success, else the reason.
[[nodiscard]] QString PrepareDriver(TCommonDriver &Driver, const TDriverSetup &Setup, TProgressEvent OnProgress,
                                    IActionDialogs *Dialogs);
// The passwords and ID the fields stand for (an empty password field: DefaultPasswords()); false with the field's
// caption in Bad when a text is no number.
[[nodiscard]] bool FieldsToDevice(const TDriverSetup &Setup, TPassRec &Pass, uint64_t &ID, QString &Bad);
