// Writing, reading and multi-writing the program of devsim's loader, from a bare termios client.
#include "uDevsim.h"
#include "uRawLine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

QByteArray Le(uint32_t v, int bytes)
{
    QByteArray b;
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

std::string Str(const QByteArray &b)
{
    return b.toHex(' ').toStdString();
}

QByteArray Pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 512) & 0xFF); // 0x9B turns up too
    return b;
}

struct TProgramFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<TDevsim> sim;
    std::unique_ptr<TRawLine> line;

    void Start(const QStringList &args)
    {
        sim = std::make_unique<TDevsim>(QStringList{"loader"} + args);
        ASSERT_TRUE(sim->ok()) << sim->error().toStdString();
        line = std::make_unique<TRawLine>(sim->path());
        ASSERT_TRUE(line->ok());
        ASSERT_TRUE(line->Set(115200));
    }
    QByteArray Ask(const QByteArray &body, int quietMs = 150)
    {
        const QByteArray reply = line->Exchange(Frame(body), quietMs);
        QByteArray out;
        EXPECT_TRUE(ParseReply(reply, out)) << "reply: " << Str(reply);
        return out;
    }
    QByteArray Stored(const QString &name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

struct TIdForm {
    const char *name;
    uint32_t id;
    uint8_t high; // 0x80 for the long-ID codes
    int idBytes;
};

void PrintTo(const TIdForm &c, std::ostream *os)
{
    *os << c.name;
}

class LoaderWrite : public TProgramFixture, public ::testing::WithParamInterface<TIdForm> {};

TEST_P(LoaderWrite, BlocksAlternateAndReadBack)
{
    const TIdForm &f = GetParam();
    const QByteArray id = Le(f.id, f.idBytes);
    const auto code = [&f](int c) { return QByteArray(1, char(c | f.high)); };
    Start({"--id", QString::number(f.id), "--baud", "115200", "--store", dir.filePath("stored.bin")});

    const QByteArray image = Pattern(1025); // three blocks, the last one padded
    EXPECT_EQ(Str(Ask(code(0x02) + id + Le(1025, 3))), "00");
    const QByteArray padded = image + QByteArray(3 * 512 - image.size(), '\0');
    EXPECT_EQ(Str(Ask(code(0x04) + id + padded.mid(0, 512))), "00");
    EXPECT_EQ(Str(Ask(code(0x05) + id + padded.mid(512, 512))), "00");
    EXPECT_EQ(Str(Ask(code(0x05) + id + padded.mid(512, 512))), "00"); // its reply was lost: sent again
    EXPECT_EQ(Str(Ask(code(0x04) + id + padded.mid(1024, 512))), "00");
    EXPECT_EQ(sim->stat("blocks"), 3);
    EXPECT_EQ(sim->stat("repeats"), 1);
    EXPECT_EQ(sim->stat("programs"), 1);
    EXPECT_EQ(Stored("stored.bin"), image);

    EXPECT_EQ(Str(Ask(code(0x03) + id + Le(1025, 3))), "00");
    QByteArray back;
    for (int c : {0x08, 0x09, 0x09, 0x08}) {
        const QByteArray reply = Ask(code(c) + id);
        ASSERT_EQ(reply.size(), 513);
        EXPECT_EQ(uint8_t(reply[0]), 0);
        if (c != 0x09 || back.size() != 1024) // the second 0x09 repeats the block before
            back += reply.mid(1);
        else
            EXPECT_EQ(reply.mid(1), back.mid(512, 512));
    }
    EXPECT_EQ(back.left(1025), image);
    EXPECT_EQ(back.mid(1025), QByteArray(511, char(0xFF)));
    EXPECT_EQ(sim->stat("readrepeats"), 1);
}

const TIdForm kIdForms[] = {
    {"ShortId", 0x1234, 0x00, 2},
    {"LongId", 0x9B0001, 0x80, 4},
};

INSTANTIATE_TEST_SUITE_P(Sim, LoaderWrite, ::testing::ValuesIn(kIdForms),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TProgramFixture, FirstBlockWithTheUpperCodeIsRefused)
{
    Start({"--id", "5", "--baud", "115200"});
    Ask(Hex("020500") + Le(600, 3));
    EXPECT_EQ(Str(Ask(Hex("050500") + Pattern(512))), "01");
    EXPECT_EQ(sim->stat("badsequence"), 1);
}

TEST_F(TProgramFixture, WriteNeedsThePassword)
{
    Start({"--id", "5", "--baud", "115200", "--password", "99"});
    EXPECT_EQ(Str(Ask(Hex("020500") + Le(512, 3))), "10 02");
    EXPECT_EQ(Str(Ask(Hex("8D05000000") + Le(99, 4))), "00");
    EXPECT_EQ(Str(Ask(Hex("020500") + Le(512, 3))), "00");
}

TEST_F(TProgramFixture, LastBlockAnswersAfterProgramming)
{
    Start({"--id", "5", "--baud", "115200", "--program-delay", "600"});
    Ask(Hex("020500") + Le(1024, 3));
    Ask(Hex("040500") + Pattern(512));
    QElapsedTimer t;
    t.start();
    line->Write(Frame(Hex("050500") + Pattern(512)));
    line->Write(Frame(Hex("050500") + Pattern(512)), false); // the client's next attempt, not heard
    QByteArray body;
    EXPECT_TRUE(ParseReply(line->Read(800), body));
    EXPECT_GE(t.elapsed(), 550);
    EXPECT_EQ(Str(body), "00");
    EXPECT_EQ(sim->stat("busyignored"), 1);
}

TEST_F(TProgramFixture, ReadsTheStoredProgramWithItsLength)
{
    const QByteArray program = ".CiF" + Pattern(700);
    QFile f(dir.filePath("prog.cif"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(program);
    f.close();
    Start({"--id", "5", "--baud", "115200", "--program", f.fileName()});
    Ask(Hex("030500") + Le(274947, 3));
    const QByteArray first = Ask(Hex("080500"));
    ASSERT_EQ(first.size(), 513);
    EXPECT_EQ(first.mid(1, 4), Le(704, 4));
    EXPECT_EQ(first.mid(5, 508), program.left(508));
}

TEST_F(TProgramFixture, MultiWriteDeviceMissesABlock)
{
    Start({"--ids", "1,2", "--baud", "115200", "--miss-block", "2:1", "--store", dir.filePath("m.bin")});
    Ask(Hex("020100") + Le(1024, 3));
    Ask(Hex("020200") + Le(1024, 3));
    const QByteArray b0 = Pattern(1024).left(512);
    const QByteArray b1 = Pattern(1024).mid(512);
    EXPECT_TRUE(line->Exchange(Frame(Hex("06") + b0)).isEmpty()); // broadcasts get no reply
    EXPECT_EQ(Str(Ask(Hex("0A0100"))), "00");
    EXPECT_EQ(Str(Ask(Hex("0A0200"))), "00");
    line->Exchange(Frame(Hex("07") + b1));
    EXPECT_EQ(Str(Ask(Hex("0A0100"))), "ff");
    EXPECT_EQ(Str(Ask(Hex("0A0200"))), "00"); // device 2 still holds block 0 only
    line->Exchange(Frame(Hex("07") + b1));
    EXPECT_EQ(Str(Ask(Hex("0A0100"))), "ff");
    EXPECT_EQ(Str(Ask(Hex("0A0200"))), "ff");
    EXPECT_EQ(sim->stat("missed"), 1);
    EXPECT_EQ(sim->stat("repeats"), 1);
    EXPECT_EQ(sim->stat("programs.1"), 1);
    EXPECT_EQ(sim->stat("programs.2"), 1);
    EXPECT_EQ(Stored("m.bin.2"), Pattern(1024));
}

} // namespace
