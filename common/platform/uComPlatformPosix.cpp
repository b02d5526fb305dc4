// termios backend of the serial-port services. termios2 with BOTHER sets any rate, so the loader's
// 256000..1536000 reach USB adapters that accept them. termios keeps no read time-outs, so the time-out
// rule is kept per handle and enforced here with poll(); the applied record is kept too, because a
// pseudo-terminal does not give back everything it was told (it keeps CS8 and drops PARENB).

#include "uComPlatform.h"

#include <QSerialPortInfo>
#include <QSettings>

#include <asm/termbits.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/serial.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace zplat {
namespace {

thread_local int32_t tLastError = 0;

struct TPortState
{
    TCommTimeouts timeouts;
    TDcbRecord dcb;
    bool haveDcb = false;
};

std::mutex gStatesLock;
std::map<THandle, TPortState> gStates;

using Clock = std::chrono::steady_clock;

bool failWith(int32_t code)
{
    tLastError = code;
    return false;
}

bool failErrnoValue(int err)
{
    return failWith(ErrorCodeFromErrno(err));
}

bool failErrno()
{
    return failErrnoValue(errno);
}

bool knownHandle(THandle h)
{
    std::lock_guard<std::mutex> g(gStatesLock);
    return gStates.count(h) != 0;
}

TCommTimeouts timeoutsOf(THandle h)
{
    std::lock_guard<std::mutex> g(gStatesLock);
    auto it = gStates.find(h);
    return it == gStates.end() ? TCommTimeouts{} : it->second.timeouts;
}

int msUntil(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return 0;
    return left > 1000000000 ? 1000000000 : int(left);
}

// Waits until the handle is readable or the wait runs out; false with the error set on failure.
// A hung-up line (the far end of a pseudo-terminal gone, an adapter pulled) reads as empty forever,
// so the hang-up is reported as an error once nothing more is left to read.
bool waitReadable(THandle h, int timeoutMs, bool &ready, bool &hungUp)
{
    pollfd p{h, POLLIN, 0};
    for (;;) {
        int r = ::poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return failErrno();
        ready = r > 0;
        hungUp = ready && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
        if (ready && (p.revents & POLLNVAL))
            return failWith(ERROR_INVALID_HANDLE);
        return true;
    }
}

// Reads what is there without waiting; false on a failed read (a vanished port gives EIO).
bool readAvailable(THandle h, uint8_t *buf, uint32_t size, uint32_t &got)
{
    while (got < size) {
        ssize_t n = ::read(h, buf + got, size - got);
        if (n > 0) {
            got += uint32_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // In raw mode with no minimum count an empty read means "nothing more yet".
        if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK)
            return true;
        return failErrno();
    }
    return true;
}

tcflag_t sizeFlag(uint8_t bits)
{
    switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

} // namespace

THandle CreateFileW(const QString &name, bool queryOnly)
{
    QString path = name;
    if (path.startsWith(QLatin1String("\\\\.\\")))
        path = path.mid(4);
    if (!path.contains(QLatin1Char('/')))
        path = QStringLiteral("/dev/") + path;
    if (path.isEmpty() || path == QLatin1String("/dev/")) {
        tLastError = ERROR_FILE_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    const QByteArray native = path.toLocal8Bit();
    int fd = queryOnly ? ::open(native.constData(), O_PATH | O_CLOEXEC)
                       : ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        tLastError = ErrorCodeFromErrno(errno);
        return INVALID_HANDLE_VALUE;
    }
    if (!queryOnly) {
        // No sharing: a second opener of the same line gets "busy", as on the first platform.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            tLastError = ErrorCodeFromErrno(errno == EWOULDBLOCK ? EBUSY : errno);
            ::close(fd);
            return INVALID_HANDLE_VALUE;
        }
        termios2 t{};
        if (::ioctl(fd, TCGETS2, &t) != 0) {
            // A file that is no terminal is no port either.
            tLastError = errno == ENOTTY || errno == EINVAL ? ERROR_FILE_NOT_FOUND : ErrorCodeFromErrno(errno);
            ::close(fd);
            return INVALID_HANDLE_VALUE;
        }
    }
    std::lock_guard<std::mutex> g(gStatesLock);
    gStates[fd] = TPortState{};
    return fd;
}

QString RequestLowLatency(THandle h)
{
    serial_struct ss{};
    if (::ioctl(h, TIOCGSERIAL, &ss) != 0)
        return QString();
    if (ss.flags & ASYNC_LOW_LATENCY)
        return QStringLiteral("Low latency: already on");
    ss.flags |= ASYNC_LOW_LATENCY;
    if (::ioctl(h, TIOCSSERIAL, &ss) != 0)
        return QString();
    return QStringLiteral("Low latency: on");
}

bool CloseHandle(THandle h)
{
    {
        std::lock_guard<std::mutex> g(gStatesLock);
        if (gStates.erase(h) == 0)
            return failWith(ERROR_INVALID_HANDLE);
    }
    if (::close(h) != 0 && errno != EINTR)
        return failErrno();
    return true;
}

bool SetupComm(THandle h, uint32_t, uint32_t)
{
    // The kernel's queues are fixed; only the handle is checked.
    return knownHandle(h) ? true : failWith(ERROR_INVALID_HANDLE);
}

bool GetCommState(THandle h, TDcbRecord &dcb)
{
    std::lock_guard<std::mutex> g(gStatesLock);
    auto it = gStates.find(h);
    if (it == gStates.end())
        return failWith(ERROR_INVALID_HANDLE);
    if (it->second.haveDcb) {
        dcb = it->second.dcb;
        return true;
    }
    termios2 t{};
    if (::ioctl(h, TCGETS2, &t) != 0)
        return failErrno();
    TDcbRecord r{};
    r.BaudRate = t.c_ospeed;
    switch (t.c_cflag & CSIZE) {
    case CS5: r.ByteSize = 5; break;
    case CS6: r.ByteSize = 6; break;
    case CS7: r.ByteSize = 7; break;
    default: r.ByteSize = 8; break;
    }
    if (t.c_cflag & PARENB) {
        if (t.c_cflag & CMSPAR)
            r.Parity = (t.c_cflag & PARODD) ? 3 : 4;
        else
            r.Parity = (t.c_cflag & PARODD) ? 1 : 2;
    }
    r.StopBits = (t.c_cflag & CSTOPB) ? 2 : 0;
    r.Flags = 1; // binary
    dcb = r;
    return true;
}

bool SetCommState(THandle h, const TDcbRecord &dcb)
{
    if (!knownHandle(h))
        return failWith(ERROR_INVALID_HANDLE);
    if (dcb.BaudRate == 0 || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > 4 || dcb.StopBits > 2)
        return failErrnoValue(EINVAL);
    // One and a half stop bits exist only with 5 data bits, two stop bits only with more.
    const bool stopsFit =
        dcb.StopBits == 0 || (dcb.StopBits == 1 && dcb.ByteSize == 5) || (dcb.StopBits == 2 && dcb.ByteSize > 5);
    if (!stopsFit)
        return failErrnoValue(EINVAL);
    termios2 t{};
    if (::ioctl(h, TCGETS2, &t) != 0)
        return failErrno();
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~tcflag_t(CBAUD | CBAUD << IBSHIFT | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD | BOTHER | (BOTHER << IBSHIFT) | sizeFlag(dcb.ByteSize);
    t.c_ispeed = t.c_ospeed = dcb.BaudRate;
    switch (dcb.Parity) {
    case 1: t.c_cflag |= PARENB | PARODD; break;
    case 2: t.c_cflag |= PARENB; break;
    case 3: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 4: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (dcb.StopBits != 0)
        t.c_cflag |= CSTOPB;
    const uint32_t f = dcb.Flags;
    if (f & (1u << 1))
        t.c_iflag |= INPCK;
    if ((f & (1u << 2)) || ((f >> 12) & 3u) == 2)
        t.c_cflag |= CRTSCTS;
    if (f & (1u << 8))
        t.c_iflag |= IXON;
    if (f & (1u << 9))
        t.c_iflag |= IXOFF;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::ioctl(h, TCSETS2, &t) != 0)
        return failErrno();
    // The DTR and RTS levels follow the record where the line has modem lines; a pseudo-terminal has none.
    const int dtr = TIOCM_DTR, rts = TIOCM_RTS;
    const uint32_t dtrCtl = (f >> 4) & 3u, rtsCtl = (f >> 12) & 3u;
    if (dtrCtl != 2)
        ::ioctl(h, dtrCtl == 1 ? TIOCMBIS : TIOCMBIC, &dtr);
    if (rtsCtl < 2)
        ::ioctl(h, rtsCtl == 1 ? TIOCMBIS : TIOCMBIC, &rts);
    std::lock_guard<std::mutex> g(gStatesLock);
    auto &st = gStates[h];
    st.dcb = dcb;
    st.haveDcb = true;
    return true;
}

bool BuildCommDCBW(const QString &definition, TDcbRecord &dcb)
{
    // Only the "key=value" form the port object uses: baud, parity, data, stop.
    TDcbRecord r = dcb;
    r.Flags |= 1u; // binary mode is the only mode
    for (const QString &item : definition.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return failErrnoValue(EINVAL);
        const QString key = item.left(eq).toLower();
        const QString val = item.mid(eq + 1);
        bool ok = true;
        if (key == QLatin1String("baud")) {
            r.BaudRate = val.toUInt(&ok);
        } else if (key == QLatin1String("data")) {
            r.ByteSize = uint8_t(val.toUInt(&ok));
            ok = ok && r.ByteSize >= 5 && r.ByteSize <= 8;
        } else if (key == QLatin1String("parity")) {
            const int p = QStringLiteral("NOEMS").indexOf(val.toUpper());
            ok = val.size() == 1 && p >= 0;
            r.Parity = uint8_t(p);
            r.Flags = (r.Flags & ~2u) | (p != 0 ? 2u : 0u);
        } else if (key == QLatin1String("stop")) {
            ok = val == QLatin1String("1") || val == QLatin1String("1.5") || val == QLatin1String("2");
            r.StopBits = val == QLatin1String("1") ? 0 : val == QLatin1String("1.5") ? 1 : 2;
        } else {
            ok = false;
        }
        if (!ok)
            return failErrnoValue(EINVAL);
    }
    dcb = r;
    return true;
}

bool GetCommTimeouts(THandle h, TCommTimeouts &to)
{
    std::lock_guard<std::mutex> g(gStatesLock);
    auto it = gStates.find(h);
    if (it == gStates.end())
        return failWith(ERROR_INVALID_HANDLE);
    to = it->second.timeouts;
    return true;
}

bool SetCommTimeouts(THandle h, const TCommTimeouts &to)
{
    std::lock_guard<std::mutex> g(gStatesLock);
    auto it = gStates.find(h);
    if (it == gStates.end())
        return failWith(ERROR_INVALID_HANDLE);
    it->second.timeouts = to;
    return true;
}

bool ReadFile(THandle h, void *buffer, uint32_t size, uint32_t &read)
{
    read = 0;
    if (!knownHandle(h))
        return failWith(ERROR_INVALID_HANDLE);
    if (size == 0)
        return true;
    auto *buf = static_cast<uint8_t *>(buffer);
    const TCommTimeouts to = timeoutsOf(h);
    const uint32_t RI = to.ReadIntervalTimeout, RM = to.ReadTotalTimeoutMultiplier, RC = to.ReadTotalTimeoutConstant;
    constexpr uint32_t MAX = 0xFFFFFFFFu;

    // Return at once with whatever is there.
    if (RI == MAX && RM == 0 && RC == 0) {
        bool ready = false, hungUp = false;
        if (!waitReadable(h, 0, ready, hungUp) || !readAvailable(h, buf, size, read))
            return false;
        return (hungUp && read == 0) ? failErrnoValue(EIO) : true;
    }

    // Return as soon as anything is there, or empty after RC.
    if (RI == MAX && RM == MAX && RC > 0 && RC < MAX) {
        bool ready = false, hungUp = false;
        if (!waitReadable(h, int(std::min<uint32_t>(RC, 1000000000u)), ready, hungUp))
            return false;
        if (ready && !readAvailable(h, buf, size, read))
            return false;
        return (hungUp && read == 0) ? failErrnoValue(EIO) : true;
    }

    const bool totalLimit = RM != 0 || RC != 0;
    const uint64_t totalMs = uint64_t(RM) * size + RC;
    const auto start = Clock::now();
    const auto totalDeadline = start + std::chrono::milliseconds(totalMs);
    Clock::time_point lastByte{};
    while (read < size) {
        int wait = -1;
        if (totalLimit)
            wait = msUntil(totalDeadline);
        if (read > 0 && RI != 0) {
            const int gap = msUntil(lastByte + std::chrono::milliseconds(RI));
            wait = wait < 0 ? gap : std::min(wait, gap);
        }
        if (wait == 0) {
            // The wait ran out; take what arrived in the meantime without waiting longer.
            return readAvailable(h, buf, size, read);
        }
        bool ready = false, hungUp = false;
        if (!waitReadable(h, wait, ready, hungUp))
            return false;
        if (!ready)
            continue;
        const uint32_t before = read;
        if (!readAvailable(h, buf, size, read))
            return false;
        if (read > before)
            lastByte = Clock::now();
        else if (hungUp)
            return read > 0 ? true : failErrnoValue(EIO);
    }
    return true;
}

bool WriteFile(THandle h, const void *buffer, uint32_t size, uint32_t &written)
{
    written = 0;
    if (!knownHandle(h))
        return failWith(ERROR_INVALID_HANDLE);
    const TCommTimeouts to = timeoutsOf(h);
    const bool limit = to.WriteTotalTimeoutMultiplier != 0 || to.WriteTotalTimeoutConstant != 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(uint64_t(to.WriteTotalTimeoutMultiplier) * size +
                                                                   to.WriteTotalTimeoutConstant);
    const auto *buf = static_cast<const uint8_t *>(buffer);
    while (written < size) {
        ssize_t n = ::write(h, buf + written, size - written);
        if (n > 0) {
            written += uint32_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return failErrno();
        // The queue is full: wait for room, within the write time-out.
        pollfd p{h, POLLOUT, 0};
        const int wait = limit ? msUntil(deadline) : -1;
        if (wait == 0)
            return true; // timed out: fewer bytes than asked, as the caller checks
        int r = ::poll(&p, 1, wait);
        if (r < 0 && errno != EINTR)
            return failErrno();
        if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLOUT))
            return failErrnoValue(EIO);
    }
    return true;
}

bool PurgeComm(THandle h, uint32_t flags)
{
    if (!knownHandle(h))
        return failWith(ERROR_INVALID_HANDLE);
    int which = -1;
    if ((flags & PURGE_RXCLEAR) && (flags & PURGE_TXCLEAR))
        which = TCIOFLUSH;
    else if (flags & PURGE_RXCLEAR)
        which = TCIFLUSH;
    else if (flags & PURGE_TXCLEAR)
        which = TCOFLUSH;
    if (which >= 0 && ::ioctl(h, TCFLSH, which) != 0)
        return failErrno();
    return true;
}

bool EscapeCommFunction(THandle h, uint32_t func)
{
    if (!knownHandle(h))
        return failWith(ERROR_INVALID_HANDLE);
    int bits = 0;
    unsigned long req = 0;
    switch (func) {
    case SETRTS:
        bits = TIOCM_RTS;
        req = TIOCMBIS;
        break;
    case CLRRTS:
        bits = TIOCM_RTS;
        req = TIOCMBIC;
        break;
    case SETDTR:
        bits = TIOCM_DTR;
        req = TIOCMBIS;
        break;
    case CLRDTR:
        bits = TIOCM_DTR;
        req = TIOCMBIC;
        break;
    default: return failErrnoValue(EINVAL);
    }
    if (::ioctl(h, req, &bits) != 0)
        return failErrno();
    return true;
}

int32_t GetLastError()
{
    return tLastError;
}
void SetLastError(int32_t code)
{
    tLastError = code;
}

void Sleep(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int32_t ErrorCodeFromErrno(int err)
{
    switch (err) {
    case 0:
        return 0;
    case EACCES:
    case EPERM:
    case EBUSY:
        return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return ERROR_FILE_NOT_FOUND;
    default:
        return kErrnoCodeBit | err;
    }
}

QString SystemErrorText(int32_t code)
{
    if (code & kErrnoCodeBit)
        return qt_error_string(code & ~kErrnoCodeBit);
    switch (code) {
    case ERROR_ACCESS_DENIED:
        return qt_error_string(EACCES);
    case ERROR_FILE_NOT_FOUND:
        return qt_error_string(ENOENT);
    case ERROR_INVALID_HANDLE:
        return qt_error_string(EBADF);
    default:
        return qt_error_string(code);
    }
}

QVector<TSerialPortDesc> DescribeSerialPorts()
{
    QVector<TSerialPortDesc> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        TSerialPortDesc d{info.portName(), info.description(), {}};
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            d.usbId = QStringLiteral("%1:%2")
                          .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                          .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'));
        ports << d;
    }
    return ports;
}

QStringList ExtraPortNames()
{
    QStringList names;
    const QSettings settings(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
    for (const QString &extra : settings.value(QStringLiteral("ExtraPorts")).toStringList())
        if (!extra.trimmed().isEmpty() && !names.contains(extra.trimmed()))
            names << extra.trimmed();
    return names;
}

bool EnumSerialPorts(QStringList &names)
{
    names.clear();
    for (const TSerialPortDesc &d : DescribeSerialPorts())
        names << d.name;
    for (const QString &extra : ExtraPortNames())
        if (!names.contains(extra))
            names << extra;
    return true;
}

} // namespace zplat
