// A 256 KiB write over a line that spoils replies, and a device that falls silent mid-write.
#include "uSimLine.h"

#include <chrono>

TEST(LineFaults, WriteSurvivesCorruptedAndDroppedReplyBytes)
{
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("stored.bin"));
    const QByteArray image = TestImage(256 * 1024, QByteArray(".CiF"));
    {
        TSimLine l({QStringLiteral("--corrupt-rate"), QStringLiteral("0.01"), QStringLiteral("--drop-rate"),
                    QStringLiteral("0.005"), QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--store"),
                    store});
        ASSERT_EQ(l.prog.Write(image, 12345, int32_t(image.size()), 0, false), QString());
        EXPECT_GT(l.sim.stat(QStringLiteral("repeats")), 0) << "some replies were lost and their blocks sent again";
    }
    // Read back from a device holding what the first one stored, over a clean line: a 516-byte reply
    // would seldom cross the spoiling line whole.
    TSimLine clean({QStringLiteral("--program"), store});
    const QString out = clean.file(QStringLiteral("back.cif"));
    ASSERT_EQ(clean.prog.Read(out, 12345, 0), QString());
    EXPECT_TRUE(ReadFileBytes(out) == image);
}

TEST(LineFaults, DeviceSilentMidWriteEndsWithAClearError)
{
    TSimLine l({QStringLiteral("--silent-after"), QStringLiteral("20")});
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(l.prog.Write(TestImage(64 * 1024), 12345, 64 * 1024, 0, false), QStringLiteral("Устройство не отвечает"));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t0).count();
    // Nine tries of one read time-out each, with a wide margin for a loaded machine.
    EXPECT_LT(seconds, 120);
    EXPECT_EQ(l.sim.stat(QStringLiteral("blocks")), 19);
}

// A reply that comes after its time-out is never taken for the answer to a later request.
TEST(LineFaults, AReplyLateOnceIsDrainedNotTakenForTheNextBlock)
{
    QTemporaryDir dir;
    const QByteArray program = TestImage(64 * 1024, QByteArray(".CiF"));
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("p")), program));
    // Every reply 20 ms on its way, so the read is still under way when the late one (the first read
    // block's, frame 2) comes 820 ms after its request, 320 ms past the time-out.
    TSimLine l({QStringLiteral("--program"), dir.filePath(QStringLiteral("p")), QStringLiteral("--reply-delay"),
                QStringLiteral("20"), QStringLiteral("--late-reply"), QStringLiteral("2:800")},
               500);
    const QString out = l.file(QStringLiteral("back.cif"));
    ASSERT_EQ(l.prog.Read(out, 12345, -1), QString());
    EXPECT_EQ(l.sim.stat(QStringLiteral("late")), 1);
    EXPECT_TRUE(ReadFileBytes(out) == program) << "no block stands where another belongs";
}

TEST(LineFaults, RepliesAlwaysLateEndInAnErrorAndNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("p")), TestImage(4000, QByteArray(".CiF"))));
    TSimLine l({QStringLiteral("--program"), dir.filePath(QStringLiteral("p")), QStringLiteral("--reply-delay"),
                QStringLiteral("800")},
               500);
    const QString out = l.file(QStringLiteral("back.cif"));
    EXPECT_EQ(l.prog.Read(out, 12345, -1), QStringLiteral("Устройство не отвечает"));
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(l.sim.stat(QStringLiteral("frames")), 9) << "each start of the read drained, none answered in time";
}

TEST(LineFaults, NoiseAfterAStartReplyIsNotTakenIntoIt)
{
    // The start reply has no length of its own and ends when the line falls silent; noise the device
    // makes a while later must neither spoil that reply nor hold up the block that follows it.
    TSimLine l({QStringLiteral("--noise-after"), QStringLiteral("150")});
    EXPECT_EQ(l.prog.Write(TestImage(512), 12345, 512, 0, false), QString());
    EXPECT_EQ(l.sim.stat(QStringLiteral("cmd02")), 1) << "the start went out once";
    EXPECT_EQ(l.sim.stat(QStringLiteral("programs")), 1);
}
