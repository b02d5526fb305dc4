#pragma once
// The utility's extension points as tables: its protocols, its device types and its channel kinds,
// each one row that the image file, the actions, the command line and the window look up. A new
// protocol or device type is a new row here; no caller asks for a class.

#include "uCmdInfo.h"
#include "uCommonProtos.h"
#include "uDevice.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TCanal;
class TDevice;
class TProto20;

// Image vocabulary: "-6" Proto and "-7" DevType, by index.
const QStringList &ImageProtoNames();   // "none", "20", "2N", "Zirel"
const QStringList &ImageDevTypeNames(); // "none", "624K", "624K1E", "839", ...

struct TProtoRow
{
    QString code;        // the command line's name, TProto::Code()
    QStringList aliases; // other spellings the command line takes
    int imageIndex;      // in ImageProtoNames; the first row of an index is the one an image creates
    QString deviceClass; // the device type that speaks it (a TDeviceRow)
    // Every protocol of the utility is of the 2.0 family, whose operations the actions and commands use.
    std::function<std::unique_ptr<TProto20>(TCanal *)> create;
};

struct TDeviceRow
{
    TDeviceClass device; // its class name (TDevice::DevClassName()), name, maker and protocols
    int imageIndex;      // the index that creates it from an image, and its place in the device list;
                         // 0: neither
    int imageType20;     // the type an image records with it on protocol 2.0 (ImageDevTypeNames)
    int imageType2N;     // the same on protocol 2-Н
    TCmdDevice cmd;      // the command line's word for it; dvNull: none
};

const QVector<TProtoRow> &ProtoRows();
const QVector<TDeviceRow> &DeviceRows();
// The row of a protocol object, of a command-line name (code or alias); nullptr for none.
const TProtoRow *FindProtoRow(const TProto *AProto);
const TProtoRow *FindProtoRow(const QString &Name);
const TDeviceRow *FindDeviceRow(const QString &ClassName);
// The device list of the window and of the command line's choice: the rows with a place in it, in that order.
const QVector<const TDeviceRow *> &ListedDeviceRows();
// The command line's protocol names: "2.0, 2.0bd, 2-H".
QString ProtoCodesText();

// TProto20 and TProto20bd -> 1, TProto2N -> 2, none -> 0.
int ProtoIndex(const TProto *AProto);
// The row an image's index creates (1: 2.0, 2: 2-Н); nullptr for any other index.
const TProtoRow *ProtoRowByIndex(int Index);
// 1 -> TProto20, 2 -> TProto2N on the channel; nullptr for any other index.
std::unique_ptr<TProto> CreateProtoByIndex(int Index, TCanal *ACanal);
// 1 -> TDev624K, 2 -> TDev624K1E (with a queue); nullptr for any other index.
std::unique_ptr<TDevice> CreateDeviceByIndex(int Index);
// The device type that speaks the protocol (TDev624K for 2.0, TDev624K1M for 2.0bd, TDev624K1E for 2-Н).
std::unique_ptr<TDevice> CreateDeviceForProto(const TProto *AProto);
// The type an image records: TDev624K or TDev624K1M -> 1 in 2.0 and 2 in 2-Н, TDev624K1E -> 2, else 0.
int ImageDevTypeIndex(const TDevice *ADev, const TProto *AProto);

enum TPortType { ptCom, ptBth, ptUdp, ptTcp };

struct TPort
{
    TPortType pType = ptCom;
    QString Port;
    QString IP;
};

// "com:" + name, "bth:" + name, "udp:..." and "tcp:..." (nothing more taken); any other text is a COM name.
TPort ParsePort(const QString &Text);

// The channel of a kind: a COM or Bluetooth port by its name, a network interface by host and port
// number. Nullptr and Error ("Не выбран порт" for a serial kind without a name) otherwise.
std::unique_ptr<TCanal> CreateCanalOfKind(TPortType Kind, const QString &Name, const QString &Host, int Number,
                                          QString &Error);
// The channel for a port text: a COM or Bluetooth port by its name, a network interface as
// "udp:HOST:PORT" or "tcp:HOST:PORT". Nullptr and Error for a text that names no channel.
std::unique_ptr<TCanal> CreateCanal(const QString &Text, QString &Error);
