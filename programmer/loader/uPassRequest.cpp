#include "uPassRequest.h"

#include <mutex>

namespace {

std::mutex gHookLock;
TPassRequestHook gHook;

} // namespace

void SetPassRequestHook(TPassRequestHook hook)
{
    std::lock_guard<std::mutex> g(gHookLock);
    gHook = std::move(hook);
}

bool AskForPass(QString &Pass, bool &IsAvar)
{
    TPassRequestHook hook;
    {
        std::lock_guard<std::mutex> g(gHookLock);
        hook = gHook;
    }
    return hook && hook(Pass, IsAvar);
}

bool AskForPass(uint32_t &Pass, bool &IsAvar)
{
    QString text = Pass == 0 ? QString() : QString::number(Pass);
    if (!AskForPass(text, IsAvar))
        return false;
    Pass = PassFromText(text);
    return true;
}

bool IsPassText(const QString &Text)
{
    bool ok = false;
    const qlonglong v = Text.trimmed().toLongLong(&ok);
    return ok && v < (qlonglong(1) << 32);
}

uint32_t PassFromText(const QString &Text)
{
    const QString t = Text.trimmed();
    return t.isEmpty() ? 0 : uint32_t(quint64(t.toLongLong()));
}
