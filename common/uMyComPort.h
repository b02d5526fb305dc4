#pragma once
// One synchronous serial port for both programs. Operations never raise: they return a success flag
// or a byte count and leave the platform error code in LastErrorCode.

#include "uComPlatform.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>

using TByteSize = uint8_t;   // 5..8
using TParity = uint8_t;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
using TStopBits = uint8_t;   // 0 one, 1 one and a half, 2 two
using TDTRControl = uint8_t; // 0 disable, 1 enable, 2 handshake
using TRTSControl = uint8_t; // 0 disable, 1 enable, 2 handshake, 3 toggle

// The line settings as one record; setting a property changes only the record in memory.
class TMyDCB
{
public:
    TMyDCB();

    const TDcbRecord &Record() const { return fRec; }
    void SetRecord(const TDcbRecord &rec) { fRec = rec; }

    uint32_t BaudRate() const { return fRec.BaudRate; }
    void SetBaudRate(uint32_t v) { fRec.BaudRate = v; }
    TByteSize ByteSize() const { return fRec.ByteSize; }
    void SetByteSize(TByteSize v) { fRec.ByteSize = v; }
    TParity Parity() const { return fRec.Parity; }
    void SetParity(TParity v) { fRec.Parity = v; }
    TStopBits StopBits() const { return fRec.StopBits; }
    void SetStopBits(TStopBits v) { fRec.StopBits = v; }
    uint16_t XonLim() const { return fRec.XonLim; }
    void SetXonLim(uint16_t v) { fRec.XonLim = v; }
    uint16_t XoffLim() const { return fRec.XoffLim; }
    void SetXoffLim(uint16_t v) { fRec.XoffLim = v; }
    char XonChar() const { return fRec.XonChar; }
    void SetXonChar(char v) { fRec.XonChar = v; }
    char XoffChar() const { return fRec.XoffChar; }
    void SetXoffChar(char v) { fRec.XoffChar = v; }
    char ErrorChar() const { return fRec.ErrorChar; }
    void SetErrorChar(char v) { fRec.ErrorChar = v; }
    char EofChar() const { return fRec.EofChar; }
    void SetEofChar(char v) { fRec.EofChar = v; }
    char EvtChar() const { return fRec.EvtChar; }
    void SetEvtChar(char v) { fRec.EvtChar = v; }

    bool FlagBinary() const { return bit(0); }
    void SetFlagBinary(bool v) { setBit(0, v); }
    bool FlagParity() const { return bit(1); }
    void SetFlagParity(bool v) { setBit(1, v); }
    bool FlagOutxCtsFlow() const { return bit(2); }
    void SetFlagOutxCtsFlow(bool v) { setBit(2, v); }
    bool FlagOutxDsrFlow() const { return bit(3); }
    void SetFlagOutxDsrFlow(bool v) { setBit(3, v); }
    TDTRControl FlagDtrControl() const { return TDTRControl(field(4, 3)); }
    void SetFlagDtrControl(TDTRControl v) { setField(4, 3, v); }
    bool FlagDsrSensitivity() const { return bit(6); }
    void SetFlagDsrSensitivity(bool v) { setBit(6, v); }
    bool FlagTXContinueOnXoff() const { return bit(7); }
    void SetFlagTXContinueOnXoff(bool v) { setBit(7, v); }
    bool FlagOutX() const { return bit(8); }
    void SetFlagOutX(bool v) { setBit(8, v); }
    bool FlagInX() const { return bit(9); }
    void SetFlagInX(bool v) { setBit(9, v); }
    bool FlagErrorChar() const { return bit(10); }
    void SetFlagErrorChar(bool v) { setBit(10, v); }
    bool FlagNull() const { return bit(11); }
    void SetFlagNull(bool v) { setBit(11, v); }
    TRTSControl FlagRtsControl() const { return TRTSControl(field(12, 3)); }
    void SetFlagRtsControl(TRTSControl v) { setField(12, 3, v); }
    bool FlagAbortOnError() const { return bit(14); }
    void SetFlagAbortOnError(bool v) { setBit(14, v); }

    QString Print() const;

private:
    bool bit(int n) const { return (fRec.Flags >> n) & 1u; }
    void setBit(int n, bool v) { fRec.Flags = v ? (fRec.Flags | (1u << n)) : (fRec.Flags & ~(1u << n)); }
    uint32_t field(int shift, uint32_t mask) const { return (fRec.Flags >> shift) & mask; }
    void setField(int shift, uint32_t mask, uint32_t v)
    {
        fRec.Flags = (fRec.Flags & ~(mask << shift)) | ((v & mask) << shift);
    }

    TDcbRecord fRec{};
};

struct TPortInfo
{
    QString name;
    int32_t num = 0;
};
using TPortArray = QVector<TPortInfo>;

// Sorts by the number formed from all digits of each name (COM12 -> 12, no digits -> 1000).
int32_t PortSortKey(const QString &name);
void SortPorts(TPortArray &ports);

class TMyComPort
{
public:
    using TLogEvent = std::function<void(TMyComPort *Sender, const QString &AText)>;
    using TNotifyEvent = std::function<void(TMyComPort *Sender)>;

    static constexpr uint32_t MAXDWORD = 0xFFFFFFFFu;

    TMyComPort();
    ~TMyComPort();
    TMyComPort(const TMyComPort &) = delete;
    TMyComPort &operator=(const TMyComPort &) = delete;

    bool Open(const QString &ComPort, bool AutoApply = true);
    bool Open(int PortNo);
    bool Open(bool AutoApply);
    bool OpenForQuery(const QString &ComPort);
    bool Close();
    bool Opened() const { return hFile != INVALID_HANDLE_VALUE; }

    bool ApplyConfig();
    bool ApplyParams();
    bool ApplyTimeouts();
    bool ReadConfig();

    void SetParams(uint32_t BaudRate, TByteSize DataBits, TParity Parity, TStopBits StopBits, bool AutoApply);
    [[nodiscard]] bool SetParams(const QString &Str, bool AutoApply);
    void SetTimeouts(uint32_t WTM, uint32_t WTC, uint32_t RTI, uint32_t RTM, uint32_t RTC);
    void SetTimeoutsSpec_ReadImmediatelyNoWait(uint32_t WTM, uint32_t WTC);
    void SetTimeoutsSpec_ReadImmediatelyWaitForFirst(uint32_t WTM, uint32_t WTC, uint32_t RTC);

    uint32_t ReadBuffer(void *Buffer, uint32_t Size);
    bool ReadBuffer(void *Buffer, uint32_t Size, uint32_t &rSize);
    uint32_t WriteBuffer(const void *Buffer, uint32_t Size);
    uint32_t ReadStr(QByteArray &Str, uint32_t Count);
    uint32_t WriteStr(const QByteArray &Str);

    // A reply of unknown length ends when the line falls silent for this long. A device's loader
    // sends its reply back to back, so a gap inside one is a character time or two; a USB adapter
    // whose driver keeps it off low latency passes received bytes on only every 16 ms (its latency
    // timer). 40 ms clears both with room for a busy host, and a reply no longer ends after a whole
    // read time-out of silence (a second by default) that every start of a write or read paid.
    static constexpr uint32_t ReplySilenceMs = 40;
    // A line that never falls silent (noise, another device talking) ends a silence read here.
    static constexpr uint32_t SilenceReadMaxMs = 2000;

    // Appends a reply of unknown length to Data: the first byte awaited under the port's time-outs,
    // the bytes after it until the line has been silent for SilenceMs. Returns the bytes appended.
    uint32_t ReadUntilSilence(QByteArray &Data, uint32_t SilenceMs = ReplySilenceMs);
    // The same for a reply whose first bytes are already in: only the silence is awaited.
    uint32_t ReadTail(QByteArray &Data, uint32_t SilenceMs = ReplySilenceMs, uint32_t MaxMs = SilenceReadMaxMs);
    // Reads and drops whatever arrives until the line has been silent for GuardMs (bounded by
    // MaxMs in all); returns the bytes dropped. Called after a request went unanswered, before the
    // next one: a reply that was only late must never be taken as the answer to the request sent
    // after it.
    uint32_t DrainLateBytes(uint32_t GuardMs, uint32_t MaxMs = SilenceReadMaxMs);
    bool ClearBuffers();
    bool ClearRxBuffer();
    bool ClearTxBuffer();
    bool SetRTS();
    bool ClearRTS();
    bool SetDTR();
    bool ClearDTR();
    bool SwitchToRead();
    bool SwitchToWrite();

    void WaitTimeout(uint32_t Delay);
    void WaitChars(uint32_t Count);
    double CharLen() const;

    int32_t LastErrorCode() const { return fLastErrCode; }
    QString LastErrorStr() const;
    // The text of a LastErrorCode value: the port's own texts for a missing or closed port, the
    // system's text for the rest.
    static QString ErrorStr(int32_t Code);
    void ClearError() { fLastErrCode = 0; }
    [[noreturn]] void raiseLastError(const QString &Prefix) const;

    QString ParamsAsString() const;
    QString TimeoutsAsString() const;
    QString PrintConfig() const;
    bool EnumComPorts(QString &Ports);

    bool Echo() const { return fEcho; }
    void SetEcho(bool v) { fEcho = v; }
    int32_t EchoCount() const { return fEchoCnt; }
    const QString &Port() const { return fPort; }
    TMyDCB &Settings() { return *fDCB; }
    const TMyDCB &Settings() const { return *fDCB; }
    PTimeouts Timeouts() { return &fCTO; }
    THandle Handle() const { return hFile; }

    void SetOnLog(TLogEvent e) { FLogEvent = std::move(e); }
    const TLogEvent &OnLog() const { return FLogEvent; }
    void SetOnAfterOpen(TNotifyEvent e) { FOnAfterOpen = std::move(e); }
    void SetOnBeforeClose(TNotifyEvent e) { FOnBeforeClose = std::move(e); }
    void SetOnDataSent(TNotifyEvent e) { FOnDataSent = std::move(e); }
    void SetOnPortSttChange(TNotifyEvent e) { FOnPortSttChange = std::move(e); }

private:
    bool fail();
    void ReportState();
    void Log(const QString &text);

    THandle hFile = INVALID_HANDLE_VALUE;
    bool fEcho = false;
    int32_t fEchoCnt = 0;
    QString fPort;
    std::unique_ptr<TMyDCB> fDCB;
    TCommTimeouts fCTO{};
    QString FLastParams;
    QString FLastTimeouts;
    int32_t fLastErrCode = 0;
    TLogEvent FLogEvent;
    TNotifyEvent FOnAfterOpen, FOnBeforeClose, FOnDataSent, FOnPortSttChange;
};

// Fills Strings with the port list (cleared when enumeration fails); the port selectors use it.
bool GetComPortList(QStringList &Strings);
