#include "uzrlTypes.h"

#include "uzrlErrors.h"

TzrlAddress TzrlAddress::Create(qint64 Addr, qint32 DevInd, TzrlAddressKind Kind)
{
    TzrlAddress a;
    a.Addr = quint32(quint64(Addr) & 0xFFFFFFFFu);
    a.DevInd = DevInd;
    a.Kind = Kind;
    if (Kind == _addrAuto)
        a.Kind = Addr == 0 ? addrBroadcastNoAnswer : Addr == -1 ? addrBroadcastAnswer : addrSimple;
    if ((a.Kind == addrBroadcastNoAnswer || a.Kind == addrBroadcastAnswer || a.Kind == addrID)
        && a.DevInd == 0)
        a.DevInd = 1;
    if (a.Kind == addrBroadcastAnswer)
        a.Addr = 0;
    return a;
}

void TzrlAddress::CheckValid() const
{
    auto fail = [](const QString &text) { throw EzrlInvalidArgType::CreateFrm(text); };
    const QString devIndText = QStringLiteral("Номер устройства должен быть >= 1");
    switch (Kind) {
    case addrBroadcastNoAnswer:
    case addrBroadcastAnswer:
        if (Addr != 0)
            fail(QStringLiteral("Для широковещательных адресов адрес устройства должен быть 0"));
        if (DevInd < 1)
            fail(devIndText);
        return;
    case addrSimple:
        if (Addr == 0)
            fail(QStringLiteral("В простом адресе адрес устройства должен быть больше 0"));
        if (DevInd != 0)
            fail(QStringLiteral("В простом адресе номер устройства недопустим и должен быть равен 0"));
        return;
    case addrID:
        if (Addr == 0)
            fail(QStringLiteral("ID номер должен быть не нулевым"));
        if (DevInd < 1)
            fail(devIndText);
        return;
    case addrMissed:
        return;
    default:
        fail(QStringLiteral("Недопустимый тип адреса %1").arg(int(Kind)));
    }
}
