// Pass-through of the interface converter: the keep-alive rule as a table, then the real switch and
// keep-alive against devsim's converter over a pseudo-terminal.
#include "uDevsim.h"
#include "uPagesRig.h"
#include "uMyComPort.h"
#include "uOverMode.h"
#include "uProtocol.h"
#include "uPtyPair.h"
#include "uThRead.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

struct TBox : IOverModeBox
{
    bool checked = false;
    bool shown = true;
    QString caption = QStringLiteral("Через \"Зирел-738\"");
    bool Checked() const override { return checked; }
    bool Shown() const override { return shown; }
    QString Caption() const override { return caption; }
    void SetCheckedSilently(bool V) override { checked = V; }
};

// A port and the loader connection on a devsim converter with a device behind it.
struct Converter
{
    TDevsim sim;
    TMyComPort port;
    TProg prog;
    TBox box;
    TOverMode over{port, box};
    QStringList infos, warnings;

    explicit Converter(const QStringList &args = {})
        : sim(QStringList{QStringLiteral("converter"), QStringLiteral("--id"), QStringLiteral("4242")} + args)
    {
        EXPECT_TRUE(sim.ok()) << sim.error().toStdString();
        port.SetTimeouts(1, 1000, 0, 0, 300);
        EXPECT_TRUE(port.Open(sim.path(), true)) << port.LastErrorStr().toStdString();
        EXPECT_TRUE(port.SetParams(QStringLiteral("9600-8-N-1"), true));
        port.SetOnDataSent([this](TMyComPort *) { over.OnDataSent(); });
        prog.SetComPort(&port);
        prog.SetSpeedIsSet(true);
        over.SetOnInfo([this](const QString &t) { infos << t; });
        over.SetOnWarning([this](const QString &t) { warnings << t; });
        over.PortOpened();
    }
    bool answers()
    {
        uint32_t id = 0;
        return prog.GetID(id, true).isEmpty() && id == 4242;
    }
};

} // namespace

TEST(OverMode, KeepAliveStepTable)
{
    struct
    {
        const char *name;
        bool checked, open;
        uint32_t last, now;
        bool busy;
        TKeepAliveAct act;
        bool touch;
    } cases[] = {
        {"unticked", false, true, 100, 9000, false, TKeepAliveAct::None, false},
        {"port closed", true, false, 100, 9000, false, TKeepAliveAct::None, false},
        {"quiet 2 s", true, true, 1000, 3000, false, TKeepAliveAct::None, false},
        {"quiet exactly 3 s", true, true, 1000, 4000, false, TKeepAliveAct::None, false},
        {"quiet 3.5 s", true, true, 1000, 4500, false, TKeepAliveAct::Send, true},
        {"quiet 3.5 s, worker busy", true, true, 1000, 4500, true, TKeepAliveAct::None, true},
        {"busy, recent byte", true, true, 1000, 1500, true, TKeepAliveAct::None, true},
        {"silent 8 s", true, true, 1000, 9000, false, TKeepAliveAct::Stop, false},
        {"silent 8 s while busy", true, true, 1000, 9000, true, TKeepAliveAct::Stop, false},
        {"nothing sent yet", true, true, 0, 20000, false, TKeepAliveAct::Send, true},
        {"tick counter wrapped", true, true, 0xFFFFF000u, 500, false, TKeepAliveAct::Send, true},
        {"wrapped, 8 s", true, true, 0xFFFFF000u, 0x1000u + 8000u, false, TKeepAliveAct::Stop, false},
    };
    for (const auto &c : cases) {
        const TKeepAliveStep s = KeepAliveStep(c.checked, c.open, c.last, c.now, c.busy);
        EXPECT_EQ(s.Act, c.act) << c.name;
        EXPECT_EQ(s.Touch, c.touch) << c.name;
    }
}

TEST(OverMode, LeavingMessageByCaption)
{
    struct
    {
        const char *caption;
        const char *text;
    } cases[] = {
        {"Через \"Зирел-738\"", "Устройство \"Зирел-738\" выйдет из режима преобразования через 8 секунд"},
        {"Через \"Зирел-637-30\"", "Для возврата 637-30 в рабочий режим выключите устройство и снова включите"},
        {"Через \"Зирел-738\" / \"637-30\"",
         "[Зирел-738]\r\nУстройство выйдет из режима преобразования через 8 секунд.\r\n\r\n[Зирел-637-30]\r\n"
         "Для возврата в рабочий режим выключите устройство и снова включите"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OverModeLeavingText(QString::fromUtf8(c.caption)), QString::fromUtf8(c.text)) << c.caption;
    EXPECT_EQ(OverModeCommand(false).toHex(' ').toUpper(), QByteArray("D0 09 00 A2 9C 04 3D EA D3"));
    EXPECT_EQ(OverModeCommand(true).toHex(' ').toUpper(), QByteArray("D0 09 00 A2 9C 07 7D EB D3"));
}

TEST(OverMode, DeviceAnswersOnlyAfterTheSwitchAndStaysReachable)
{
    Converter c;
    EXPECT_FALSE(c.answers()) << "the converter speaks its own protocol until switched";
    c.over.TickSilently();
    ASSERT_TRUE(c.over.LeavePortPage());
    EXPECT_TRUE(c.over.Active());
    EXPECT_EQ(c.port.ParamsAsString(), QStringLiteral("9600-8-N-1")) << "the line's settings are back";
    EXPECT_EQ(c.sim.stat("switchnormal"), 1);
    EXPECT_TRUE(c.answers());
    // Ten seconds of quiet: the keep-alive holds the converter about every 3 s.
    QTest::qWait(10500);
    const auto st = c.sim.stats();
    EXPECT_GE(st.value("keepalive"), 2);
    EXPECT_LE(st.value("keepalive"), 4);
    EXPECT_LT(st.value("maxgap"), 4500);
    EXPECT_EQ(st.value("leaves"), 0);
    EXPECT_TRUE(c.answers());
    EXPECT_TRUE(c.infos.isEmpty());
}

TEST(OverMode, ExtendedCommandForTheClassesThatNeedIt)
{
    Converter c;
    c.over.SetExtendedSource([] { return true; });
    c.over.TickSilently();
    c.over.Click(true);
    EXPECT_EQ(c.sim.stat("switchextended"), 1);
    EXPECT_EQ(c.sim.stat("switchnormal"), 0);
    EXPECT_TRUE(c.answers());
}

TEST(OverMode, ConverterLeavesAfterEightSilentSeconds)
{
    Converter c;
    c.over.TickSilently();
    ASSERT_TRUE(c.over.SwitchOn());
    ASSERT_TRUE(c.answers());
    c.over.PageEntered(false); // off the programming pages: no keep-alive, the box stays ticked
    EXPECT_FALSE(c.over.Active());
    EXPECT_TRUE(c.over.Checked());
    EXPECT_TRUE(WaitFor([&] { return c.sim.command("state") == "STATE own"; }, 12000));
    EXPECT_FALSE(c.answers());
    EXPECT_TRUE(c.over.Pending()) << "the next \"Далее\" switches again";
    ASSERT_TRUE(c.over.LeavePortPage());
    EXPECT_TRUE(c.answers());
    EXPECT_EQ(c.sim.stat("switches"), 2);
}

TEST(OverMode, ReopenedPortWithTheBoxTickedSwitchesAgain)
{
    // A converter that gives up quickly, so the second switch is heard by the converter itself.
    Converter c({QStringLiteral("--idle-ms"), QStringLiteral("1500")});
    c.over.TickSilently();
    ASSERT_TRUE(c.over.SwitchOn());
    c.over.PageEntered(false);
    c.over.PortClosing(false);
    c.port.Close();
    ASSERT_TRUE(WaitFor([&] { return c.sim.command("state") == "STATE own"; }, 5000));
    ASSERT_TRUE(c.port.Open(c.sim.path(), true));
    c.over.PortOpened();
    EXPECT_TRUE(c.over.Active());
    EXPECT_EQ(c.sim.stat("switches"), 2);

    // Unticked before closing: reopening leaves it off and sends nothing.
    c.box.checked = false; // the user's click
    c.over.Click(false);
    EXPECT_EQ(c.infos.size(), 1) << "leaving an active pass-through tells the user";
    c.over.PortClosing(false);
    c.port.Close();
    ASSERT_TRUE(c.port.Open(c.sim.path(), true));
    c.over.PortOpened();
    EXPECT_FALSE(c.over.Checked());
    EXPECT_EQ(c.sim.stat("switches"), 2);
    EXPECT_EQ(c.infos.size(), 1);
}

TEST(OverMode, NoKeepAliveWhileAWriteRuns)
{
    Converter c({QStringLiteral("--reply-delay"), QStringLiteral("120")});
    c.over.TickSilently();
    ASSERT_TRUE(c.over.SwitchOn());
    const qint64 before = c.sim.stat("keepalive");
    TJournalRec job;
    job.DevID = 4242;
    job.FileData = QByteArray(40 * 512, 'p');
    SetPass0(job.fPass, 0);
    QString result = QStringLiteral("pending");
    QPointer<TBaseTh> th = new TWriteTh(c.prog, job, int32_t(job.FileData.size()),
                                        [&](TBaseTh *t) { result = t->Result(); });
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(WaitFor([&] { return th.isNull(); }, 60000));
    EXPECT_EQ(result, QString()) << result.toStdString();
    EXPECT_GT(took.elapsed(), 4000) << "the write must outlast a keep-alive period";
    EXPECT_EQ(c.sim.stat("keepalive"), before) << "the worker's traffic is the keep-alive";
    EXPECT_EQ(c.sim.stat("leaves"), 0);
    EXPECT_TRUE(c.over.Active());
}

TEST(OverMode, ProgrammersEightSecondRuleUnticksAndTells)
{
    TPtyPair pty;
    TMyComPort port;
    ASSERT_TRUE(port.Open(pty.slavePath(), true));
    TBox box;
    TOverMode over(port, box);
    uint32_t now = 50000;
    over.SetClock([&] { return now; });
    over.SetBusySource([] { return false; });
    QStringList infos;
    over.SetOnInfo([&](const QString &t) { infos << t; });
    over.TickSilently();
    ASSERT_TRUE(over.SwitchOn());
    EXPECT_EQ(pty.receive(9, 2s).size(), 9);
    over.OnDataSent();
    now += 3500;
    over.OnTimer();
    EXPECT_EQ(pty.receive(1, 2s), QByteArray(1, '\0'));
    // The timer was held up: 8 s and more since the last byte.
    now += 8000;
    over.OnTimer();
    EXPECT_FALSE(over.Checked());
    EXPECT_FALSE(over.Active());
    EXPECT_EQ(over.LastPing(), 0u);
    EXPECT_EQ(infos, QStringList{OverModeLeavingText(over.Caption())});
    // Unticking while the timer is stopped says nothing.
    box.checked = false;
    over.Click(false);
    EXPECT_EQ(infos.size(), 1);
}
