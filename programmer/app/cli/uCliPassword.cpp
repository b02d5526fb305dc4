#include "uCliPassword.h"

#include "uCliPrompt.h"
#include "uPassRequest.h"

#include <cstdio>
#include <unistd.h>

void InstallTerminalPassword(bool Emergency)
{
    if (!isatty(STDIN_FILENO)) {
        SetPassRequestHook(nullptr);
        return;
    }
    SetPassRequestHook([Emergency](QString &Pass, bool &IsAvar) {
        for (;;) {
            QString typed;
            if (!ReadMaskedLine(Emergency ? QStringLiteral("Требуется пароль (аварийный): ")
                                          : QStringLiteral("Требуется пароль: "),
                                typed))
                return false;
            if (IsPassText(typed)) {
                Pass = typed;
                IsAvar = Emergency;
                return true;
            }
            if (typed.trimmed().isEmpty())
                return false;
            std::fputs("Введено недопустимое значение пароля\n", stderr);
        }
    });
}
