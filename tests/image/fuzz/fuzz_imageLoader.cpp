// libFuzzer entry: the input is the image file.
#include "uImageExercise.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString scratch = QDir::temp().filePath(QStringLiteral("fuzz_imageLoader_%1.dev").arg(::getpid()));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString problem = ExerciseImage(bytes, scratch);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
        std::abort();
    }
    return 0;
}
