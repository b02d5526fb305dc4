#include "uRawLine.h"

#include "uCrc16.h"

#include <QElapsedTimer>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

speed_t Code(unsigned baud)
{
    switch (baud) {
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
    }
}

} // namespace

TRawLine::TRawLine(const QString &path)
{
    fFd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
}

TRawLine::~TRawLine()
{
    if (fFd >= 0)
        ::close(fFd);
}

bool TRawLine::Set(unsigned baud, int stopBits)
{
    termios t{};
    if (::tcgetattr(fFd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    if (stopBits == 2)
        t.c_cflag |= CSTOPB;
    else
        t.c_cflag &= ~tcflag_t(CSTOPB);
    const speed_t code = Code(baud);
    return code != B0 && ::cfsetspeed(&t, code) == 0 && ::tcsetattr(fFd, TCSANOW, &t) == 0;
}

void TRawLine::Write(const QByteArray &bytes, bool flush)
{
    if (flush)
        ::tcflush(fFd, TCIOFLUSH);
    [[maybe_unused]] const ssize_t n = ::write(fFd, bytes.constData(), size_t(bytes.size()));
}

QByteArray TRawLine::Read(int quietMs, int maxMs)
{
    QByteArray out;
    QElapsedTimer all;
    all.start();
    while (all.elapsed() < maxMs) {
        pollfd p{fFd, POLLIN, 0};
        if (::poll(&p, 1, quietMs) <= 0)
            break;
        char buf[1024];
        const ssize_t n = ::read(fFd, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, int(n));
    }
    return out;
}

QByteArray TRawLine::Exchange(const QByteArray &bytes, int quietMs)
{
    Write(bytes);
    return Read(quietMs);
}

QByteArray Frame(const QByteArray &body)
{
    const uint16_t crc = Crc16(body);
    QByteArray raw = body;
    raw.append(char(crc >> 8)).append(char(crc & 0xFF));
    QByteArray wire("\x9B", 1);
    for (char c : raw) {
        wire.append(c);
        if (uint8_t(c) == 0x9B)
            wire.append(c);
    }
    return wire;
}

QByteArray TlvFrame(uint32_t id, const QByteArray &items)
{
    const int total = 1 + 1 + 2 + 4 + int(items.size()) + 2;
    QByteArray body;
    body.append(char(0x10)).append(char(total & 0xFF)).append(char(total >> 8));
    for (int i = 0; i < 4; ++i)
        body.append(char((id >> (8 * i)) & 0xFF));
    return Frame(body + items);
}

bool ParseReply(const QByteArray &wire, QByteArray &body)
{
    if (wire.size() < 3 || uint8_t(wire[0]) != 0x9B)
        return false;
    QByteArray raw;
    for (qsizetype i = 1; i < wire.size(); ++i) {
        raw.append(wire[i]);
        if (uint8_t(wire[i]) == 0x9B) {
            if (i + 1 >= wire.size() || uint8_t(wire[i + 1]) != 0x9B)
                return false;
            ++i;
        }
    }
    if (raw.size() < 3)
        return false;
    body = raw.left(raw.size() - 2);
    const uint16_t check = uint16_t((uint8_t(raw[raw.size() - 2]) << 8) | uint8_t(raw[raw.size() - 1]));
    return Crc16(body) == check;
}
