#include "uDevice.h"

#include "uTypeTable.h"

// The device list is the type table's rows that have a place in it, in that order.
void GetKnownList(QList<TDeviceClass> &List)
{
    List.clear();
    for (const TDeviceRow *r : ListedDeviceRows())
        List << r->device;
}

std::unique_ptr<TDevice> CreateByIdent(const QString &AIdent)
{
    QList<TDeviceClass> list;
    GetKnownList(list);
    for (const TDeviceClass &c : list)
        if (c.ClassName == AIdent)
            return c.Create(true);
    return nullptr;
}
