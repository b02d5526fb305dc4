#include "uSmallDisk.h"

#include <QDateTime>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

TSmallDisk::TSmallDisk(int KiB)
{
    if (!fDir.isValid()) {
        fError = QStringLiteral("no temporary folder: ") + fDir.errorString();
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(KiB) + "k,mode=0755";
    if (::mount("tmpfs", QFile::encodeName(fDir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        fError = QStringLiteral("mounting a %1 KiB tmpfs on %2 needs root: %3")
                     .arg(KiB)
                     .arg(fDir.path(), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    fMounted = true;
}

TSmallDisk::~TSmallDisk()
{
    if (fMounted)
        ::umount2(QFile::encodeName(fDir.path()).constData(), MNT_DETACH);
}

bool TSmallDisk::Fill()
{
    const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray chunk(4096, 'f');
    ssize_t n = 0;
    while ((n = ::write(fd, chunk.constData(), size_t(chunk.size()))) > 0) {
    }
    // A last short write can leave part of a page: single bytes take it.
    while (n < 0 && errno == ENOSPC && ::write(fd, "f", 1) == 1) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

void WaitForFreshSecond()
{
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    while (QDateTime::currentSecsSinceEpoch() == second)
        QThread::msleep(5);
}
