#include "uBackupHost.h"

#include "uDeviceClass.h"
#include "uMyComPort.h"

QString TDeviceListHost::LeaveProgramMode() { return fList.LeaveProgramMode(); }

void TDeviceListHost::ClosePort() { (void)fPort.Close(); }

void TDeviceListHost::ReopenPort()
{
    // A port that does not open shows in the entry's error that follows.
    (void)fPort.Open(true);
}

QString TDeviceListHost::EnterProgramMode() { return fList.EnterProgramMode(fList.LastID(), fList.LastPass()); }
