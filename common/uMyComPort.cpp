#include "uMyComPort.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const QString kDevicePrefix = QStringLiteral("\\\\.\\");

const char *const kParityLetters = "NOEMS";
const char *const kStopBitTexts[] = {"1", "1.5", "2"};
const char *const kDtrNames[] = {"DTR_DISABLE", "DTR_ENABLE", "DTR_HANDSHAKE", "DTR_HANDSHAKE"};
const char *const kRtsNames[] = {"RTS_DISABLE", "RTS_ENABLE", "RTS_HANDSHAKE", "RTS_TOGGLE"};

QString boolText(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

QString hex2(char c)
{
    return QStringLiteral("%1").arg(uint8_t(c), 2, 16, QLatin1Char('0')).toUpper();
}

QString stopBitsText(TStopBits s)
{
    return QString::fromLatin1(kStopBitTexts[std::min<int>(s, 2)]);
}

QString parityLetter(TParity p)
{
    return QString(QLatin1Char(kParityLetters[std::min<int>(p, 4)]));
}

} // namespace

TMyDCB::TMyDCB()
{
    zplat::BuildCommDCBW(QStringLiteral("baud=9600 parity=N data=8 stop=1"), fRec);
    SetFlagDtrControl(0);
    SetFlagRtsControl(0);
    fRec.XonChar = 0;
}

QString TMyDCB::Print() const
{
    const QString nl = QStringLiteral("\r\n");
    auto lim = [](uint16_t v) {
        return QStringLiteral("%1 (0x%2)")
            .arg(v)
            .arg(QString::number(v, 16).toUpper().rightJustified(2, QLatin1Char('0')));
    };
    QString s;
    s += QStringLiteral("DCB: ") + nl;
    s += QStringLiteral(" BaudRate: ") + QString::number(fRec.BaudRate) + nl;
    s += QStringLiteral(" ByteSize: ") + QString::number(fRec.ByteSize) + nl;
    s += QStringLiteral(" Parity: ") + parityLetter(fRec.Parity) + nl;
    s += QStringLiteral(" StopBits: ") + stopBitsText(fRec.StopBits) + nl;
    s += QStringLiteral(" Flags: 0x") + QStringLiteral("%1").arg(fRec.Flags, 8, 16, QLatin1Char('0')).toUpper() + nl;
    s += QStringLiteral("  fBinary: ") + boolText(FlagBinary()) + nl;
    s += QStringLiteral("  fParity: ") + boolText(FlagParity()) + nl;
    s += QStringLiteral("  fOutxCtsFlow: ") + boolText(FlagOutxCtsFlow()) + nl;
    s += QStringLiteral("  fOutxDsrFlow: ") + boolText(FlagOutxDsrFlow()) + nl;
    s += QStringLiteral("  fDtrControl: ") + QString::fromLatin1(kDtrNames[FlagDtrControl() & 3]) + nl;
    s += QStringLiteral("  fDsrSensitivity: ") + boolText(FlagDsrSensitivity()) + nl;
    s += QStringLiteral("  fTXContinueOnXoff: ") + boolText(FlagTXContinueOnXoff()) + nl;
    s += QStringLiteral("  fOutX: ") + boolText(FlagOutX()) + nl;
    s += QStringLiteral("  fInX: ") + boolText(FlagInX()) + nl;
    s += QStringLiteral("  fErrorChar: ") + boolText(FlagErrorChar()) + nl;
    s += QStringLiteral("  fNull: ") + boolText(FlagNull()) + nl;
    s += QStringLiteral("  fRtsControl: ") + QString::fromLatin1(kRtsNames[FlagRtsControl() & 3]) + nl;
    s += QStringLiteral("  fAbortOnError: ") + boolText(FlagAbortOnError()) + nl;
    s += QStringLiteral(" XonLim: ") + lim(fRec.XonLim) + nl;
    s += QStringLiteral(" XoffLim: ") + lim(fRec.XoffLim) + nl;
    s += QStringLiteral(" XonChar: 0x") + hex2(fRec.XonChar) + nl;
    s += QStringLiteral(" XoffChar: 0x") + hex2(fRec.XoffChar) + nl;
    s += QStringLiteral(" ErrorChar: 0x") + hex2(fRec.ErrorChar) + nl;
    s += QStringLiteral(" EofChar: 0x") + hex2(fRec.EofChar) + nl;
    s += QStringLiteral(" EvtChar: 0x") + hex2(fRec.EvtChar);
    return s;
}

int32_t PortSortKey(const QString &name)
{
    QString digits;
    for (QChar c : name)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    if (digits.isEmpty())
        return 1000;
    bool ok = false;
    const int32_t v = digits.left(9).toInt(&ok);
    return ok ? v : 1000;
}

void SortPorts(TPortArray &ports)
{
    std::sort(ports.begin(), ports.end(), [](const TPortInfo &a, const TPortInfo &b) { return a.num < b.num; });
}

TMyComPort::TMyComPort() : fDCB(std::make_unique<TMyDCB>())
{
    fCTO.ReadIntervalTimeout = 0;
    fCTO.ReadTotalTimeoutMultiplier = 0;
    fCTO.ReadTotalTimeoutConstant = 1000;
    fCTO.WriteTotalTimeoutMultiplier = 1;
    fCTO.WriteTotalTimeoutConstant = 1000;
}

TMyComPort::~TMyComPort()
{
    Close();
}

bool TMyComPort::fail()
{
    fLastErrCode = zplat::GetLastError();
    return false;
}

void TMyComPort::Log(const QString &text)
{
    if (FLogEvent)
        FLogEvent(this, text);
}

bool TMyComPort::Open(const QString &ComPort, bool AutoApply)
{
    Close();
    QString platformName;
    if (ComPort.startsWith(kDevicePrefix)) {
        fPort = ComPort.mid(kDevicePrefix.size());
        platformName = ComPort;
    } else {
        fPort = ComPort;
        platformName = kDevicePrefix + ComPort;
    }
    hFile = zplat::CreateFileW(platformName, false);
    if (hFile == INVALID_HANDLE_VALUE)
        return fail();
    const QString latency = zplat::RequestLowLatency(hFile);
    if (AutoApply && !ApplyConfig()) {
        const int32_t code = fLastErrCode;
        Close();
        fLastErrCode = code;
        return false;
    }
    if (FOnAfterOpen)
        FOnAfterOpen(this);
    Log(QStringLiteral("Open ") + ComPort);
    if (!latency.isEmpty())
        Log(latency);
    return true;
}

bool TMyComPort::Open(int PortNo)
{
    return Open(QStringLiteral("COM") + QString::number(PortNo), true);
}

bool TMyComPort::Open(bool AutoApply)
{
    if (fPort.isEmpty()) {
        fLastErrCode = zplat::ERROR_FILE_NOT_FOUND;
        return false;
    }
    return Open(fPort, AutoApply);
}

bool TMyComPort::OpenForQuery(const QString &ComPort)
{
    Close();
    QString platformName;
    if (ComPort.startsWith(kDevicePrefix)) {
        fPort = ComPort.mid(kDevicePrefix.size());
        platformName = ComPort;
    } else {
        fPort = ComPort;
        platformName = kDevicePrefix + ComPort;
    }
    hFile = zplat::CreateFileW(platformName, true);
    return hFile == INVALID_HANDLE_VALUE ? fail() : true;
}

bool TMyComPort::Close()
{
    if (hFile == INVALID_HANDLE_VALUE)
        return true;
    ClearBuffers();
    if (!zplat::CloseHandle(hFile))
        return fail();
    hFile = INVALID_HANDLE_VALUE;
    if (FOnBeforeClose)
        FOnBeforeClose(this);
    Log(QStringLiteral("Close ") + fPort);
    return true;
}

bool TMyComPort::ApplyConfig()
{
    if (!zplat::SetupComm(hFile, 1200, 1200))
        return fail();
    return ApplyParams() && ApplyTimeouts();
}

bool TMyComPort::ApplyParams()
{
    if (!zplat::SetCommState(hFile, fDCB->Record()))
        return fail();
    ReportState();
    return true;
}

bool TMyComPort::ApplyTimeouts()
{
    if (!zplat::SetCommTimeouts(hFile, fCTO))
        return fail();
    ReportState();
    return true;
}

bool TMyComPort::ReadConfig()
{
    TDcbRecord rec;
    TCommTimeouts to;
    if (!zplat::GetCommState(hFile, rec) || !zplat::GetCommTimeouts(hFile, to))
        return fail();
    fDCB->SetRecord(rec);
    fCTO = to;
    return true;
}

void TMyComPort::ReportState()
{
    if ((!FLogEvent && !FOnPortSttChange) || !Opened())
        return;
    const QString params = ParamsAsString();
    const QString timeouts = TimeoutsAsString();
    QString report;
    if (params != FLastParams) {
        FLastParams = params;
        report = params;
    }
    if (timeouts != FLastTimeouts) {
        FLastTimeouts = timeouts;
        report = report.isEmpty() ? timeouts : report + QStringLiteral("  (") + timeouts + QStringLiteral(")");
    }
    if (report.isEmpty())
        return;
    Log(report);
    if (FOnPortSttChange)
        FOnPortSttChange(this);
}

void TMyComPort::SetParams(uint32_t BaudRate, TByteSize DataBits, TParity Parity, TStopBits StopBits, bool AutoApply)
{
    fDCB->SetBaudRate(BaudRate);
    fDCB->SetByteSize(DataBits);
    fDCB->SetParity(Parity);
    fDCB->SetStopBits(StopBits);
    if (AutoApply && Opened())
        (void)ApplyParams();
}

bool TMyComPort::SetParams(const QString &Str, bool AutoApply)
{
    const QStringList f = Str.split(QLatin1Char('-'));
    if (f.size() != 4 || std::any_of(f.begin(), f.end(), [](const QString &s) { return s.isEmpty(); }))
        return false;
    static const QRegularExpression whole(QStringLiteral("^[0-9]+$"));
    if (!whole.match(f[0]).hasMatch() || !whole.match(f[1]).hasMatch() || !whole.match(f[3]).hasMatch())
        return false;
    bool ok = false;
    const uint32_t baud = f[0].toUInt(&ok);
    if (!ok)
        return false;
    const uint32_t bits = f[1].toUInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return false;
    // One letter exactly: "Nonsense" is no parity even though it starts with N.
    const int parity = f[2].size() == 1 ? QString::fromLatin1(kParityLetters).indexOf(f[2].at(0).toUpper()) : -1;
    if (parity < 0)
        return false;
    const uint32_t stops = f[3].toUInt(&ok);
    if (!ok || (stops != 1 && stops != 2))
        return false;
    SetParams(baud, TByteSize(bits), TParity(parity), TStopBits(stops == 1 ? 0 : 2), AutoApply);
    return true;
}

void TMyComPort::SetTimeouts(uint32_t WTM, uint32_t WTC, uint32_t RTI, uint32_t RTM, uint32_t RTC)
{
    fCTO.WriteTotalTimeoutMultiplier = WTM;
    fCTO.WriteTotalTimeoutConstant = WTC;
    fCTO.ReadIntervalTimeout = RTI;
    fCTO.ReadTotalTimeoutMultiplier = RTM;
    fCTO.ReadTotalTimeoutConstant = RTC;
}

void TMyComPort::SetTimeoutsSpec_ReadImmediatelyNoWait(uint32_t WTM, uint32_t WTC)
{
    SetTimeouts(WTM, WTC, MAXDWORD, 0, 0);
}

void TMyComPort::SetTimeoutsSpec_ReadImmediatelyWaitForFirst(uint32_t WTM, uint32_t WTC, uint32_t RTC)
{
    SetTimeouts(WTM, WTC, MAXDWORD, MAXDWORD, RTC);
}

uint32_t TMyComPort::ReadBuffer(void *Buffer, uint32_t Size)
{
    uint32_t got = 0;
    if (!fEcho || fEchoCnt <= 0) {
        if (!zplat::ReadFile(hFile, Buffer, Size, got)) {
            fail();
            return 0;
        }
        return got;
    }
    // Our own bytes come back first on a two-wire line: read past them.
    QByteArray scratch(int(Size) + fEchoCnt, Qt::Uninitialized);
    if (!zplat::ReadFile(hFile, scratch.data(), uint32_t(scratch.size()), got)) {
        fail();
        return 0;
    }
    if (got <= uint32_t(fEchoCnt)) {
        fEchoCnt -= int32_t(got);
        return 0;
    }
    const uint32_t copied = std::min<uint32_t>(got - uint32_t(fEchoCnt), Size);
    memcpy(Buffer, scratch.constData() + fEchoCnt, copied);
    fEchoCnt = 0;
    return copied;
}

bool TMyComPort::ReadBuffer(void *Buffer, uint32_t Size, uint32_t &rSize)
{
    rSize = ReadBuffer(Buffer, Size);
    return rSize > 0;
}

uint32_t TMyComPort::WriteBuffer(const void *Buffer, uint32_t Size)
{
    uint32_t written = 0;
    if (!zplat::WriteFile(hFile, Buffer, Size, written)) {
        fail();
        return 0;
    }
    if (fEcho)
        fEchoCnt += int32_t(written);
    if (FOnDataSent)
        FOnDataSent(this);
    return written;
}

uint32_t TMyComPort::ReadTail(QByteArray &Data, uint32_t SilenceMs, uint32_t MaxMs)
{
    if (!Opened())
        return 0;
    // The silence rule is set on the handle only: the caller's time-outs stay as they were, and the
    // log is not told of a change that lasts one reply.
    TCommTimeouts silence = fCTO;
    silence.ReadIntervalTimeout = MAXDWORD;
    silence.ReadTotalTimeoutMultiplier = MAXDWORD;
    silence.ReadTotalTimeoutConstant = SilenceMs;
    if (!zplat::SetCommTimeouts(hFile, silence)) {
        fail();
        return 0;
    }
    const auto before = Data.size();
    QElapsedTimer spent;
    spent.start();
    char buf[256];
    // A line that keeps talking ends the read at MaxMs, so the next request is delayed, never stalled.
    while (spent.elapsed() < qint64(MaxMs)) {
        const uint32_t n = ReadBuffer(buf, sizeof buf);
        if (n == 0)
            break;
        Data.append(buf, qsizetype(n));
    }
    if (!zplat::SetCommTimeouts(hFile, fCTO))
        fail();
    return uint32_t(Data.size() - before);
}

uint32_t TMyComPort::ReadUntilSilence(QByteArray &Data, uint32_t SilenceMs)
{
    char first = 0;
    if (ReadBuffer(&first, 1) != 1) // a closed port leaves its error code, as any read does
        return 0;
    Data.append(first);
    return 1 + ReadTail(Data, SilenceMs);
}

uint32_t TMyComPort::DrainLateBytes(uint32_t GuardMs, uint32_t MaxMs)
{
    QByteArray late;
    const uint32_t dropped = ReadTail(late, GuardMs, MaxMs);
    if (dropped)
        Log(QStringLiteral("Отброшено запоздавших байт: %1").arg(dropped));
    return dropped;
}

uint32_t TMyComPort::ReadStr(QByteArray &Str, uint32_t Count)
{
    Str.resize(int(Count));
    const uint32_t n = Count ? ReadBuffer(Str.data(), Count) : 0;
    Str.resize(int(n));
    return n;
}

uint32_t TMyComPort::WriteStr(const QByteArray &Str)
{
    if (Str.isEmpty())
        return 0;
    return WriteBuffer(Str.constData(), uint32_t(Str.size()));
}

bool TMyComPort::ClearBuffers()
{
    fEchoCnt = 0;
    return zplat::PurgeComm(hFile, zplat::PURGE_RXCLEAR | zplat::PURGE_TXCLEAR) ? true : fail();
}

bool TMyComPort::ClearRxBuffer()
{
    fEchoCnt = 0;
    return zplat::PurgeComm(hFile, zplat::PURGE_RXCLEAR) ? true : fail();
}

bool TMyComPort::ClearTxBuffer()
{
    return zplat::PurgeComm(hFile, zplat::PURGE_TXCLEAR) ? true : fail();
}

bool TMyComPort::SetRTS()
{
    return zplat::EscapeCommFunction(hFile, zplat::SETRTS) ? true : fail();
}
bool TMyComPort::ClearRTS()
{
    return zplat::EscapeCommFunction(hFile, zplat::CLRRTS) ? true : fail();
}
bool TMyComPort::SetDTR()
{
    return zplat::EscapeCommFunction(hFile, zplat::SETDTR) ? true : fail();
}
bool TMyComPort::ClearDTR()
{
    return zplat::EscapeCommFunction(hFile, zplat::CLRDTR) ? true : fail();
}

bool TMyComPort::SwitchToRead()
{
    const bool a = ClearRTS();
    const bool b = SetDTR();
    return a && b;
}

bool TMyComPort::SwitchToWrite()
{
    const bool a = ClearDTR();
    const bool b = SetRTS();
    return a && b;
}

void TMyComPort::WaitTimeout(uint32_t Delay)
{
    zplat::Sleep(Delay);
}

void TMyComPort::WaitChars(uint32_t Count)
{
    zplat::Sleep(uint32_t(std::ceil(CharLen() * Count)));
}

double TMyComPort::CharLen() const
{
    const TMyDCB &d = *fDCB;
    if (d.BaudRate() == 0)
        return 0.0;
    double bits = 1.0 + d.ByteSize() + (d.Parity() != 0 ? 1.0 : 0.0);
    bits += d.StopBits() == 0 ? 1.0 : d.StopBits() == 1 ? 1.5 : 2.0;
    return bits * 1000.0 / d.BaudRate();
}

QString TMyComPort::LastErrorStr() const { return ErrorStr(fLastErrCode); }

QString TMyComPort::ErrorStr(int32_t Code)
{
    switch (Code) {
    case zplat::ERROR_FILE_NOT_FOUND: return QStringLiteral("COM-порт не найден");
    case zplat::ERROR_INVALID_HANDLE: return QStringLiteral("COM-порт закрыт");
    default: return zplat::SystemErrorText(Code);
    }
}

void TMyComPort::raiseLastError(const QString &Prefix) const
{
    throw std::runtime_error((Prefix + LastErrorStr()).toStdString());
}

QString TMyComPort::ParamsAsString() const
{
    const TMyDCB &d = *fDCB;
    return QStringLiteral("%1-%2-%3-%4")
        .arg(d.BaudRate())
        .arg(d.ByteSize())
        .arg(parityLetter(d.Parity()))
        .arg(stopBitsText(d.StopBits()));
}

QString TMyComPort::TimeoutsAsString() const
{
    return QStringLiteral("RI:%1 RM:%2 RC:%3 WM:%4 WC:%5")
        .arg(int32_t(fCTO.ReadIntervalTimeout))
        .arg(int32_t(fCTO.ReadTotalTimeoutMultiplier))
        .arg(int32_t(fCTO.ReadTotalTimeoutConstant))
        .arg(int32_t(fCTO.WriteTotalTimeoutMultiplier))
        .arg(int32_t(fCTO.WriteTotalTimeoutConstant));
}

QString TMyComPort::PrintConfig() const
{
    const QString nl = QStringLiteral("\r\n");
    return fDCB->Print() + nl + nl + QStringLiteral("Timeouts: ") + nl + QStringLiteral(" WTM: ") +
           QString::number(fCTO.WriteTotalTimeoutMultiplier) + nl + QStringLiteral(" WTC: ") +
           QString::number(fCTO.WriteTotalTimeoutConstant) + nl + QStringLiteral(" RTI: ") +
           QString::number(fCTO.ReadIntervalTimeout) + nl + QStringLiteral(" RTM: ") +
           QString::number(fCTO.ReadTotalTimeoutMultiplier) + nl + QStringLiteral(" RTC: ") +
           QString::number(fCTO.ReadTotalTimeoutConstant);
}

bool TMyComPort::EnumComPorts(QString &Ports)
{
    Ports.clear();
    QStringList names;
    if (!zplat::EnumSerialPorts(names))
        return fail();
    TPortArray arr;
    for (const QString &n : names) {
        const QString name = n.trimmed();
        if (!name.isEmpty())
            arr.push_back(TPortInfo{name, PortSortKey(name)});
    }
    SortPorts(arr);
    for (const TPortInfo &p : arr)
        Ports += p.name + QStringLiteral("\r\n");
    return true;
}

bool GetComPortList(QStringList &Strings)
{
    TMyComPort port;
    QString text;
    Strings.clear();
    if (!port.EnumComPorts(text))
        return false;
    Strings = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return true;
}
