#include "uTypeTable.h"

#include "uDev624K.h"
#include "uNetCanal.h"
#include "uProto2N.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

template <class T>
std::unique_ptr<TProto20> makeProto(TCanal *c)
{
    return std::make_unique<T>(c);
}

template <class T>
TDeviceClass deviceClass()
{
    return {T::ClassName(), T::Name(), [](bool Async) -> std::unique_ptr<TDevice> { return std::make_unique<T>(Async); },
            &T::GetAllowedProtos};
}

} // namespace

const QStringList &ImageProtoNames()
{
    static const QStringList names{QStringLiteral("none"), QStringLiteral("20"), QStringLiteral("2N"),
                                   QStringLiteral("Zirel")};
    return names;
}

const QStringList &ImageDevTypeNames()
{
    static const QStringList names{QStringLiteral("none"),   QStringLiteral("624K"),   QStringLiteral("624K1E"),
                                   QStringLiteral("839"),    QStringLiteral("637-30"), QStringLiteral("738"),
                                   QStringLiteral("K1ExD2"), QStringLiteral("IU"),     QStringLiteral("612MK1STM")};
    return names;
}

const QVector<TProtoRow> &ProtoRows()
{
    static const QVector<TProtoRow> rows{
        {QStringLiteral("2.0"), {}, 1, TDev624K::ClassName(), makeProto<TProto20>},
        {QStringLiteral("2.0bd"), {}, 1, TDev624K1M::ClassName(), makeProto<TProto20bd>},
        {QStringLiteral("2-H"), {QStringLiteral("2-Н")}, 2, TDev624K1E::ClassName(), makeProto<TProto2N>},
    };
    return rows;
}

const QVector<TDeviceRow> &DeviceRows()
{
    static const QVector<TDeviceRow> rows{
        {deviceClass<TDev624K>(), 1, 1, 2, zcmd::dv624K},
        {deviceClass<TDev624K1M>(), 0, 1, 2, zcmd::dvNull},
        {deviceClass<TDev624K1E>(), 2, 2, 2, zcmd::dv624K1E},
    };
    return rows;
}

const TProtoRow *FindProtoRow(const TProto *AProto)
{
    return AProto ? FindProtoRow(AProto->Code()) : nullptr;
}

const TProtoRow *FindProtoRow(const QString &Name)
{
    for (const TProtoRow &r : ProtoRows())
        if (!Name.isEmpty() && (r.code == Name || r.aliases.contains(Name)))
            return &r;
    return nullptr;
}

const TDeviceRow *FindDeviceRow(const QString &ClassName)
{
    for (const TDeviceRow &r : DeviceRows())
        if (r.device.ClassName == ClassName)
            return &r;
    return nullptr;
}

const QVector<const TDeviceRow *> &ListedDeviceRows()
{
    static const QVector<const TDeviceRow *> rows = [] {
        QVector<const TDeviceRow *> listed;
        for (const TDeviceRow &r : DeviceRows())
            if (r.imageIndex > 0)
                listed << &r;
        std::stable_sort(listed.begin(), listed.end(),
                         [](const TDeviceRow *a, const TDeviceRow *b) { return a->imageIndex < b->imageIndex; });
        return listed;
    }();
    return rows;
}

QString ProtoCodesText()
{
    QStringList codes;
    for (const TProtoRow &r : ProtoRows())
        codes << r.code;
    return codes.join(QStringLiteral(", "));
}

int ProtoIndex(const TProto *AProto)
{
    const TProtoRow *r = FindProtoRow(AProto);
    return r ? r->imageIndex : 0;
}

const TProtoRow *ProtoRowByIndex(int Index)
{
    for (const TProtoRow &r : ProtoRows())
        if (Index > 0 && r.imageIndex == Index)
            return &r;
    return nullptr;
}

std::unique_ptr<TProto> CreateProtoByIndex(int Index, TCanal *ACanal)
{
    const TProtoRow *r = ProtoRowByIndex(Index);
    return r ? r->create(ACanal) : nullptr;
}

std::unique_ptr<TDevice> CreateDeviceByIndex(int Index)
{
    for (const TDeviceRow &r : DeviceRows())
        if (Index > 0 && r.imageIndex == Index)
            return r.device.Create(true);
    return nullptr;
}

std::unique_ptr<TDevice> CreateDeviceForProto(const TProto *AProto)
{
    const TProtoRow *p = FindProtoRow(AProto);
    const TDeviceRow *d = p ? FindDeviceRow(p->deviceClass) : nullptr;
    return d ? d->device.Create(true) : nullptr;
}

int ImageDevTypeIndex(const TDevice *ADev, const TProto *AProto)
{
    const TDeviceRow *r = ADev ? FindDeviceRow(ADev->DevClassName()) : nullptr;
    if (!r)
        return 0;
    return ProtoIndex(AProto) == 2 ? r->imageType2N : r->imageType20;
}

TPort ParsePort(const QString &Text)
{
    struct TRow
    {
        const char *prefix;
        TPortType type;
        bool takesName;
    };
    static const TRow rows[] = {
        {"com:", ptCom, true},
        {"bth:", ptBth, true},
        {"udp:", ptUdp, false},
        {"tcp:", ptTcp, false},
    };
    for (const TRow &r : rows)
        if (Text.startsWith(QLatin1String(r.prefix))) {
            TPort p;
            p.pType = r.type;
            if (r.takesName)
                p.Port = Text.mid(4);
            return p;
        }
    return {ptCom, Text, {}};
}

std::unique_ptr<TCanal> CreateCanalOfKind(TPortType Kind, const QString &Name, const QString &Host, int Number,
                                          QString &Error)
{
    struct TKind
    {
        TPortType type;
        std::function<std::unique_ptr<TCanal>(const QString &host, int number)> create; // a network channel
    };
    static const TKind network[] = {
        {ptUdp, [](const QString &h, int n) { return std::make_unique<TUdpCanal>(h, n); }},
        {ptTcp, [](const QString &h, int n) { return std::make_unique<TTcpCanal>(h, n); }},
    };
    for (const TKind &k : network)
        if (k.type == Kind)
            return k.create(Host, Number);
    if (Name.isEmpty()) {
        Error = QStringLiteral("Не выбран порт");
        return nullptr;
    }
    // A Bluetooth device is a virtual serial port (rfcomm0): the same channel as a COM port.
    return std::make_unique<TComCanal>(Name);
}

std::unique_ptr<TCanal> CreateCanal(const QString &Text, QString &Error)
{
    const TPort port = ParsePort(Text);
    if (port.pType != ptUdp && port.pType != ptTcp) {
        auto canal = CreateCanalOfKind(port.pType, port.Port, {}, 0, Error);
        if (!canal)
            Error = Text + QStringLiteral(": ") + Error;
        return canal;
    }
    // The address is not part of the port text's kind; this tree takes it after the kind.
    static const QRegularExpression form(QStringLiteral("^[a-z]{3}:(.+):(\\d{1,5})$"));
    const QRegularExpressionMatch m = form.match(Text);
    const int number = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (!m.hasMatch() || number < 1 || number > 65535) {
        Error = Text + QStringLiteral(": a network interface is given as ") + Text.left(4) +
                QStringLiteral("HOST:PORT with PORT 1..65535");
        return nullptr;
    }
    return CreateCanalOfKind(port.pType, {}, m.captured(1), number, Error);
}
