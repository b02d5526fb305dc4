#pragma once
// Lookups between the utility's classes and the vocabulary of the image file and the command line.

#include <QString>
#include <QStringList>

#include <memory>

class TCanal;
class TDevice;
class TProto;

// Image vocabulary: "-6" Proto and "-7" DevType, by index.
const QStringList &ImageProtoNames();   // "none", "20", "2N", "Zirel"
const QStringList &ImageDevTypeNames(); // "none", "624K", "624K1E", "839", ...

// TProto20 and TProto20bd -> 1, TProto2N -> 2, none -> 0.
int ProtoIndex(const TProto *AProto);
// 1 -> TProto20, 2 -> TProto2N on the channel; nullptr for any other index.
std::unique_ptr<TProto> CreateProtoByIndex(int Index, TCanal *ACanal);
// 1 -> TDev624K, 2 -> TDev624K1E (with a queue); nullptr for any other index.
std::unique_ptr<TDevice> CreateDeviceByIndex(int Index);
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
