#pragma once
// The programmer's side of the line as the runner meets it: the main port, the loader connection and
// the device list, in programming mode of a device of the class "ОУ и БУ" once Enter succeeds.
#include "uBackupHost.h"
#include "uDeviceClass.h"
#include "uMyComPort.h"
#include "uProtocol.h"

#include <QString>

struct TProgrammerLine {
    TMyComPort Port;
    TProg Prog;
    TDeviceList List{Prog};
    TDeviceListHost Host{List, Port};

    // Opens the port and enters programming mode by the class's series; the error text.
    [[nodiscard]] QString Enter(const QString &Path);
};

// The folder both windowed programs are built into.
QString ProgramDir();
