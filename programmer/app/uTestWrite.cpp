#include "uTestWrite.h"

#include "uWriteRules.h"

#include <algorithm>

std::optional<int> ParseTestWriteCount(const QString &Text)
{
    bool ok = false;
    const int n = Text.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 1000)
        return std::nullopt;
    return n;
}

QString TTestWriteReport::Summary() const
{
    if (Passed())
        return QStringLiteral("Тестирование завершено без ошибок");
    return QStringLiteral("%1 ошибок из %2 попыток").arg(Errors).arg(std::min(Reached, Count)) +
           QStringLiteral("\r\n") + Hint;
}

TTestWriteReport RunTestWrites(int Count, const TTestWriteHooks &Hooks)
{
    TTestWriteReport r;
    r.Count = Count;
    for (int i = 1; i <= Count; ++i) {
        r.Reached = i;
        if (Hooks.OnAttempt)
            Hooks.OnAttempt(i, Count);
        const QString err = Hooks.WriteOnce();
        if (err.isEmpty())
            continue;
        if (err == wr::kAborted)
            break;
        ++r.Errors;
        r.Hint += QString::number(r.Errors) + QStringLiteral(" :: ") + err + QStringLiteral("\r\n");
        if (Hooks.OnError)
            Hooks.OnError(r);
    }
    return r;
}

QString TestTryText(int Attempt, int Count)
{
    return QStringLiteral("Попытка %1 из %2").arg(Attempt).arg(Count);
}

QString TestErrText(int Errors)
{
    return QStringLiteral("Кол-во ошибок: ") + QString::number(Errors);
}
