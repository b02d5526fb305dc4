#include "uTypeTable.h"

#include "uDev624K.h"
#include "uProto2N.h"

#include <typeinfo>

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

int ProtoIndex(const TProto *AProto)
{
    if (dynamic_cast<const TProto2N *>(AProto))
        return 2;
    if (dynamic_cast<const TProto20 *>(AProto))
        return 1;
    return 0;
}

std::unique_ptr<TProto> CreateProtoByIndex(int Index, TCanal *ACanal)
{
    switch (Index) {
    case 1: return std::make_unique<TProto20>(ACanal);
    case 2: return std::make_unique<TProto2N>(ACanal);
    default: return nullptr;
    }
}

std::unique_ptr<TDevice> CreateDeviceByIndex(int Index)
{
    switch (Index) {
    case 1: return std::make_unique<TDev624K>(true);
    case 2: return std::make_unique<TDev624K1E>(true);
    default: return nullptr;
    }
}

int ImageDevTypeIndex(const TDevice *ADev, const TProto *AProto)
{
    if (dynamic_cast<const TDev624K1E *>(ADev))
        return 2;
    if (dynamic_cast<const TDev624K *>(ADev)) // TDev624K1M included
        return ProtoIndex(AProto) == 2 ? 2 : 1;
    return 0;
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
