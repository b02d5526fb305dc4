#pragma once
// The dispenser controller itself: one request in, one answer out. Nozzles answer at their
// addresses and at the IDs ID, ID+1, ...; passwords, parameters, fuelling and totalizers live here.

#include "uSimCtrlFrame.h"
#include "uSimCtrlState.h"
#include "uSimStats.h"

struct TSimCtrlAnswer {
    bool answer = false;
    char single = 0;  // ACK, NAK or CAN alone when not 0
    QByteArray text;  // else a packet with this text
};

class TSimCtrlDevice {
public:
    TSimCtrlDevice(TSimCtrlState state, TSimStats &stats);

    TSimCtrlAnswer Handle(const TSimCtrlRequest &r);
    const TSimCtrlState &State() const { return fState; }

private:
    TSimNozzle *Route(const TSimCtrlRequest &r);
    TSimCtrlAnswer Bracket(const QByteArray &body);
    TSimCtrlAnswer Dispatch(TSimNozzle &z, const QByteArray &data);
    TSimCtrlAnswer Status(TSimNozzle &z);
    TSimCtrlAnswer FullData(const TSimNozzle &z);
    TSimCtrlAnswer Totals(TSimNozzle &z, const QByteArray &data);
    TSimCtrlAnswer Dose(TSimNozzle &z, const QByteArray &data);
    TSimCtrlAnswer ReadShort(TSimNozzle &z, const QByteArray &data);
    TSimCtrlAnswer WriteShort(TSimNozzle &z, const QByteArray &data);
    TSimCtrlAnswer ReadExt(TSimNozzle &z, const QByteArray &data);
    TSimCtrlAnswer WriteExt(TSimNozzle &z, const QByteArray &data);
    // A calibration factor written right after a fuelling is the measured quantity, not the factor.
    QString Calibrated(TSimNozzle &z, int code, const QString &written);
    void SwitchProto(int code, const QString &value);

    TSimCtrlState fState;
    TSimStats &fStats;
    bool fAdminOpen = false;
    bool fCalibOpen = false; // one calibration operation after a good password 74
    int fResult74 = 0;
    bool fSancBusy = false;  // 2-Н: the first authorisation after a dose is answered CAN
};
