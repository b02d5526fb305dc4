#include "uCallerLink.h"

void TCallerLink::Announce()
{
    if (Active() && !PostMessage(fCaller, kMsgBackup, kBackupAnnounce, int64_t(fOwn)))
        fGone = true;
}

void TCallerLink::Send(uint32_t DataWord, const QString &Text)
{
    if (!Active())
        return;
    TCopyData d;
    d.wParam = fOwn;
    d.dwData = DataWord;
    d.Data = CopyDataText(Text);
    if (!SendCopyData(fCaller, d))
        fGone = true;
}
