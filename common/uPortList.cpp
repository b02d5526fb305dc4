#include "uPortList.h"

#include "uComPlatform.h"
#include "uMyComPort.h"

#include <algorithm>

QVector<TPortListEntry> PortListEntries()
{
    QVector<zplat::TSerialPortDesc> system = zplat::DescribeSerialPorts();
    std::stable_sort(system.begin(), system.end(), [](const auto &a, const auto &b) {
        return PortSortKey(a.name) < PortSortKey(b.name);
    });
    QVector<TPortListEntry> list;
    QStringList names;
    for (const auto &d : system) {
        list << TPortListEntry{d.name, d.description, d.usbId, false};
        names << d.name;
    }
    for (const QString &extra : zplat::ExtraPortNames())
        if (!names.contains(extra))
            list << TPortListEntry{extra, {}, {}, true};
    return list;
}

QString PortListLine(const TPortListEntry &Entry)
{
    if (Entry.Extra)
        return Entry.Name + QStringLiteral("\textra port");
    QString text = Entry.Description.isEmpty() ? QStringLiteral("serial port") : Entry.Description;
    if (!Entry.UsbId.isEmpty())
        text += QStringLiteral(" [") + Entry.UsbId + QLatin1Char(']');
    return Entry.Name + QLatin1Char('\t') + text;
}
