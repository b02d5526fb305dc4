#include "uWinMessages.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <atomic>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

constexpr quint32 kMagic = 0x5A574D31; // "ZWM1"
enum : quint8 { kindPost = 1, kindSend = 2, kindCopyData = 3 };
constexpr int kHeaderSize = 4 + 1 + 4 + 8 + 8 + 4;
constexpr int kReplySize = 8;
// A message is one request; anything larger than a log line or a file name is not ours.
constexpr quint32 kMaxData = 1u << 20;

QString runtimeDir()
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return dir;
}

// The far end of a local socket must be the same user: the runtime folder is the user's own, but a
// socket passed in some other way must not let another account drive a window.
bool peerIsSameUser(const QLocalSocket &s)
{
#ifdef Q_OS_LINUX
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(int(s.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == geteuid();
#else
    Q_UNUSED(s);
    return true;
#endif
}

QByteArray frame(quint8 kind, uint32_t msg, uint64_t w, int64_t l, const QByteArray &data)
{
    QByteArray out;
    QDataStream st(&out, QIODevice::WriteOnly);
    st << kMagic << kind << quint32(msg) << quint64(w) << qint64(l) << quint32(data.size());
    out.append(data);
    return out;
}

// Waits until `ready` holds, serving this thread's events meanwhile where it has an event loop.
bool waitFor(QLocalSocket &s, const std::function<bool()> &ready, int timeoutMs)
{
    if (ready())
        return true;
    if (QCoreApplication::instance() && QThread::currentThread()->eventDispatcher()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&s, &QLocalSocket::readyRead, &loop, [&] {
            if (ready())
                loop.quit();
        });
        QObject::connect(&s, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        return ready();
    }
    QElapsedTimer spent;
    spent.start();
    while (!ready() && spent.elapsed() < timeoutMs)
        if (!s.waitForReadyRead(int(timeoutMs - spent.elapsed())))
            break;
    return ready();
}

bool deliver(const QString &path, quint8 kind, uint32_t msg, uint64_t w, int64_t l, const QByteArray &data,
             int64_t *result, int timeoutMs)
{
    QLocalSocket s;
    s.connectToServer(path);
    if (!s.waitForConnected(timeoutMs) || !peerIsSameUser(s))
        return false;
    s.write(frame(kind, msg, w, l, data));
    if (!s.waitForBytesWritten(timeoutMs))
        return false;
    if (kind == kindPost) {
        s.disconnectFromServer();
        return true;
    }
    if (!waitFor(s, [&] { return s.bytesAvailable() >= kReplySize; }, timeoutMs))
        return false;
    QDataStream st(s.read(kReplySize));
    qint64 r = 0;
    st >> r;
    if (result)
        *result = r;
    return true;
}

TWndHandle nextHandle()
{
    static std::atomic<uint32_t> counter{0};
    return (TWndHandle(QCoreApplication::applicationPid()) << 16) | (++counter & 0xFFFF);
}

} // namespace

QString MessageSocketPath(TWndHandle Handle)
{
    return QDir(runtimeDir()).filePath(QStringLiteral("zrl-wnd-%1").arg(Handle));
}

QString MessageSocketPath(const QString &Name)
{
    return QDir(runtimeDir()).filePath(QStringLiteral("zrl-") + Name);
}

TMessageWindow::TMessageWindow(QObject *parent) : QObject(parent), fHandle(nextHandle())
{
    listenOn(MessageSocketPath(fHandle));
}

TMessageWindow::TMessageWindow(const QString &Name, QObject *parent) : QObject(parent), fHandle(nextHandle())
{
    listenOn(MessageSocketPath(Name));
}

TMessageWindow::~TMessageWindow() = default;

bool TMessageWindow::Listening() const
{
    return fServer && fServer->isListening();
}

void TMessageWindow::listenOn(const QString &socketName)
{
    QDir().mkpath(QFileInfo(socketName).path());
    // Somebody answering there owns the name; a socket file nobody answers was left by a process that
    // died, and is taken over. (Asked first: with access options the server is bound aside and renamed
    // into place, which would silently take a live name.)
    if (QFileInfo::exists(socketName)) {
        QLocalSocket probe;
        probe.connectToServer(socketName);
        if (probe.waitForConnected(200)) {
            fError = QStringLiteral("Имя занято другим процессом: %1").arg(socketName);
            return;
        }
        QLocalServer::removeServer(socketName);
    }
    fServer = std::make_unique<QLocalServer>();
    fServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!fServer->listen(socketName)) {
        fError = fServer->errorString();
        fServer.reset();
        return;
    }
    connect(fServer.get(), &QLocalServer::newConnection, this, &TMessageWindow::accept);
}

void TMessageWindow::accept()
{
    while (QLocalSocket *s = fServer->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        if (!peerIsSameUser(*s)) {
            s->abort();
            continue;
        }
        connect(s, &QLocalSocket::readyRead, this, [this, s] { serve(s); });
        serve(s);
    }
}

void TMessageWindow::serve(QLocalSocket *s)
{
    while (s->bytesAvailable() >= kHeaderSize) {
        QDataStream st(s->peek(kHeaderSize));
        quint32 magic = 0, msg = 0, len = 0;
        quint8 kind = 0;
        quint64 w = 0;
        qint64 l = 0;
        st >> magic >> kind >> msg >> w >> l >> len;
        if (magic != kMagic || len > kMaxData || kind < kindPost || kind > kindCopyData) {
            s->abort();
            return;
        }
        if (s->bytesAvailable() < kHeaderSize + qint64(len))
            return;
        s->read(kHeaderSize);
        const QByteArray data = s->read(len);
        int64_t result = 0;
        if (kind == kindCopyData) {
            if (OnCopyData)
                result = OnCopyData(TCopyData{w, uint64_t(l), data});
        } else if (OnMessage) {
            result = OnMessage(TWinMessage{msg, w, l});
        }
        if (kind != kindPost && s->state() == QLocalSocket::ConnectedState) {
            QByteArray reply;
            QDataStream rs(&reply, QIODevice::WriteOnly);
            rs << qint64(result);
            s->write(reply);
            s->flush();
        }
    }
}

bool PostMessage(TWndHandle To, uint32_t Msg, uint64_t wParam, int64_t lParam)
{
    return deliver(MessageSocketPath(To), kindPost, Msg, wParam, lParam, {}, nullptr, kSendTimeoutMs);
}

bool SendMessage(TWndHandle To, uint32_t Msg, uint64_t wParam, int64_t lParam, int64_t *Result, int TimeoutMs)
{
    return deliver(MessageSocketPath(To), kindSend, Msg, wParam, lParam, {}, Result, TimeoutMs);
}

bool SendCopyData(TWndHandle To, const TCopyData &Data, int64_t *Result, int TimeoutMs)
{
    return deliver(MessageSocketPath(To), kindCopyData, 0, Data.wParam, int64_t(Data.dwData), Data.Data, Result,
                   TimeoutMs);
}

bool SendCopyData(const QString &ToName, const TCopyData &Data, int64_t *Result, int TimeoutMs)
{
    return deliver(MessageSocketPath(ToName), kindCopyData, 0, Data.wParam, int64_t(Data.dwData), Data.Data, Result,
                   TimeoutMs);
}
