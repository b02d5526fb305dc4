#pragma once
// The list of ports a user chooses from: the system's serial ports in their usual order, each with the
// driver's description and USB identifiers where known, then the extra ports of the setting. The
// windows and the command lines show the same list.

#include <QString>
#include <QVector>

struct TPortListEntry
{
    QString Name;
    QString Description; // empty where the system gives none
    QString UsbId;       // "0403:6001", empty where unknown
    bool Extra = false;  // from the setting ExtraPorts
};

QVector<TPortListEntry> PortListEntries();
// One line of the command lines' list: "NAME<TAB>description [VID:PID]", "NAME<TAB>extra port".
QString PortListLine(const TPortListEntry &Entry);
