// libFuzzer entry: the first byte picks the mode (raise option, commands only, text or bytes),
// the rest is the packet.
#include "uReaderExercise.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int mode = data[0] & 0x0F;
    if ((mode & rmRaiseMask) == 3)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString problem = ExerciseReader(input, mode);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
        std::abort();
    }
    return 0;
}
