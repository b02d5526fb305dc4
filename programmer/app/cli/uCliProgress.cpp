#include "uCliProgress.h"

#include <algorithm>

namespace {

constexpr int kBarWidth = 30;

QString clock(int64_t seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TCliProgress::TCliProgress(FILE *Out, bool Terminal) : fOut(Out), fTerminal(Terminal)
{
}

void TCliProgress::Start(const QString &What)
{
    fWhat = What;
    fClock.start();
    fLastLineMs = -1;
    fOpenLine = false;
}

QString TCliProgress::Line(const QString &What, int64_t Size, int64_t Done, double Seconds, bool Bar)
{
    const bool known = Size > 0;
    const int64_t done = known ? std::min(Done, Size) : Done;
    QString line = What;
    if (Bar) {
        const int filled = known ? int(done * kBarWidth / Size) : 0;
        line += QStringLiteral(" [") + QString(filled, QLatin1Char('#')) + QString(kBarWidth - filled, QLatin1Char('.')) +
                QStringLiteral("]");
    }
    line += QStringLiteral(" %1/%2 bytes").arg(done).arg(known ? QString::number(Size) : QStringLiteral("?"));
    const double rate = Seconds > 0 ? double(done) / Seconds : 0.0;
    line += QStringLiteral(", %1 KiB/s").arg(rate / 1024.0, 0, 'f', 1);
    if (known && rate > 0)
        line += QStringLiteral(", left ") + clock(int64_t((Size - done) / rate + 0.5));
    else
        line += QStringLiteral(", left --:--");
    return line;
}

void TCliProgress::put(const QString &line)
{
    const QByteArray text = line.toUtf8();
    if (fTerminal) {
        // Redrawn in place; the erase-to-end clears what a longer line left.
        std::fprintf(fOut, "\r%s\033[K", text.constData());
        fOpenLine = true;
    } else {
        std::fprintf(fOut, "%s\n", text.constData());
    }
    std::fflush(fOut);
}

void TCliProgress::Report(int32_t Size, int32_t Done)
{
    if (Size == 0 && Done > 0) {
        put(QStringLiteral("Ожидание готовности устройства... %1 сек.").arg(Done));
        return;
    }
    if (Size == 0)
        return; // the end of a countdown: the next block report follows
    const qint64 now = fClock.elapsed();
    const bool last = Size > 0 && Done >= Size;
    if (!fTerminal && !last && fLastLineMs >= 0 && now - fLastLineMs < 1000)
        return;
    fLastLineMs = now;
    put(Line(fWhat, Size, Done, now / 1000.0, fTerminal));
}

void TCliProgress::Finish()
{
    if (fOpenLine)
        std::fprintf(fOut, "\n");
    std::fflush(fOut);
    fOpenLine = false;
}
