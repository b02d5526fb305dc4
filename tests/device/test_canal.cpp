// Channels against a devsim controller: over a pseudo-terminal, and on loopback UDP and TCP.
#include "uDeviceFixture.h"
#include "uNetCanal.h"
#include "uProto20.h"
#include "uProto20Packet.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

const QByteArray kReadId = p20::FinalizePacket("W1?", 0, 0);

TProtoCallback complete() { return [](const QByteArray &rx, ICommonLogger *) { return p20::IsReplyComplete(rx); }; }

} // namespace

TEST(ComCanal, SilentDeviceCostsOneAttempt)
{
    TCtrlRig rig({"--silent"}, 800);
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    ASSERT_TRUE(rig.canal->Open().IsOk());
    ASSERT_TRUE(rig.canal->SetParams("4800-7-E-2", true));
    QByteArray rx;
    const TErrCode e = rig.canal->WriteRead(kReadId, rx, complete(), "ReadID");
    EXPECT_EQ(e.fCode, -1);
    EXPECT_TRUE(rx.isEmpty());
    EXPECT_EQ(rig.count(" >> 7F 02 57 28"), 1);
    EXPECT_EQ(rig.count(" << \\r\\n"), 1); // the empty reply is logged too
    EXPECT_EQ(rig.count("\\*\\* ?ReadID"), 1) << rig.log().toStdString();
    EXPECT_EQ(rig.sim->stat("frames"), 1);
}

TEST(ComCanal, NoiseIsRetriedThreeTimes)
{
    TCtrlRig rig({"--corrupt-rate", "1", "--seed", "7"}, 700);
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    ASSERT_TRUE(rig.canal->Open().IsOk());
    ASSERT_TRUE(rig.canal->SetParams("4800-7-E-2", true));
    QByteArray rx;
    const TErrCode e = rig.canal->WriteRead(kReadId, rx, complete(), "ReadID");
    EXPECT_EQ(e.fCode, -2);
    EXPECT_FALSE(rx.isEmpty());
    EXPECT_EQ(rig.count(" >> 7F 02 57 28"), 3);
    EXPECT_EQ(rig.count(" << [0-9A-F]"), 3);
    EXPECT_EQ(rig.sim->stat("frames"), 3);
}

TEST(ComCanal, ReplyInPiecesCompletesAtItsCheckByte)
{
    // Paced at 4800 baud the reply trickles in; each piece is offered to the test with all bytes so far.
    TCtrlRig rig({"--pace"}, 10000);
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    ASSERT_TRUE(rig.canal->Open().IsOk());
    ASSERT_TRUE(rig.canal->SetParams("4800-7-E-2", true));
    QList<int> sizes;
    bool lastAccepted = false;
    auto counting = [&](const QByteArray &rx, ICommonLogger *) {
        if (!sizes.isEmpty()) {
            EXPECT_GT(rx.size(), sizes.back());
        }
        sizes << int(rx.size());
        lastAccepted = p20::IsReplyComplete(rx);
        return lastAccepted;
    };
    QByteArray rx;
    QElapsedTimer clock;
    clock.start();
    const TErrCode e = rig.canal->WriteRead(p20::FinalizePacket("N", 1, 0), rx, counting, "GetAllowParams");
    ASSERT_TRUE(e.IsOk()) << e.fCode;
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_GT(sizes.size(), 1);
    EXPECT_TRUE(lastAccepted);
    EXPECT_EQ(sizes.back(), rx.size());
    EXPECT_EQ(rig.count(" >> "), 1);
}

TEST(ComCanal, OpenCloseAndSettingsLogLines)
{
    TCtrlRig rig({});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    ASSERT_TRUE(rig.canal->SetParams("9600-8-N-1", false));
    ASSERT_TRUE(rig.canal->Open().IsOk());
    EXPECT_TRUE(rig.canal->IsOpened());
    EXPECT_EQ(rig.count("\\*\\* Порт открыт \\(9600-8-N-1\\)"), 1) << rig.log().toStdString();
    ASSERT_TRUE(rig.canal->SetParams("4800-7-E-2", true));
    ASSERT_TRUE(rig.canal->SetParams("4800-7-E-2", true)); // already in force: no second line
    EXPECT_FALSE(rig.canal->SetParams("4800-9-E-2", true));
    EXPECT_EQ(rig.count("Порт 4800-7-E-2"), 1) << rig.log().toStdString();
    rig.canal->Close();
    rig.canal->Close();
    EXPECT_FALSE(rig.canal->IsOpened());
    EXPECT_EQ(rig.count("Порт закрыт"), 1);
}

TEST(ComCanal, ZeroTimeoutAndMissingPort)
{
    TComCanal canal("/nonexistent/tty-for-test");
    canal.SetTimeout(0);
    QByteArray rx;
    try {
        (void)canal.WriteRead(kReadId, rx, complete(), {});
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Задан нулевой таймаут");
    }
    const TErrCode open = canal.Open();
    EXPECT_GT(open.fCode, 0); // the operating system's error code
}

TEST(ComCanal, LineSettingsOtherThanTheDevicesAreNoise)
{
    TCtrlRig rig({}, 600);
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    ASSERT_TRUE(rig.canal->SetParams("9600-8-N-1", false));
    ASSERT_TRUE(rig.canal->Open().IsOk());
    QByteArray rx;
    EXPECT_EQ(rig.canal->WriteRead(kReadId, rx, complete(), {}).fCode, -1);
    EXPECT_GE(rig.sim->stat("noise"), 1);
    ASSERT_TRUE(rig.canal->SetParams("4800-7-E-2", true));
    EXPECT_TRUE(rig.canal->WriteRead(kReadId, rx, complete(), {}).IsOk());
}

namespace {

struct TNetRig
{
    TDevsim sim;
    int udp = 0, tcp = 0;
    explicit TNetRig(const QStringList &extra = {})
        : sim(QStringList{"controller", "--id", "4321", "--udp-port", "0", "--tcp-port", "0"} + extra)
    {
        const QString ports = sim.command("ports");
        const QRegularExpressionMatch m = QRegularExpression("udp=(\\d+) tcp=(\\d+)").match(ports);
        if (m.hasMatch()) {
            udp = m.captured(1).toInt();
            tcp = m.captured(2).toInt();
        }
    }
};

} // namespace

TEST(NetCanal, UdpAndTcpFulfilTheSameContract)
{
    TNetRig rig;
    ASSERT_TRUE(rig.sim.ok() && rig.udp > 0 && rig.tcp > 0) << rig.sim.error().toStdString();
    TUdpCanal udp("127.0.0.1", rig.udp);
    TTcpCanal tcp("127.0.0.1", rig.tcp);
    for (TCanal *canal : {static_cast<TCanal *>(&udp), static_cast<TCanal *>(&tcp)}) {
        canal->SetTimeout(3000);
        EXPECT_FALSE(canal->IsOpened());
        QByteArray rx;
        EXPECT_EQ(canal->WriteRead(kReadId, rx, complete(), {}).fCode, -3); // not opened yet
        ASSERT_TRUE(canal->Open().IsOk());
        EXPECT_TRUE(canal->SetParams("4800-7-E-2", true));
        TProto20 proto(canal);
        uint64_t id = 0;
        ASSERT_TRUE(proto.ReadID(id, {}).IsOk());
        EXPECT_EQ(id, 4321u);
        QString v;
        ASSERT_TRUE(proto.ReadParam(2, 55, v).IsOk());
        EXPECT_EQ(v, "10");
        canal->Close();
        EXPECT_FALSE(canal->IsOpened());
    }
}

TEST(NetCanal, SilentAndGarbledPeers)
{
    TNetRig silent({"--silent"});
    ASSERT_TRUE(silent.sim.ok() && silent.udp > 0) << silent.sim.error().toStdString();
    TUdpCanal udp("127.0.0.1", silent.udp);
    udp.SetTimeout(500);
    ASSERT_TRUE(udp.Open().IsOk());
    QByteArray rx;
    EXPECT_EQ(udp.WriteRead(kReadId, rx, complete(), {}).fCode, -1);
    EXPECT_EQ(silent.sim.stat("frames"), 1);

    TNetRig garbled({"--bad-crc", "5"});
    ASSERT_TRUE(garbled.sim.ok() && garbled.tcp > 0) << garbled.sim.error().toStdString();
    TTcpCanal tcp("127.0.0.1", garbled.tcp);
    tcp.SetTimeout(500);
    ASSERT_TRUE(tcp.Open().IsOk());
    EXPECT_EQ(tcp.WriteRead(kReadId, rx, complete(), {}).fCode, -2);
    EXPECT_EQ(garbled.sim.stat("frames"), 3);

    TUdpCanal nobody("127.0.0.1", 1); // nothing listens there
    nobody.SetTimeout(300);
    ASSERT_TRUE(nobody.Open().IsOk());
    EXPECT_EQ(nobody.WriteRead(kReadId, rx, complete(), {}).fCode, -1);
    TTcpCanal refused("127.0.0.1", 1);
    EXPECT_EQ(refused.Open().fCode, -3);
}

TEST(NetCanal, ActionThreadGetsItsOwnSocket)
{
    // The window opens the channel, the action queue's thread exchanges on it, the window closes it.
    TNetRig rig;
    ASSERT_TRUE(rig.sim.ok() && rig.udp > 0 && rig.tcp > 0) << rig.sim.error().toStdString();
    TUdpCanal udp("127.0.0.1", rig.udp);
    TTcpCanal tcp("127.0.0.1", rig.tcp);
    for (TCanal *canal : {static_cast<TCanal *>(&udp), static_cast<TCanal *>(&tcp)}) {
        canal->SetTimeout(3000);
        ASSERT_TRUE(canal->Open().IsOk());
        TErrCode inThread = TErrCode::Code(-99);
        QThread *worker = QThread::create([&] {
            QByteArray rx;
            inThread = canal->WriteRead(kReadId, rx, complete(), {});
        });
        worker->start();
        ASSERT_TRUE(worker->wait(20000));
        delete worker;
        EXPECT_TRUE(inThread.IsOk()) << inThread.fCode;
        QByteArray rx;
        EXPECT_TRUE(canal->WriteRead(kReadId, rx, complete(), {}).IsOk());
        canal->Close();
    }
}

// A reply that comes after the time-out is never taken for the next request's answer, on any
// channel. Within the guard time it is drained and its request asked again; later still, the next
// request drops it because it names another code. The request itself may then go unanswered, but
// no value is ever another parameter's.
TEST(Canal, LateReplyIsNeverTheNextRequestsAnswer)
{
    struct Row
    {
        const char *name;
        QStringList faults;
        bool firstAnswered; // the late request gets its own value after all
    } rows[] = {
        {"late within the guard time", {"--late", "N<@650"}, true},
        {"later than the guard, the next one late too", {"--late", "N<@1000", "--late", "N9@250"}, false},
    };
    for (const Row &row : rows)
        for (const char *kind : {"com", "udp", "tcp"}) {
            SCOPED_TRACE(std::string(row.name) + " over " + kind);
            // A devsim of its own for each channel: each fault hits one request only.
            TCtrlRig com(row.faults, 400);
            TNetRig net(row.faults);
            ASSERT_TRUE(com.ok() && net.sim.ok() && net.udp > 0 && net.tcp > 0);
            std::unique_ptr<TCanal> netCanal;
            if (kind == std::string("udp"))
                netCanal = std::make_unique<TUdpCanal>("127.0.0.1", net.udp);
            else if (kind == std::string("tcp"))
                netCanal = std::make_unique<TTcpCanal>("127.0.0.1", net.tcp);
            TCanal *canal = netCanal ? netCanal.get() : com.canal.get();
            canal->SetTimeout(400);
            ASSERT_TRUE(canal->Open().IsOk());
            TProto20 proto(canal);
            QString v60, v57;
            const TErrCode e60 = proto.ReadParam(1, 60, v60);
            const TErrCode e57 = proto.ReadParam(1, 57, v57);
            if (row.firstAnswered || e60.IsOk()) {
                EXPECT_TRUE(e60.IsOk()) << e60.fCode;
                EXPECT_EQ(v60, "12");
            } else {
                EXPECT_EQ(e60.fCode, TErrCode::errNoAnswer);
            }
            EXPECT_TRUE(e57.IsOk()) << e57.fCode;
            EXPECT_EQ(v57, "100");
            canal->Close();
        }
}
