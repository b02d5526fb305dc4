#pragma once
// What devices in their working program take as the order to restart into their loader: the switch
// commands of each device class, each at the line settings its devices listen at. Written from the
// device side: 2.0 packets and Modbus frames are decoded and checked, not compared as byte strings.
#include "uSimLine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// One burst of bytes the client wrote at one setting, with no pause inside it.
struct TSimBurst {
    QByteArray bytes;
    TSimLineSettings at;
};

// A protocol 2.0 packet: the ID of the ID form (0 without one) and the data text.
struct TSim20Packet {
    uint64_t id = 0;
    QByteArray text;
};
std::optional<TSim20Packet> Decode20(const QByteArray &wire);
QByteArray Encode20(const QByteArray &text); // the no-address form, for the device's own use

// "M" + register "Q<code>" + a number group; the password, when the text is that command.
std::optional<uint64_t> Decode20PassCommand(const QByteArray &text, int code);

// A Modbus RTU frame with a good check: unit, function and the rest without the check.
struct TSimModbusFrame {
    uint8_t unit = 0;
    uint8_t function = 0;
    QByteArray data;
};
std::optional<TSimModbusFrame> DecodeModbus(const QByteArray &wire);

// A device packet of the command protocol with a good CRC-16/MODBUS.
bool DevicePacketOk(const QByteArray &wire);

// The switch commands one device takes; `prev` is the burst before `cur`, for the 9-bit commands
// whose address byte comes alone at mark parity.
struct TSimSwitchCmd {
    const char *name;
    const char *classes; // class codes whose devices take it, separated by commas
    const char *line;    // settings the device listens at for it
    bool (*match)(const TSimBurst &prev, const TSimBurst &cur);
};
const TSimSwitchCmd *SwitchCmds(int &count);
// The names a device of the class takes (all its class's switch commands).
QStringList SwitchCmdsOfClass(const QString &classCode);
bool KnownClass(const QString &classCode);

// The wire as a pty shows it, for the trace: "9600-1", "115200-2-M".
QString WireText(const TSimLineSettings &s);
