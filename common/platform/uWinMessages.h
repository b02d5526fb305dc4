#pragma once
// Window messages between the user's own processes. A window that can be messaged owns a
// TMessageWindow: a local socket in the user's runtime folder named after its numeric handle,
// reachable only by the same user. PostMessage, SendMessage and SendCopyData frame one message each;
// the message numbers and payloads are the programs' own (1147, 1201, UTF-16 text, packed progress).

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

using TWndHandle = uint64_t;

constexpr uint32_t WM_USER = 0x0400;

struct TWinMessage
{
    uint32_t Msg = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

struct TCopyData
{
    uint64_t wParam = 0; // the sender's handle, by custom
    uint64_t dwData = 0;
    QByteArray Data;     // lpData, cbData bytes
};

// How long a synchronous sender waits for the receiver before it gives up: a handle nobody answers
// must never stall the operation that reports to it.
constexpr int kSendTimeoutMs = 2000;

class TMessageWindow : public QObject
{
    Q_OBJECT
public:
    // A fresh numeric handle, unique among the user's running programs.
    explicit TMessageWindow(QObject *parent = nullptr);
    // A well-known endpoint (a program's single-instance server) instead of a number. A name left
    // behind by a process that died is taken over; a name that answers is not (Listening() false).
    TMessageWindow(const QString &Name, QObject *parent = nullptr);
    ~TMessageWindow() override;

    TWndHandle Handle() const { return fHandle; }
    bool Listening() const;
    QString ErrorString() const { return fError; }

    // Handlers run on this object's thread; their result answers a SendMessage / SendCopyData.
    std::function<int64_t(const TWinMessage &)> OnMessage;
    std::function<int64_t(const TCopyData &)> OnCopyData;

private:
    void listenOn(const QString &socketName);
    void accept();
    void serve(QLocalSocket *s);

    TWndHandle fHandle = 0;
    std::unique_ptr<QLocalServer> fServer;
    QString fError;
};

// The socket path of a handle or a well-known name in the user's runtime folder.
QString MessageSocketPath(TWndHandle Handle);
QString MessageSocketPath(const QString &Name);

// Posted: delivered without waiting for the receiver to handle it. False when nobody listens.
bool PostMessage(TWndHandle To, uint32_t Msg, uint64_t wParam, int64_t lParam);
// Synchronous: true and the receiver's result, or false when nobody answered within the time-out.
// Waiting on a thread with an event loop keeps serving messages sent to this process's windows (as
// a sender blocked in a send call still receives sent messages), so two windows sending to each
// other at once do not lock up.
bool SendMessage(TWndHandle To, uint32_t Msg, uint64_t wParam, int64_t lParam, int64_t *Result = nullptr,
                 int TimeoutMs = kSendTimeoutMs);
bool SendCopyData(TWndHandle To, const TCopyData &Data, int64_t *Result = nullptr, int TimeoutMs = kSendTimeoutMs);
bool SendCopyData(const QString &ToName, const TCopyData &Data, int64_t *Result = nullptr,
                  int TimeoutMs = kSendTimeoutMs);
