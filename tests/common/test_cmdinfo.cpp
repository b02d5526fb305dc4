// The backup utility's command line: what a line means, which lines are refused, and that what the
// programmer writes reads back the same.
#include "uCmdInfo.h"

#include <gtest/gtest.h>

namespace {

const QString kBase =
    QStringLiteral("ZirelBackupUtility.exe op=R dev=624K proto=2.0 port=com:COM3 file=\"C:\\a b\\x.dev\"");

TCmdInfo base()
{
    TCmdInfo i;
    i.op = zcmd::opRead;
    i.dev = zcmd::dv624K;
    i.proto = zcmd::pr20;
    i.port = QStringLiteral("com:COM3");
    i.fileName = QStringLiteral("C:\\a b\\x.dev");
    return i;
}

struct TLineCase
{
    const char *what;
    QString line;
    bool valid;
    std::function<void(TCmdInfo &)> expect; // applied to base() for a valid line
};

} // namespace

TEST(CmdInfo, LinesAndWhatTheyMean)
{
    const TLineCase cases[] = {
        {"the canonical line", kBase, true, [](TCmdInfo &) {}},
        {"keys in any order, blanks and tabs between",
         QStringLiteral("p \t file=\"C:\\a b\\x.dev\"  port=com:COM3 proto=2.0\tdev=624K op=R"), true,
         [](TCmdInfo &) {}},
        {"every optional key",
         kBase +
             QStringLiteral(" wnd=18446744073709551615 id=9876543210 apass=111 upass=-5 timeout=900 log=\"D:\\log s\""),
         true,
         [](TCmdInfo &i) {
             i.wnd = 18446744073709551615ull;
             i.id = 9876543210;
             i.apass = 111;
             i.upass = -5;
             i.timeout = 900;
             i.logdir = QStringLiteral("D:\\log s");
         }},
        {"empty quote pairs between tokens and inside one",
         QStringLiteral("p \"\" op=R \"\"dev=624K proto=2.0 port=com:COM3 file=\"C:\\a b\\x.dev\""), true,
         [](TCmdInfo &) {}},
        {"quotes around a whole pair",
         QStringLiteral("p op=R dev=624K proto=2.0 port=com:COM3 \"file=C:\\a b\\x.dev\""), true, [](TCmdInfo &) {}},
        {"a token without = and one beginning with = are ignored", kBase + QStringLiteral(" verbose =x"), true,
         [](TCmdInfo &) {}},
        {"an unknown key is ignored", kBase + QStringLiteral(" speed=fast"), true, [](TCmdInfo &) {}},
        {"the last of a repeated key holds", kBase + QStringLiteral(" op=W"), true,
         [](TCmdInfo &i) { i.op = zcmd::opWrite; }},
        {"every device word", QStringLiteral("p op=W dev=ИУ proto=Zirel port=bth:COM5 file=x"), true,
         [](TCmdInfo &i) {
             i.op = zcmd::opWrite;
             i.dev = zcmd::dvIU;
             i.proto = zcmd::prZirel;
             i.port = QStringLiteral("bth:COM5");
             i.fileName = QStringLiteral("x");
         }},
        {"2-H with a Latin H", QStringLiteral("p op=R dev=624K1E proto=2-H port=COM3 file=x"), true,
         [](TCmdInfo &i) {
             i.dev = zcmd::dv624K1E;
             i.proto = zcmd::pr2N;
             i.port = QStringLiteral("COM3");
             i.fileName = QStringLiteral("x");
         }},
        {"a port value that is not of the vocabulary is a COM name",
         QStringLiteral("p op=R dev=624K proto=2.0 port=/dev/ttyUSB0 file=x"), true,
         [](TCmdInfo &i) {
             i.port = QStringLiteral("/dev/ttyUSB0");
             i.fileName = QStringLiteral("x");
         }},
        // Refused: one bad value spoils the whole line.
        {"2-Н with a Cyrillic Н", QStringLiteral("p op=R dev=624K1E proto=2-Н port=COM3 file=x"), false, {}},
        {"words are case-sensitive", QStringLiteral("p op=r dev=624K proto=2.0 port=COM3 file=x"), false, {}},
        {"a device word of another alphabet", QStringLiteral("p op=R dev=624К proto=2.0 port=COM3 file=x"), false, {}},
        {"a number that does not parse", kBase + QStringLiteral(" id=12a"), false, {}},
        {"hex is no decimal", kBase + QStringLiteral(" wnd=0x10"), false, {}},
        {"a number too large for its field", kBase + QStringLiteral(" apass=2147483648"), false, {}},
        {"an ID beyond 64 bits", kBase + QStringLiteral(" id=99999999999999999999999"), false, {}},
        {"a negative handle", kBase + QStringLiteral(" wnd=-1"), false, {}},
        {"a sign alone", kBase + QStringLiteral(" timeout=-"), false, {}},
        {"an empty number", kBase + QStringLiteral(" timeout="), false, {}},
        {"file missing", QStringLiteral("p op=R dev=624K proto=2.0 port=COM3"), false, {}},
        {"file empty", QStringLiteral("p op=R dev=624K proto=2.0 port=COM3 file=\"\""), false, {}},
        {"op missing", QStringLiteral("p dev=624K proto=2.0 port=COM3 file=x"), false, {}},
        {"dev missing", QStringLiteral("p op=R proto=2.0 port=COM3 file=x"), false, {}},
        {"proto missing", QStringLiteral("p op=R dev=624K port=COM3 file=x"), false, {}},
        {"port missing", QStringLiteral("p op=R dev=624K proto=2.0 file=x"), false, {}},
        {"the pairs are only the program name's",
         QStringLiteral("op=R dev=624K proto=2.0 port=COM3 file=x"),
         false,
         {}},
        {"garbage", QStringLiteral("p \x01\x02 ==== \"\"\" op"), false, {}},
        {"nothing", QString(), false, {}},
    };
    for (const TLineCase &c : cases) {
        TCmdInfo got;
        const bool valid = TCmdInfo::FromCmdLine(c.line, got);
        EXPECT_EQ(valid, c.valid) << c.what;
        if (valid && c.valid) {
            TCmdInfo want = base();
            c.expect(want);
            EXPECT_TRUE(got == want) << c.what << ": " << got.ToCmdLine().toStdString();
        }
    }
}

// A refused line still tells the caller's handle that came before the bad value.
TEST(CmdInfo, RefusedLineKeepsTheHandleReadBeforeIt)
{
    TCmdInfo got;
    EXPECT_FALSE(TCmdInfo::FromCmdLine(QStringLiteral("p wnd=77 op=R dev=839x"), got));
    EXPECT_EQ(got.wnd, 77u);
}

TEST(CmdInfo, WrittenLineReadsBackTheSame)
{
    TCmdInfo full = base();
    full.op = zcmd::opWrite;
    full.dev = zcmd::dv612STM;
    full.proto = zcmd::pr2N;
    full.port = QStringLiteral("bth:/tmp/dev sim/link");
    full.wnd = 4242;
    full.id = 123456789012;
    full.apass = 740219;
    full.upass = 5803;
    full.timeout = 1200;
    full.logdir = QStringLiteral("/var/log dir");
    const TCmdInfo cases[] = {base(), full};
    for (const TCmdInfo &info : cases) {
        const QString line = info.ToCmdLine();
        TCmdInfo back;
        ASSERT_TRUE(
            TCmdInfo::FromCmdLine(QStringLiteral("\"C:\\Program Files\\Z\\ZirelBackupUtility.exe\" ") + line, back))
            << line.toStdString();
        EXPECT_TRUE(back == info) << line.toStdString();
        // The same after a POSIX start: split into arguments, joined back by the child.
        TCmdInfo viaArgs;
        ASSERT_TRUE(TCmdInfo::FromCmdLine(
            ArgsToCmdLine(QStringLiteral("/opt/z/ZirelBackupUtility"), CmdLineToArgs(line)), viaArgs));
        EXPECT_TRUE(viaArgs == info) << line.toStdString();
    }
    // The writer's own form: the five pairs first, then only what is set.
    EXPECT_EQ(base().ToCmdLine(), QStringLiteral("op=R dev=624K proto=2.0 port=com:COM3 file=\"C:\\a b\\x.dev\""));
    EXPECT_EQ(full.ToCmdLine(),
              QStringLiteral("op=W dev=612MK1STM proto=2-H port=\"bth:/tmp/dev sim/link\" file=\"C:\\a b\\x.dev\" "
                             "wnd=4242 id=123456789012 apass=740219 upass=5803 timeout=1200 log=\"/var/log dir\""));
}

// Arguments a shell already unquoted come back as one token each.
TEST(CmdInfo, ArgumentsFromAShell)
{
    TCmdInfo got;
    ASSERT_TRUE(TCmdInfo::FromCmdLine(
        ArgsToCmdLine(QStringLiteral("u"),
                      {QStringLiteral("op=W"), QStringLiteral("dev=624K"), QStringLiteral("proto=2.0"),
                       QStringLiteral("port=COM1"), QStringLiteral("file=/home/me/my images/a.dev")}),
        got));
    EXPECT_EQ(got.fileName, QStringLiteral("/home/me/my images/a.dev"));
}
