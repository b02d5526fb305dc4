#include "uCliPrompt.h"

#include <QByteArray>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// Reads one line from the terminal with echo off, showing a star per character. The prompt comes
// only once echo is off, and nothing typed is discarded: an answer typed the moment the prompt shows
// (or pasted before it) must not be lost to a mode switch after it.
bool readMasked(const QString &prompt, QString &answer)
{
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return false;
    termios raw = saved;
    raw.c_lflag &= tcflag_t(~(ECHO | ICANON));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0)
        return false;
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    QByteArray typed;
    bool ok = false;
    for (;;) {
        char c = 0;
        if (::read(STDIN_FILENO, &c, 1) != 1)
            break;
        if (c == '\n' || c == '\r') {
            ok = true;
            break;
        }
        if (c == 0x03 || c == 0x04) // Ctrl+C, Ctrl+D: the user gives up
            break;
        if ((c == 0x7F || c == 0x08)) {
            if (!typed.isEmpty()) {
                typed.chop(1);
                std::fputs("\b \b", stderr);
            }
            continue;
        }
        typed.append(c);
        std::fputc('*', stderr);
        std::fflush(stderr);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fputc('\n', stderr);
    answer = QString::fromLocal8Bit(typed);
    return ok;
}

} // namespace

bool ReadMaskedLine(const QString &Prompt, QString &Answer)
{
    if (::isatty(STDIN_FILENO) != 1)
        return false;
    return readMasked(Prompt, Answer);
}
