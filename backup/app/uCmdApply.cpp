#include "uCmdApply.h"

#include "uDefaultPass.h"
#include "uPrepareDriver.h"

#include <QFileInfo>

QString CheckCmdInfo(const TCmdInfo &Info, TCmdChoice &Choice)
{
    const QVector<const TDeviceRow *> &types = ListedDeviceRows();
    Choice = TCmdChoice{};
    for (int i = 0; i < types.size(); ++i)
        if (types[i]->cmd == Info.dev)
            Choice.DevIndex = i;
    if (Choice.DevIndex < 0)
        return QStringLiteral("BadDevType");
    QList<TProtoClass> protos;
    types[Choice.DevIndex]->device.GetAllowedProtos(protos);
    const QString wanted = CmdProtoClassName(Info.proto);
    for (int i = 0; i < protos.size(); ++i)
        if (!wanted.isEmpty() && protos[i].Name == wanted)
            Choice.ProtoIndex = i;
    if (Choice.ProtoIndex < 0)
        return QStringLiteral("BadProto");
    if (Info.op != zcmd::opRead && Info.op != zcmd::opWrite)
        return QStringLiteral("BadOp");
    if (Info.fileName.isEmpty() || (Info.op == zcmd::opWrite && !QFileInfo(Info.fileName).isFile()))
        return QStringLiteral("BadFileName");
    Choice.Port = ParsePort(Info.port);
    return {};
}

int32_t CmdCalibPassForField(int32_t UPass)
{
    return UPass > 0 && uint32_t(UPass) != DefaultPasswords().Calib() ? UPass : 0;
}
