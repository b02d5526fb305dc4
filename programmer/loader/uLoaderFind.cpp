#include "uLoaderFind.h"

#include "uLoaderFrames.h"
#include "uMyComPort.h"

QString FindLoaderID(TProg &Prog, uint32_t &ID, uint32_t &FoundAt)
{
    TMyComPort *port = Prog.ComPort();
    FoundAt = port ? port->Settings().BaudRate() : 0;
    const QString err = Prog.GetID(ID, false);
    if (err.isEmpty() || !port || Prog.SpeedIsSet() || Prog.Terminated())
        return err;
    const uint32_t nominal = FoundAt;
    for (auto rate = PortSpeeds.rbegin(); rate != PortSpeeds.rend() && *rate > nominal; ++rate) {
        if (Prog.Terminated())
            break;
        if (!SetPortSpeed(*port, *rate))
            continue; // a rate this port cannot take
        Prog.AdoptNegotiatedSpeed(nominal);
        if (Prog.GetID(ID, true).isEmpty()) {
            FoundAt = *rate;
            return {};
        }
        Prog.SetSpeedIsSet(false);
    }
    (void)SetPortSpeed(*port, nominal);
    return err;
}
