// libFuzzer entry: the first byte picks the command the reply is held against, the rest is the reply.
#include "uReplyExercise.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray &sent = kExerciseSent[data[0] % std::size(kExerciseSent)];
    const QByteArray rx(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString problem = ExerciseReply(sent, rx);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
        std::abort();
    }
    return 0;
}
