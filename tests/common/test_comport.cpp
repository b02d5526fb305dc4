// The port against a real pseudo-terminal: the test plays the device on the master side.
#include "uComPlatform.h"
#include "uMyComPort.h"
#include "uPtyPair.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

struct OpenPort : ::testing::Test
{
    QStringList log; // outlives the port, whose close still logs
    TPtyPair pty;
    TMyComPort port;

    void SetUp() override
    {
        port.SetOnLog([this](TMyComPort *, const QString &t) { log << t; });
        ASSERT_TRUE(port.Open(pty.slavePath(), true)) << port.LastErrorStr().toStdString();
    }

    // Milliseconds one read took, with what it returned.
    long long timedRead(uint32_t size, QByteArray &got)
    {
        const auto t0 = steady_clock::now();
        port.ReadStr(got, size);
        return duration_cast<milliseconds>(steady_clock::now() - t0).count();
    }
};

} // namespace

TEST(ComPortSettings, StringsAcceptedAndRefused)
{
    struct Case
    {
        const char *text;
        bool ok;
        const char *after;
    } cases[] = {
        {"115200-8-n-1", true, "115200-8-N-1"}, {"19200-7-E-2", true, "19200-7-E-2"},
        {"4800-5-M-1", true, "4800-5-M-1"},     {"0-8-S-2", true, "0-8-S-2"},
        {"115200-9-N-1", false, nullptr},       {"115200-8-X-1", false, nullptr},
        {"115200-8-N-1.5", false, nullptr},     {"115200-8-N-3", false, nullptr},
        {"115200--N-1", false, nullptr},        {"-1-8-N-1", false, nullptr},
        {"9600-8-N", false, nullptr},           {"9600-8-N-1-1", false, nullptr},
        {"9600-8-Nonsense-1", false, nullptr},  {"9600-8-EN-1", false, nullptr},
        {"+9600-8-N-1", false, nullptr},        {"4294967296-8-N-1", false, nullptr},
    };
    for (const Case &c : cases) {
        TMyComPort port;
        ASSERT_TRUE(port.SetParams(QStringLiteral("1200-6-O-2"), false));
        EXPECT_EQ(port.SetParams(QString::fromLatin1(c.text), false), c.ok) << c.text;
        EXPECT_EQ(port.ParamsAsString().toStdString(), c.ok ? c.after : "1200-6-O-2") << c.text;
    }
}

TEST(ComPortSettings, DefaultsAndTimeoutTexts)
{
    TMyComPort port;
    EXPECT_EQ(port.ParamsAsString(), QStringLiteral("9600-8-N-1"));
    EXPECT_EQ(port.TimeoutsAsString(), QStringLiteral("RI:0 RM:0 RC:1000 WM:1 WC:1000"));
    EXPECT_EQ(port.Settings().FlagDtrControl(), 0);
    EXPECT_EQ(port.Settings().FlagRtsControl(), 0);
    port.SetTimeoutsSpec_ReadImmediatelyNoWait(1, 100);
    EXPECT_TRUE(port.TimeoutsAsString().startsWith(QStringLiteral("RI:-1 RM:0 RC:0")));
    port.SetTimeoutsSpec_ReadImmediatelyWaitForFirst(1, 100, 50);
    EXPECT_EQ(port.TimeoutsAsString(), QStringLiteral("RI:-1 RM:-1 RC:50 WM:1 WC:100"));
}

TEST(ComPortSettings, FlagBitsLeaveTheirNeighbours)
{
    TMyDCB dcb;
    const uint32_t before = dcb.Record().Flags;
    dcb.SetFlagRtsControl(3);
    EXPECT_EQ(dcb.Record().Flags, before | (3u << 12));
    dcb.SetFlagDtrControl(2);
    dcb.SetFlagRtsControl(1);
    EXPECT_EQ(dcb.FlagDtrControl(), 2);
    EXPECT_EQ(dcb.FlagRtsControl(), 1);
    EXPECT_TRUE(dcb.FlagBinary());
    const QString text = dcb.Print();
    EXPECT_TRUE(text.startsWith(QStringLiteral("DCB: \r\n BaudRate: 9600\r\n ByteSize: 8\r\n Parity: N\r\n StopBits: 1\r\n Flags: 0x00001021\r\n  fBinary: True\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("  fDtrControl: DTR_HANDSHAKE\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("  fRtsControl: RTS_ENABLE\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(" XonLim: 0 (0x00)\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(" EvtChar: 0x00")));
}

TEST(ComPortSettings, CharLenAndPrintConfig)
{
    TMyComPort port;
    EXPECT_NEAR(port.CharLen(), 10.0 * 1000 / 9600, 1e-9);
    port.SetParams(4800, 7, 2, 2, false);
    EXPECT_NEAR(port.CharLen(), 11.0 * 1000 / 4800, 1e-9);
    port.SetParams(0, 8, 0, 0, false);
    EXPECT_EQ(port.CharLen(), 0.0);
    port.SetParams(9600, 8, 0, 0, false);
    const auto t0 = steady_clock::now();
    port.WaitChars(3); // 3.125 ms rounds up to 4
    EXPECT_GE(duration_cast<microseconds>(steady_clock::now() - t0).count(), 4000);
    EXPECT_TRUE(port.PrintConfig().endsWith(
        QStringLiteral("\r\n\r\nTimeouts: \r\n WTM: 1\r\n WTC: 1000\r\n RTI: 0\r\n RTM: 0\r\n RTC: 1000")));
}

// System error numbers reach callers as the codes their texts are keyed on, and no other number
// passes for one of them (EIO is numerically 5, the code of a busy port).
TEST(ComPortErrors, SystemNumbersBecomeTheCodesTheTextsMean)
{
    struct Case
    {
        int err;
        int32_t code;
    } cases[] = {
        {0, 0},
        {EBUSY, 5},
        {EACCES, 5},
        {EPERM, 5},
        {ENOENT, 2},
        {ENODEV, 2},
        {ENXIO, 2},
        {EIO, zplat::kErrnoCodeBit | EIO},
        {ENOTTY, zplat::kErrnoCodeBit | ENOTTY},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(zplat::ErrorCodeFromErrno(c.err), c.code) << c.err;
        if (c.code & zplat::kErrnoCodeBit) {
            EXPECT_EQ(TMyComPort::ErrorStr(c.code), qt_error_string(c.err));
        }
    }
}

TEST(ComPortErrors, PortHeldByAnotherProgramIsBusy)
{
    TPtyPair pty;
    ASSERT_FALSE(pty.slavePath().isEmpty());
    QProcess holder;
    // flock holds the line for as long as cat runs, that is until its input ends.
    holder.start(QStringLiteral("flock"), {pty.slavePath(), QStringLiteral("cat")});
    ASSERT_TRUE(holder.waitForStarted());
    TMyComPort port;
    bool busy = false;
    // flock takes the lock a moment after it started.
    for (int i = 0; i < 100 && !busy; ++i) {
        busy = !port.Open(pty.slavePath(), true) && port.LastErrorCode() == 5;
        if (port.Opened())
            (void)port.Close();
        if (!busy)
            std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(busy) << port.LastErrorCode();
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished());
    EXPECT_TRUE(port.Open(pty.slavePath(), true)) << port.LastErrorCode();
}

TEST(ComPortOpen, NamesAndMissingPorts)
{
    TMyComPort port;
    EXPECT_FALSE(port.Open(false));
    EXPECT_EQ(port.LastErrorCode(), 2);
    EXPECT_EQ(port.LastErrorStr(), QStringLiteral("COM-порт не найден"));

    EXPECT_FALSE(port.Open(QStringLiteral("\\\\.\\COM12"), true));
    EXPECT_EQ(port.Port(), QStringLiteral("COM12"));
    EXPECT_EQ(port.LastErrorStr(), QStringLiteral("COM-порт не найден"));
    EXPECT_FALSE(port.Open(QStringLiteral("ttyZRLnothere"), true));
    EXPECT_EQ(port.Port(), QStringLiteral("ttyZRLnothere"));
    EXPECT_EQ(port.LastErrorCode(), 2);

    // A plain file is no serial line: the apply fails and the port stays closed.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(port.Open(f.fileName(), true));
    EXPECT_FALSE(port.Opened());
    EXPECT_EQ(port.LastErrorCode(), 2);
    EXPECT_EQ(port.LastErrorStr(), QStringLiteral("COM-порт не найден"));

    // Operations on a closed port fail with their own code and text.
    EXPECT_EQ(port.WriteStr(QByteArray("x")), 0u);
    EXPECT_EQ(port.LastErrorStr(), QStringLiteral("COM-порт закрыт"));
    EXPECT_TRUE(port.Close());
}

TEST(ComPortOpen, BusyLineAndReopen)
{
    TPtyPair pty;
    TMyComPort a, b;
    ASSERT_TRUE(a.Open(pty.slavePath(), true));
    EXPECT_FALSE(b.Open(pty.slavePath(), true));
    EXPECT_FALSE(b.LastErrorStr().isEmpty());
    ASSERT_TRUE(a.Close());
    EXPECT_TRUE(a.Open(true)) << "reopens the last port by its name";
}

TEST_F(OpenPort, EveryLoaderRateIsReallySet)
{
    for (uint32_t rate : {4800u, 9600u, 19200u, 38400u, 57600u, 115200u, 256000u, 512000u, 1024000u, 1536000u}) {
        port.Settings().SetBaudRate(rate);
        ASSERT_TRUE(port.ApplyParams()) << rate << " " << port.LastErrorStr().toStdString();
        termios2 t{}; // what the line holds now, seen from the far end
        ASSERT_EQ(ioctl(pty.master(), TCGETS2, &t), 0);
        EXPECT_EQ(t.c_ospeed, rate);
    }
    port.SetParams(9600, 8, 3, 2, true); // mark parity, two stop bits
    termios2 t{};
    ASSERT_EQ(ioctl(pty.master(), TCGETS2, &t), 0);
    EXPECT_TRUE(t.c_cflag & CMSPAR);
    EXPECT_TRUE(t.c_cflag & PARODD);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    ASSERT_TRUE(port.ReadConfig());
    EXPECT_EQ(port.ParamsAsString(), QStringLiteral("9600-8-M-2")) << "the applied record, not the pty's read-back";
    port.SetParams(9600, 8, 0, 1, false); // one and a half stop bits need five data bits
    EXPECT_FALSE(port.ApplyParams());
    port.SetParams(9600, 5, 0, 1, false);
    EXPECT_TRUE(port.ApplyParams());
}

TEST_F(OpenPort, StateReportOnlyOnChange)
{
    // Open applied the defaults: one line with both parts.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0], QStringLiteral("9600-8-N-1  (RI:0 RM:0 RC:1000 WM:1 WC:1000)"));
    EXPECT_EQ(log[1], QStringLiteral("Open ") + pty.slavePath());
    log.clear();
    ASSERT_TRUE(port.ApplyParams());
    ASSERT_TRUE(port.ApplyTimeouts());
    EXPECT_TRUE(log.isEmpty());
    port.Timeouts()->ReadTotalTimeoutConstant = 50;
    ASSERT_TRUE(port.ApplyTimeouts());
    ASSERT_TRUE(port.SetParams(QStringLiteral("19200-8-E-1"), true));
    EXPECT_EQ(log, (QStringList{QStringLiteral("RI:0 RM:0 RC:50 WM:1 WC:1000"), QStringLiteral("19200-8-E-1")}));
    log.clear();
    ASSERT_TRUE(port.Close());
    ASSERT_TRUE(port.Open(true));
    EXPECT_EQ(log, (QStringList{QStringLiteral("Close ") + pty.slavePath(), QStringLiteral("Open ") + pty.slavePath()}))
        << "values survive a close, so a reopen reports nothing new";
}

TEST_F(OpenPort, ReadRuleTotalIntervalImmediateAndFirst)
{
    QByteArray got;
    // Total: RM x N + RC with nothing arriving.
    port.SetTimeouts(1, 1000, 0, 10, 100);
    ASSERT_TRUE(port.ApplyTimeouts());
    long long ms = timedRead(5, got);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_GE(ms, 145);
    EXPECT_LT(ms, 400);

    // N bytes there: returns at once.
    pty.send("abcde");
    ms = timedRead(5, got);
    EXPECT_EQ(got, QByteArray("abcde"));
    EXPECT_LT(ms, 100);

    // Interval: a gap longer than RI after the first byte ends the read with what came.
    port.SetTimeouts(1, 1000, 30, 0, 2000);
    ASSERT_TRUE(port.ApplyTimeouts());
    std::thread late([this] {
        pty.send("ab");
        std::this_thread::sleep_for(300ms);
        pty.send("c");
    });
    ms = timedRead(10, got);
    late.join();
    EXPECT_EQ(got, QByteArray("ab"));
    EXPECT_LT(ms, 250);
    port.ClearRxBuffer();

    // RI 0 has no interval limit: the total alone decides.
    port.SetTimeouts(1, 1000, 0, 0, 500);
    ASSERT_TRUE(port.ApplyTimeouts());
    std::thread slow([this] {
        pty.send("a");
        std::this_thread::sleep_for(150ms);
        pty.send("b");
    });
    ms = timedRead(3, got);
    slow.join();
    EXPECT_EQ(got, QByteArray("ab"));
    EXPECT_GE(ms, 450);

    // Immediate: returns at once with what is there.
    port.SetTimeoutsSpec_ReadImmediatelyNoWait(1, 1000);
    ASSERT_TRUE(port.ApplyTimeouts());
    ms = timedRead(4, got);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_LT(ms, 30);
    pty.send("xy");
    std::this_thread::sleep_for(20ms);
    timedRead(4, got);
    EXPECT_EQ(got, QByteArray("xy"));

    // Wait for the first byte: empty after RC, or as soon as one byte is there.
    port.SetTimeoutsSpec_ReadImmediatelyWaitForFirst(1, 1000, 120);
    ASSERT_TRUE(port.ApplyTimeouts());
    ms = timedRead(4, got);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_GE(ms, 115);
    std::thread one([this] {
        std::this_thread::sleep_for(30ms);
        pty.send("z");
    });
    ms = timedRead(4, got);
    one.join();
    EXPECT_EQ(got, QByteArray("z"));
    EXPECT_LT(ms, 110);
}

TEST_F(OpenPort, EchoSuppression)
{
    port.SetEcho(true);
    port.SetTimeoutsSpec_ReadImmediatelyWaitForFirst(1, 1000, 100);
    ASSERT_TRUE(port.ApplyTimeouts());
    ASSERT_EQ(port.WriteStr(QByteArray("12345")), 5u);
    EXPECT_EQ(pty.receive(5, 500ms), QByteArray("12345"));
    pty.send("123"); // all three are our echo
    std::this_thread::sleep_for(20ms);
    QByteArray got;
    EXPECT_EQ(port.ReadStr(got, 3), 0u);
    EXPECT_EQ(port.EchoCount(), 2);
    pty.send("45OK");
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(port.ReadStr(got, 2), 2u);
    EXPECT_EQ(got, QByteArray("OK"));
    EXPECT_EQ(port.EchoCount(), 0);
    port.WriteStr(QByteArray("abc"));
    EXPECT_EQ(port.EchoCount(), 3);
    port.ClearBuffers();
    EXPECT_EQ(port.EchoCount(), 0);
}

// Replies of unknown length: the first byte under the port's time-outs, the rest until the line falls
// silent. The device's pieces go out on a schedule of their own; a case whose gaps a busy machine
// stretched past the silence proves nothing and runs again.
TEST_F(OpenPort, ReplyReadUntilSilence)
{
    const int silence = int(TMyComPort::ReplySilenceMs);
    struct Piece
    {
        int pauseMs;
        QByteArray bytes;
    };
    struct Case
    {
        const char *what;
        std::vector<Piece> device;
        QByteArray reply;
        bool gapsMustStayUnder; // every gap below the silence, or the run is inconclusive
    } cases[] = {
        {"gaps just under the silence",
         {{0, "\x9B"}, {silence - 12, QByteArray(1, '\0')}, {silence - 12, "AB"}, {silence - 12, "CD"}},
         QByteArray::fromHex("9B00") + "ABCD",
         true},
        {"noise after a pause longer than the silence", {{0, "REPLY"}, {silence + 150, "~~~"}}, "REPLY", false},
        {"a first byte late within the read time-out", {{250, "LA"}, {1, "TE"}}, "LATE", false},
        {"a silent device", {}, "", false},
    };
    port.SetTimeouts(1, 1000, 0, 0, 500);
    ASSERT_TRUE(port.ApplyTimeouts());
    const QString timeouts = port.TimeoutsAsString();
    for (const Case &c : cases) {
        bool conclusive = false;
        for (int run = 0; run < 5 && !conclusive; ++run) {
            port.ClearBuffers();
            milliseconds longestGap{0};
            std::thread device([&] {
                auto due = steady_clock::now();
                auto last = due;
                for (const Piece &p : c.device) {
                    due += milliseconds(p.pauseMs);
                    std::this_thread::sleep_until(due);
                    const auto now = steady_clock::now();
                    if (&p != &c.device.front())
                        longestGap = std::max(longestGap, duration_cast<milliseconds>(now - last));
                    pty.send(p.bytes);
                    last = now;
                }
            });
            QByteArray got;
            const uint32_t n = port.ReadUntilSilence(got);
            device.join();
            conclusive = !c.gapsMustStayUnder || longestGap < milliseconds(silence);
            if (!conclusive)
                continue;
            EXPECT_EQ(got, c.reply) << c.what;
            EXPECT_EQ(n, uint32_t(c.reply.size())) << c.what;
            EXPECT_EQ(port.TimeoutsAsString(), timeouts) << c.what << ": the caller's time-outs stay";

            // The next exchange starts clean: what the device left on the line is cleared with the
            // buffers, and the next reply reads by the same rule.
            port.ClearBuffers();
            pty.send("NEXT");
            got.clear();
            port.ReadUntilSilence(got);
            EXPECT_EQ(got, QByteArray("NEXT")) << c.what;
        }
        EXPECT_TRUE(conclusive) << c.what << ": the machine never kept the gaps under the silence";
    }
}

TEST_F(OpenPort, LateBytesAreDrainedAndTheNextReplyIsRead)
{
    port.SetTimeouts(0, 100, 0, 0, 300);
    ASSERT_TRUE(port.ApplyTimeouts());
    std::thread late([this] {
        pty.send("LATE1");
        std::this_thread::sleep_for(30ms); // a gap shorter than the guard: still the same late reply
        pty.send("LATE2");
    });
    EXPECT_EQ(port.DrainLateBytes(80), 10u);
    late.join();
    EXPECT_EQ(port.TimeoutsAsString(), QStringLiteral("RI:0 RM:0 RC:300 WM:0 WC:100")) << "time-outs restored";
    pty.send("NEXT");
    QByteArray got;
    port.ReadStr(got, 4);
    EXPECT_EQ(got, QByteArray("NEXT"));
    EXPECT_EQ(port.DrainLateBytes(20), 0u) << "a silent line drains nothing";

    // A line that never falls silent ends the drain at its bound.
    std::atomic<bool> stop{false};
    std::thread noise([&] {
        while (!stop) {
            pty.send("x");
            std::this_thread::sleep_for(5ms);
        }
    });
    const auto t0 = steady_clock::now();
    EXPECT_GT(port.DrainLateBytes(50, 300), 0u);
    EXPECT_LT(steady_clock::now() - t0, 1500ms);
    stop = true;
    noise.join();
}

TEST_F(OpenPort, VanishingLineFailsAndPortStaysUsable)
{
    port.SetTimeouts(1, 1000, 0, 0, 300);
    ASSERT_TRUE(port.ApplyTimeouts());
    pty.hangUp();
    QByteArray got;
    const auto t0 = steady_clock::now();
    EXPECT_EQ(port.ReadStr(got, 4), 0u);
    EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - t0).count(), 1000);
    EXPECT_NE(port.LastErrorCode(), 0);
    EXPECT_NE(port.LastErrorCode(), zplat::ERROR_ACCESS_DENIED) << "a vanished line is not a busy one";
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.Opened());
}

TEST_F(OpenPort, ModemLinesAreReportedOnALineWithout)
{
    // A pseudo-terminal has no modem lines: the calls fail with a code instead of pretending.
    EXPECT_FALSE(port.SetRTS());
    EXPECT_NE(port.LastErrorCode(), 0);
    EXPECT_FALSE(port.SwitchToRead());
}

TEST(ComPortList, SortsByTheDigitsOfTheName)
{
    TPortArray ports;
    for (const char *n : {"COM3", "COM10", "rfcomm", "COM2"})
        ports.push_back(TPortInfo{QString::fromLatin1(n), PortSortKey(QString::fromLatin1(n))});
    SortPorts(ports);
    QStringList names;
    for (const auto &p : ports)
        names << p.name;
    EXPECT_EQ(names, (QStringList{"COM2", "COM3", "COM10", "rfcomm"}));
    EXPECT_EQ(PortSortKey(QStringLiteral("ttyUSB1")), 1);
    EXPECT_EQ(PortSortKey(QStringLiteral("rfcomm")), 1000);
}

TEST(ComPortList, ExtraPortsFromTheSettingJoinTheList)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    {
        QSettings s(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
        s.setValue(QStringLiteral("ExtraPorts"), QStringList{QStringLiteral("/tmp/devsim-link7")});
    }
    QStringList list;
    ASSERT_TRUE(GetComPortList(list));
    EXPECT_TRUE(list.contains(QStringLiteral("/tmp/devsim-link7")));
}
