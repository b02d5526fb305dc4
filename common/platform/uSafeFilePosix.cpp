#include "uSafeFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString fileError(const QString &FN, int err)
{
    return QDir::toNativeSeparators(FN) + QStringLiteral(": ") + qt_error_string(err);
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray(".");
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// The kernel's rule for links in shared folders: a link in a world-writable sticky folder is followed
// only by its owner, or when the folder's owner made it. Another user's link there may point anywhere.
bool mayFollow(const struct stat &link, const QByteArray &folder)
{
    struct stat dir = {};
    if (::stat(folder.constData(), &dir) != 0)
        return false;
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

// The file a save replaces: FN itself, or what its links lead to when each of them may be followed.
QString resolveTarget(const QString &FN, QByteArray &path)
{
    path = QFile::encodeName(FN);
    for (int hops = 0;; ++hops) {
        struct stat st = {};
        if (::lstat(path.constData(), &st) != 0)
            return errno == ENOENT ? QString() : fileError(FN, errno);
        if (!S_ISLNK(st.st_mode))
            return QString();
        if (hops >= 40)
            return fileError(FN, ELOOP);
        const QByteArray folder = folderOf(path);
        if (!mayFollow(st, folder))
            return fileError(FN, EACCES) +
                   QStringLiteral(" (a link of another user in a shared folder is not followed)");
        QByteArray target(st.st_size > 0 ? st.st_size + 1 : 4096, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return fileError(FN, errno);
        target.truncate(n);
        path = target.startsWith('/') ? target : folder + '/' + target;
    }
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Removes the temporary file on every way out but the rename, an exception from the hook included.
struct TTempFile
{
    QByteArray path;
    int fd = -1;
    bool renamed = false;
    ~TTempFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!renamed && !path.isEmpty())
            ::unlink(path.constData());
    }
};

} // namespace

QString SaveFileSafely(const QString &FN, const QByteArray &Bytes, const TBeforeReplace &BeforeReplace)
{
    QByteArray target;
    QString err = resolveTarget(FN, target);
    if (!err.isEmpty())
        return err;
    const QByteArray folder = folderOf(target);
    const QByteArray base = target.mid(target.lastIndexOf('/') + 1);

    TTempFile tmp;
    for (int attempt = 0; tmp.fd < 0; ++attempt) {
        tmp.path = folder + "/." + base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        tmp.fd = ::open(tmp.path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (tmp.fd < 0 && (errno != EEXIST || attempt > 100)) {
            const int e = errno;
            tmp.path.clear();
            return fileError(FN, e);
        }
    }
    // A replaced file keeps who may read and write it; the set-id bits stay behind, since the new file
    // may belong to someone else.
    struct stat old = {};
    if (::stat(target.constData(), &old) == 0)
        (void)::fchmod(tmp.fd, old.st_mode & 0777);
    if (!writeAll(tmp.fd, Bytes) || ::fsync(tmp.fd) != 0)
        return fileError(FN, errno);
    const int fd = tmp.fd;
    tmp.fd = -1;
    if (::close(fd) != 0)
        return fileError(FN, errno);
    if (BeforeReplace)
        BeforeReplace(QFile::decodeName(tmp.path));
    if (::rename(tmp.path.constData(), target.constData()) != 0)
        return fileError(FN, errno);
    tmp.renamed = true;
    // The new name reaches the disk with the folder; a folder that cannot be synced is no reason to fail.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return QString();
}

int OpenLogFile(const QString &FN, bool CreateNew, bool &Taken)
{
    Taken = false;
    const QByteArray path = QFile::encodeName(FN);
    // Non-blocking only so that a pipe planted under the name cannot stall the open; a log is a plain file.
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 2; ++attempt) {
        if (!CreateNew) {
            fd = ::open(path.constData(), kFlags);
            if (fd >= 0 || errno != ENOENT)
                break;
        }
        fd = ::open(path.constData(), kFlags | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno == EEXIST && CreateNew) {
            Taken = true;
            return -1;
        }
    }
    if (fd < 0)
        return -1;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Taken = true;
        return -1;
    }
    (void)::fcntl(fd, F_SETFL, O_APPEND);
    return fd;
}
