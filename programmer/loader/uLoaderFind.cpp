#include "uLoaderFind.h"

#include "uLoaderFrames.h"
#include "uMyComPort.h"

QString FindLoaderID(TProg &Prog, uint32_t &ID, uint32_t &FoundAt, TFindEnd End)
{
    TMyComPort *port = Prog.ComPort();
    FoundAt = port ? port->Settings().BaudRate() : 0;
    // One request at the nominal rate first: a stranded loader is then found after a few time-outs, not
    // after the whole retry series; the series still runs at the nominal rate when no rate answered.
    const QString err = Prog.GetID(ID, true);
    if (err.isEmpty() || !port || Prog.Terminated())
        return err;
    // A connection that negotiated in this run knows the rate it is at.
    if (!Prog.SpeedIsSet()) {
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
    }
    return Prog.Terminated() || End == TFindEnd::GiveUp ? err : Prog.GetID(ID, false);
}
