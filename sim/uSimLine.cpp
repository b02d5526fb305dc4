#include "uSimLine.h"

#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

// termios2 gives any baud rate; <termios.h> must stay out of this unit, its struct clashes.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- TSimLineSettings -------------------------------------------------------------------------

bool TSimLineSettings::Parse(const QString &text, TSimLineSettings &out)
{
    const QStringList parts = text.trimmed().split('-');
    TSimLineSettings s;
    bool ok = false;
    s.baud = parts.value(0).toUInt(&ok);
    if (!ok || s.baud == 0)
        return false;
    if (parts.size() == 1) {
        out = s;
        return true;
    }
    if (parts.size() != 4)
        return false;
    s.dataBits = parts[1].toInt(&ok);
    if (!ok || s.dataBits < 5 || s.dataBits > 8)
        return false;
    if (parts[2].size() != 1 || !QString("NEOMS").contains(parts[2].toUpper()))
        return false;
    s.parity = parts[2].toUpper().at(0).toLatin1();
    s.stopBits = parts[3].toInt(&ok);
    if (!ok || (s.stopBits != 1 && s.stopBits != 2))
        return false;
    out = s;
    return true;
}

QString TSimLineSettings::Text() const
{
    return QString("%1-%2-%3-%4").arg(baud).arg(dataBits).arg(QChar(parity)).arg(stopBits);
}

QString TSimLineSettings::Short() const
{
    return QString("%1-%2").arg(baud).arg(stopBits);
}

int TSimLineSettings::BitsPerChar() const
{
    return 1 + dataBits + (parity == 'N' ? 0 : 1) + stopBits;
}

double TSimLineSettings::CharNs() const
{
    return 1e9 * BitsPerChar() / double(std::max<uint32_t>(baud, 1));
}

int TSimLineSettings::ParityKind() const
{
    switch (parity) {
    case 'O': return 1;
    case 'M': return 2;
    case 'S': return 3;
    default: return 0;
    }
}

bool TSimLineSettings::SameWire(const TSimLineSettings &other) const
{
    return baud == other.baud && stopBits == other.stopBits && ParityKind() == other.ParityKind();
}

// ---- TSimLine ---------------------------------------------------------------------------------

TSimLine::TSimLine(QObject *parent) : QObject(parent)
{
    fBurst.start();
}

TSimLine::~TSimLine()
{
    if (fReader.joinable()) {
        const char stop = 0;
        (void)!::write(fWake[1], &stop, 1);
        fReader.join();
    }
    for (int fd : fWake)
        if (fd >= 0)
            ::close(fd);
    if (!fLinkPath.isEmpty()) {
        const QByteArray link = fLinkPath.toLocal8Bit();
        char target[512] = {};
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        if (n > 0 && QString::fromLocal8Bit(target, int(n)) == fSlavePath)
            ::unlink(link.constData());
    }
    if (fSlave >= 0)
        ::close(fSlave);
    if (fMaster >= 0)
        ::close(fMaster);
}

QString TSimLine::Open(const QString &linkPath)
{
    fMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fMaster < 0)
        return QString("posix_openpt: %1").arg(strerror(errno));
    if (::grantpt(fMaster) != 0 || ::unlockpt(fMaster) != 0)
        return QString("grantpt/unlockpt: %1").arg(strerror(errno));
    const char *name = ::ptsname(fMaster);
    if (!name)
        return QString("ptsname: %1").arg(strerror(errno));
    fSlavePath = QString::fromLocal8Bit(name);
    fSlave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fSlave < 0)
        return QString("open %1: %2").arg(fSlavePath, strerror(errno));

    // Raw from the start, so a client that sets only the speed still gets bytes unchanged.
    termios2 t{};
    if (::ioctl(fSlave, TCGETS2, &t) == 0) {
        t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
        t.c_oflag &= ~tcflag_t(OPOST);
        t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        t.c_cflag &= ~tcflag_t(CSIZE | PARENB);
        t.c_cflag |= CS8 | CREAD | CLOCAL;
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        ::ioctl(fSlave, TCSETS2, &t);
    }

    if (!linkPath.isEmpty()) {
        const QByteArray link = linkPath.toLocal8Bit();
        struct stat st {};
        if (::lstat(link.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            ::unlink(link.constData()); // a link left by a run that was killed
        if (::symlink(name, link.constData()) != 0)
            return QString("symlink %1: %2").arg(linkPath, strerror(errno));
        fLinkPath = linkPath;
    }

    if (::pipe2(fWake, O_CLOEXEC) != 0)
        return QString("pipe: %1").arg(strerror(errno));
    fWriteNote = new QSocketNotifier(fMaster, QSocketNotifier::Write, this);
    fWriteNote->setEnabled(false);
    connect(fWriteNote, &QSocketNotifier::activated, this, &TSimLine::Pump);
    fPaceTimer = new QTimer(this);
    fPaceTimer->setSingleShot(true);
    fPaceTimer->setTimerType(Qt::PreciseTimer);
    connect(fPaceTimer, &QTimer::timeout, this, &TSimLine::Pump);
    fRxTimer = new QTimer(this);
    fRxTimer->setSingleShot(true);
    fRxTimer->setTimerType(Qt::PreciseTimer);
    connect(fRxTimer, &QTimer::timeout, this, &TSimLine::DeliverDue);
    fReader = std::thread([this] { ReadLoop(); });
    return {};
}

TSimLineSettings TSimLine::ClientSettings() const
{
    TSimLineSettings s;
    termios2 t{};
    if (fMaster < 0 || ::ioctl(fMaster, TCGETS2, &t) != 0)
        return s;
    // The kernel fills c_ospeed from a Bnnn code too, so it holds the rate in either case.
    s.baud = t.c_ospeed;
    s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    switch (t.c_cflag & CSIZE) {
    case CS5: s.dataBits = 5; break;
    case CS6: s.dataBits = 6; break;
    case CS7: s.dataBits = 7; break;
    default: s.dataBits = 8; break;
    }
    const bool odd = t.c_cflag & PARODD;
    if (t.c_cflag & CMSPAR)
        s.parity = odd ? 'M' : 'S';
    else if (odd)
        s.parity = 'O';
    else
        s.parity = (t.c_cflag & PARENB) ? 'E' : 'N';
    return s;
}

bool TSimLine::Carries(const TSimLineSettings &device, const TSimLineSettings &client) const
{
    return device.SameWire(client) && (fLineLimit == 0 || client.baud <= fLineLimit);
}

QByteArray TSimLine::Garble(int count)
{
    QByteArray out(count, '\0');
    for (char &c : out) {
        uint8_t b = uint8_t(fRng());
        if (b == 0x9B)
            b = 0xFF;
        c = char(b);
    }
    return out;
}

namespace {
// Qt timers count whole milliseconds; the last stretch of a wait is slept exactly, so a device paced at
// the line rate does not add a millisecond to every short frame.
constexpr double kTimerSlackNs = 2e6;

void PreciseSleep(double ns)
{
    std::this_thread::sleep_for(std::chrono::nanoseconds(int64_t(ns)));
}
} // namespace

void TSimLine::ReadLoop()
{
    // Ahead of the models where the system allows it; it only ever waits for bytes, so it takes no
    // time from them.
    sched_param rt{};
    rt.sched_priority = 1;
    (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &rt);
    pollfd fds[2] = {{fMaster, POLLIN, 0}, {fWake[0], POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        char buf[4096];
        bool any = false;
        for (;;) {
            const ssize_t n = ::read(fMaster, buf, sizeof buf);
            if (n <= 0)
                break;
            TRead r{QByteArray(buf, int(n)), ClientSettings(), NowNs()};
            std::lock_guard<std::mutex> lock(fReadLock);
            fReads.push_back(std::move(r));
            any = true;
        }
        if (!any) {
            // A hang-up or an error with nothing to read: do not spin on it.
            if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (!fReadsPosted.exchange(true))
            QMetaObject::invokeMethod(this, &TSimLine::TakeReads, Qt::QueuedConnection);
    }
}

void TSimLine::TakeReads()
{
    std::deque<TRead> reads;
    {
        std::lock_guard<std::mutex> lock(fReadLock);
        fReadsPosted = false;
        reads.swap(fReads);
    }
    for (const TRead &r : reads) {
        const double charNs = r.client.CharNs();
        const double startNs = std::max(fRxDoneNs, r.atNs);
        fRxDoneNs = startNs + double(r.bytes.size()) * charNs;
        const TArrival a{r.bytes, r.client, {startNs, fRxDoneNs}};
        if (!fPace) {
            fLastSpan = a.span;
            emit Received(a.bytes, a.client);
            continue;
        }
        fIn.push_back(a);
    }
    DeliverDue();
}

void TSimLine::DeliverDue()
{
    while (!fIn.empty()) {
        const double now = NowNs();
        const double wait = fIn.front().span.endNs - now;
        if (wait > kTimerSlackNs) {
            fRxTimer->start(int((wait - kTimerSlackNs) / 1e6) + 1);
            return;
        }
        if (wait > 0)
            PreciseSleep(wait);
        const TArrival a = fIn.front();
        fIn.pop_front();
        fLastSpan = a.span;
        emit Received(a.bytes, a.client);
    }
}

void TSimLine::Send(const QByteArray &bytes, const TSimLineSettings &device)
{
    if (bytes.isEmpty())
        return;
    if (fOut.empty()) {
        // A burst starts when the line is free again, not earlier.
        const double now = NowNs();
        if (fBurstChars < now)
            fBurstChars = now;
    }
    fOut.push_back({bytes, device});
    Pump();
}

qint64 TSimLine::WriteNow(const QByteArray &bytes, const TSimLineSettings &device)
{
    const TSimLineSettings client = ClientSettings();
    QByteArray wire = bytes;
    if (!Carries(device, client)) {
        // A receiver at another rate sees more or fewer characters than were sent, none of them right.
        const double ratio = double(client.baud) / double(device.baud);
        const int count = std::clamp(int(std::lround(bytes.size() * ratio)), 1, int(bytes.size()) * 4);
        wire = Garble(count);
    }
    const ssize_t n = ::write(fMaster, wire.constData(), size_t(wire.size()));
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : bytes.size();
    return wire.size() == bytes.size() ? qint64(n) : bytes.size();
}

void TSimLine::Pump()
{
    fWriteNote->setEnabled(false);
    while (!fOut.empty()) {
        TChunk &chunk = fOut.front();
        qint64 want = chunk.bytes.size();
        // fBurstChars is the moment the next character has fully arrived at the far end.
        const double charNs = chunk.device.CharNs();
        if (fPace) {
            const double now = NowNs();
            const double next = fBurstChars + charNs;
            if (now < next) {
                if (next - now > kTimerSlackNs) {
                    fPaceTimer->start(int((next - now - kTimerSlackNs) / 1e6) + 1);
                    return;
                }
                PreciseSleep(next - now);
                continue;
            }
            want = std::min<qint64>(want, qint64((now - fBurstChars) / charNs));
        }
        const qint64 n = WriteNow(chunk.bytes.left(want), chunk.device);
        if (fPace)
            fBurstChars += double(n) * charNs;
        chunk.bytes.remove(0, n);
        if (chunk.bytes.isEmpty()) {
            fOut.pop_front();
        } else if (n < want) {
            fWriteNote->setEnabled(true); // the far end's buffer is full
            return;
        }
    }
    emit Drained();
}
