#pragma once
// The serial-port services the port object relies on, under the names of the platform it was first
// written for. One backend per platform sits behind these declarations (termios here).

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

using THandle = int;
constexpr THandle INVALID_HANDLE_VALUE = -1;

// The device-control record: line settings plus the flags word, as the port object keeps it.
struct TDcbRecord
{
    uint32_t BaudRate = 0;
    uint32_t Flags = 0;
    uint16_t XonLim = 0;
    uint16_t XoffLim = 0;
    uint8_t ByteSize = 0;
    uint8_t Parity = 0;
    uint8_t StopBits = 0;
    char XonChar = 0;
    char XoffChar = 0;
    char ErrorChar = 0;
    char EofChar = 0;
    char EvtChar = 0;
};

// Milliseconds: read interval, read total multiplier, read total constant, write multiplier, write constant.
struct TCommTimeouts
{
    uint32_t ReadIntervalTimeout = 0;
    uint32_t ReadTotalTimeoutMultiplier = 0;
    uint32_t ReadTotalTimeoutConstant = 0;
    uint32_t WriteTotalTimeoutMultiplier = 0;
    uint32_t WriteTotalTimeoutConstant = 0;
};
using PTimeouts = TCommTimeouts *;

namespace zplat {

constexpr uint32_t PURGE_TXCLEAR = 0x0004;
constexpr uint32_t PURGE_RXCLEAR = 0x0008;

constexpr uint32_t SETRTS = 3;
constexpr uint32_t CLRRTS = 4;
constexpr uint32_t SETDTR = 5;
constexpr uint32_t CLRDTR = 6;

// Error codes the callers give their own texts to, as the first platform numbers them.
constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
constexpr int32_t ERROR_ACCESS_DENIED = 5; // also a port another program holds
constexpr int32_t ERROR_INVALID_HANDLE = 6;
// Every other system error number is passed on with this bit (the one the first platform leaves to
// applications' own codes), so that none can pass for a code above: EIO, a line that vanished, is 5.
constexpr int32_t kErrnoCodeBit = 0x20000000;

// The one translation of a system error number into the codes above: busy or access refused is
// ERROR_ACCESS_DENIED, no such device ERROR_FILE_NOT_FOUND, anything else the number with kErrnoCodeBit.
int32_t ErrorCodeFromErrno(int err);

// "\\.\NAME" names a device: NAME without a slash is looked up under /dev/, otherwise used as a path.
// QueryOnly opens for neither reading nor writing (presence and properties only).
THandle CreateFileW(const QString &name, bool queryOnly);
// Asks the driver to hand received bytes on at once instead of batching them: an FTDI-style USB
// adapter otherwise holds them up to its latency timer (16 ms), which a stop-and-wait protocol pays
// on every 512-byte block. Returns what was set, as a line for the port's log; empty when the driver
// has no such setting or refuses it (a pseudo-terminal), which changes nothing else.
QString RequestLowLatency(THandle h);
bool CloseHandle(THandle h);
bool SetupComm(THandle h, uint32_t inQueue, uint32_t outQueue);
bool GetCommState(THandle h, TDcbRecord &dcb);
bool SetCommState(THandle h, const TDcbRecord &dcb);
bool BuildCommDCBW(const QString &definition, TDcbRecord &dcb);
bool GetCommTimeouts(THandle h, TCommTimeouts &to);
bool SetCommTimeouts(THandle h, const TCommTimeouts &to);
bool ReadFile(THandle h, void *buffer, uint32_t size, uint32_t &read);
bool WriteFile(THandle h, const void *buffer, uint32_t size, uint32_t &written);
bool PurgeComm(THandle h, uint32_t flags);
bool EscapeCommFunction(THandle h, uint32_t func);
int32_t GetLastError();
void SetLastError(int32_t code);
void Sleep(uint32_t ms);
// The system's own text for a code of GetLastError.
QString SystemErrorText(int32_t code);

// The serial ports the system knows (the registry's device map on the first platform).
bool EnumSerialPorts(QStringList &names);

// A system port as the port list shows it: its name, the driver's description and, for a USB adapter,
// "VID:PID" in hex (empty where unknown).
struct TSerialPortDesc
{
    QString name;
    QString description;
    QString usbId;
};
QVector<TSerialPortDesc> DescribeSerialPorts();
// The user's extra ports (setting ExtraPorts of the programmer): lines the system cannot see as serial
// ports, such as a simulator's link or a bridged pseudo-terminal.
QStringList ExtraPortNames();

} // namespace zplat
