#include "uPtyPair.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

TPtyPair::TPtyPair()
{
    fMaster = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fMaster < 0 || grantpt(fMaster) != 0 || unlockpt(fMaster) != 0)
        throw std::runtime_error("no pseudo-terminal");
    fSlavePath = QString::fromLocal8Bit(ptsname(fMaster));
    // Keeping one slave descriptor open lets the client close and reopen without a hang-up.
    fSlaveKeep = ::open(fSlavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    tcgetattr(fSlaveKeep, &t);
    cfmakeraw(&t);
    tcsetattr(fSlaveKeep, TCSANOW, &t);
}

TPtyPair::~TPtyPair()
{
    hangUp();
    if (fSlaveKeep >= 0)
        ::close(fSlaveKeep);
}

void TPtyPair::send(const QByteArray &bytes)
{
    if (!bytes.isEmpty() && ::write(fMaster, bytes.constData(), size_t(bytes.size())) != bytes.size())
        throw std::runtime_error("pty write failed");
}

QByteArray TPtyPair::receive(int atLeast, std::chrono::milliseconds wait)
{
    QByteArray out;
    const auto end = std::chrono::steady_clock::now() + wait;
    while (out.size() < atLeast) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{fMaster, POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0)
            break;
        char buf[4096];
        const ssize_t n = ::read(fMaster, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, int(n));
    }
    return out;
}

void TPtyPair::hangUp()
{
    if (fMaster >= 0) {
        ::close(fMaster);
        fMaster = -1;
    }
    if (fSlaveKeep >= 0) {
        ::close(fSlaveKeep);
        fSlaveKeep = -1;
    }
}
