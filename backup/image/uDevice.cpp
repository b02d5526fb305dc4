#include "uDevice.h"

#include "uTypeTable.h"

#include <algorithm>

// The device list is the type table's rows that have a place in it, in that order.
void GetKnownList(QList<TDeviceClass> &List)
{
    QVector<TDeviceRow> rows;
    for (const TDeviceRow &r : DeviceRows())
        if (r.imageIndex > 0)
            rows << r;
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.imageIndex < b.imageIndex; });
    List.clear();
    for (const TDeviceRow &r : rows)
        List << r.device;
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
