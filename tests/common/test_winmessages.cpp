// Window messages between the user's processes: posted, sent and copy-data, answered or not.
#include "uWinMessages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>

#include <atomic>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Serves the event loop until the condition holds or the time is up.
bool pumpUntil(const std::function<bool()> &cond, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return cond();
}

} // namespace

TEST(WinMessages, PostedSentAndCopyDataArriveWithTheirWords)
{
    TMessageWindow wnd;
    ASSERT_TRUE(wnd.Listening()) << wnd.ErrorString().toStdString();
    QList<TWinMessage> got;
    QList<TCopyData> copies;
    wnd.OnMessage = [&](const TWinMessage &m) {
        got << m;
        return int64_t(m.wParam * 10);
    };
    wnd.OnCopyData = [&](const TCopyData &c) {
        copies << c;
        return int64_t(2);
    };

    ASSERT_TRUE(PostMessage(wnd.Handle(), WM_USER + 123, 2, 987654321012345));
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].Msg, 1147u);
    EXPECT_EQ(got[0].wParam, 2u);
    EXPECT_EQ(got[0].lParam, 987654321012345);

    // Sent from this very thread: the wait serves the receiver, as a send call does on one thread.
    int64_t result = 0;
    ASSERT_TRUE(SendMessage(wnd.Handle(), 1147, 1, 0, &result));
    EXPECT_EQ(result, 10);

    // Sent from a thread without the window: it blocks until the window's thread answers.
    const QByteArray text = QByteArray("\x41\x00\x00\x00", 4);
    std::atomic<bool> sent{false};
    int64_t copyResult = -1;
    std::thread sender([&] {
        sent = SendCopyData(wnd.Handle(), TCopyData{77, 0x00320050, text}, &copyResult);
    });
    pumpUntil([&] { return copies.size() == 1; });
    sender.join();
    ASSERT_TRUE(sent);
    EXPECT_EQ(copyResult, 2);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].wParam, 77u);
    EXPECT_EQ(copies[0].dwData, 0x00320050u);
    EXPECT_EQ(copies[0].Data, text);
}

TEST(WinMessages, TwoWindowsSendingToEachOtherDoNotLockUp)
{
    TMessageWindow a, b;
    int64_t inner = 0;
    a.OnMessage = [&](const TWinMessage &) { return int64_t(1); };
    // b, while handling a message, sends one back to a on the same thread.
    b.OnMessage = [&](const TWinMessage &) {
        EXPECT_TRUE(SendMessage(a.Handle(), 1147, 1, 0, &inner));
        return int64_t(5);
    };
    int64_t outer = 0;
    ASSERT_TRUE(SendMessage(b.Handle(), 1147, 1, 0, &outer));
    EXPECT_EQ(outer, 5);
    EXPECT_EQ(inner, 1);
}

TEST(WinMessages, AHandleNobodyAnswersFailsWithoutStalling)
{
    TWndHandle gone = 0;
    {
        TMessageWindow w;
        gone = w.Handle();
    }
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(PostMessage(gone, 1147, 2, 0));
    EXPECT_FALSE(SendCopyData(gone, TCopyData{1, 0, "x"}));
    EXPECT_FALSE(SendMessage(123456789, 1147, 1, 0));
    EXPECT_LT(t.elapsed(), 1000);

    // A listener that accepts but never answers: the sender gives up at its time-out.
    const QString path = MessageSocketPath(QStringLiteral("mute-test"));
    QLocalServer mute;
    QLocalServer::removeServer(path);
    ASSERT_TRUE(mute.listen(path));
    t.restart();
    EXPECT_FALSE(SendCopyData(QStringLiteral("mute-test"), TCopyData{1, 0, "x"}, nullptr, 300));
    EXPECT_LT(t.elapsed(), 2000);
}

TEST(WinMessages, AWellKnownNameIsTakenOverOnlyWhenNobodyAnswers)
{
    const QString name = QStringLiteral("instance-test-%1").arg(QCoreApplication::applicationPid());
    // A socket file left by a process that died: bound, never unlinked.
    {
        const QByteArray path = QFile::encodeName(MessageSocketPath(name));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        ::close(fd);
        ASSERT_TRUE(QFile::exists(MessageSocketPath(name)));
    }
    TMessageWindow first(name);
    ASSERT_TRUE(first.Listening()) << first.ErrorString().toStdString();
    QByteArray received;
    first.OnCopyData = [&](const TCopyData &c) {
        received = c.Data;
        return int64_t(0);
    };
    TMessageWindow second(name);
    EXPECT_FALSE(second.Listening()) << "a live name stays its owner's";
    int64_t r = -1;
    ASSERT_TRUE(SendCopyData(name, TCopyData{second.Handle(), 0, QByteArray("-cif a.cif\0", 11)}, &r));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(received, QByteArray("-cif a.cif\0", 11));
}
