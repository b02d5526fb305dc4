#include "uDevice.h"

#include "uDev624K.h"

namespace {

template <class T> TDeviceClass deviceClass()
{
    return {T::ClassName(), T::Name(), [](bool Async) -> std::unique_ptr<TDevice> { return std::make_unique<T>(Async); },
            &T::GetAllowedProtos};
}

} // namespace

void GetKnownList(QList<TDeviceClass> &List) { List = {deviceClass<TDev624K>(), deviceClass<TDev624K1E>()}; }

std::unique_ptr<TDevice> CreateByIdent(const QString &AIdent)
{
    QList<TDeviceClass> list;
    GetKnownList(list);
    for (const TDeviceClass &c : list)
        if (c.ClassName == AIdent)
            return c.Create(true);
    return nullptr;
}
