// Seeded random replies and firmware files through the exercises the fuzz targets use: damaged
// frames of every command row, and firmware headers with any length in them, must keep the
// decoder's and the image cutter's promises.
#include "fuzz/uLoaderExercise.h"
#include "uLoaderFrames.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int kCases = 20000;

QByteArray RandomBytes(std::mt19937 &rng, int n)
{
    QByteArray b(n, '\0');
    for (char &c : b)
        c = char(rng());
    return b;
}

} // namespace

TEST(LoaderRandom, RepliesKeepTheDecodersPromises)
{
    std::mt19937 rng(20261224);
    for (int i = 0; i < kCases; ++i) {
        const int len = int(rng() % 40);
        // Well-formed frames, some with a byte flipped or cut, and plain noise.
        QByteArray line = rng() % 4 ? MakeFrame(RandomBytes(rng, len + 1)) : RandomBytes(rng, len);
        if (!line.isEmpty() && rng() % 3 == 0)
            line[int(rng() % line.size())] = char(rng());
        if (rng() % 5 == 0)
            line.chop(int(rng() % (line.size() + 1)));
        const QByteArray input = QByteArray(1, char(rng())) + line;
        const QString problem = ExerciseLoaderReply(input);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString() << " for " << input.toHex().toStdString();
    }
}

TEST(LoaderRandom, FirmwareHeadersKeepTheImageCuttersPromises)
{
    std::mt19937 rng(3);
    const QByteArray heads[] = {".CiF", "3CiF", ""};
    for (int i = 0; i < kCases; ++i) {
        QByteArray file = heads[rng() % 3];
        // A length field whose value ranges from tiny to all bits set, then some bytes.
        const uint32_t length = rng() % 2 ? uint32_t(rng() % 300) : uint32_t(rng());
        PutLE(file, length, int(rng() % 5));
        file += RandomBytes(rng, int(rng() % 300));
        const QByteArray input = QByteArray(1, char(rng())) + file;
        const QString problem = ExerciseCifImage(input);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString() << " for " << input.toHex().toStdString();
    }
}
