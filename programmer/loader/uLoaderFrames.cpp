#include "uLoaderFrames.h"

#include "uCommonLogger.h"
#include "uCrc16.h"
#include "uMyComPort.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> gLogOn{false};
std::atomic<bool> gEchoOn{false};

std::shared_ptr<ISafeLogger> loaderLog()
{
    static std::once_flag once;
    auto log = GetDbgLogger();
    std::call_once(once, [&] { log->SetUseSizeForHexData(true); });
    return log;
}

} // namespace

QByteArray StuffFrame(const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size() + 4);
    for (char c : data) {
        out.append(c);
        if (uint8_t(c) == kFrameStart)
            out.append(c);
    }
    return out;
}

QByteArray UnstuffFrame(const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size());
    int i = 0;
    if (!data.isEmpty() && uint8_t(data[0]) == kFrameStart) {
        out.append(data[0]);
        i = 1;
    }
    for (; i < data.size(); ++i) {
        out.append(data[i]);
        if (uint8_t(data[i]) == kFrameStart && i + 1 < data.size() && uint8_t(data[i + 1]) == kFrameStart)
            ++i;
    }
    return out;
}

QByteArray MakeFrame(const QByteArray &body)
{
    const uint16_t crc = Crc16(body);
    QByteArray withCheck = body;
    withCheck.append(char(crc >> 8));
    withCheck.append(char(crc & 0xFF));
    return QByteArray(1, char(kFrameStart)) + StuffFrame(withCheck);
}

QByteArray MakeFrameMasked(const QByteArray &body, const QByteArray &bodySecret, TSecretMask &wireSecret)
{
    const QByteArray wire = MakeFrame(body);
    wireSecret = TSecretMask(wire.size(), '\0');
    bool any = false;
    // Walk the wire beside the body: a doubled 0x9B is two wire bytes for one body byte.
    int w = 1;
    for (int i = 0; i < body.size(); ++i) {
        const bool secret = i < bodySecret.size() && bodySecret[i] != 0;
        any = any || secret;
        const int width = uint8_t(body[i]) == kFrameStart ? 2 : 1;
        for (int k = 0; k < width; ++k)
            wireSecret[w + k] = secret ? 1 : 0;
        w += width;
    }
    if (!any) {
        wireSecret.clear();
        return wire;
    }
    for (; w < wire.size(); ++w)
        wireSecret[w] = 1;
    return wire;
}

QString MaskedHex(const QByteArray &wire, const TSecretMask &secret)
{
    QStringList parts = TCommonLogger::BufToHex(wire).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size() && i < secret.size(); ++i)
        if (secret[i] != 0)
            parts[i] = QStringLiteral("**");
    return parts.join(QLatin1Char(' '));
}

int UnstuffedLength(const QByteArray &raw, bool *pendingPair)
{
    if (pendingPair)
        *pendingPair = false;
    if (raw.isEmpty())
        return 0;
    int n = 1;
    for (int i = 1; i < raw.size(); ++i) {
        ++n;
        if (uint8_t(raw[i]) == kFrameStart) {
            if (i + 1 < raw.size() && uint8_t(raw[i + 1]) == kFrameStart)
                ++i;
            else if (i + 1 == raw.size() && pendingPair)
                *pendingPair = true;
        }
    }
    return n;
}

void PutLE(QByteArray &body, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        body.append(char((value >> (8 * i)) & 0xFF));
}

uint64_t GetLE(const QByteArray &data, int offset, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(data.at(offset + i));
    return v;
}

void SetLoaderLogOn(bool on)
{
    gLogOn = on;
}
bool LoaderLogOn()
{
    return gLogOn;
}
void SetEchoSuppression(bool on)
{
    gEchoOn = on;
}
bool EchoSuppression()
{
    return gEchoOn;
}

uint32_t SendFrame(TMyComPort &Port, const QByteArray &Frame, bool Wait, const TSecretMask &Secret)
{
    Port.ClearBuffers();
    const uint32_t written = Port.WriteStr(Frame);
    if (LoaderLogOn()) {
        LogFrame(Frame, true, Secret);
        if (written < uint32_t(Frame.size()))
            LogText(Port.LastErrorStr());
    }
    if (Wait)
        WaitSent(Port, uint32_t(Frame.size()));
    if (EchoSuppression() && written > 0) {
        QByteArray echo;
        Port.ReadStr(echo, written);
        if (LoaderLogOn())
            LogFrame(echo, false, Secret);
    }
    return written;
}

uint32_t ReadFrame(TMyComPort &Port, QByteArray &Data, uint32_t Count)
{
    Data.clear();
    if (Count > 0)
        Port.ReadStr(Data, Count);
    else
        Port.ReadUntilSilence(Data);
    LogFrame(Data, false);
    return uint32_t(Data.size());
}

void WaitSent(TMyComPort &Port, uint32_t N)
{
    Port.WaitChars(N);
}

bool SetPortSpeed(TMyComPort &Port, uint32_t Rate)
{
    Port.Settings().SetBaudRate(Rate);
    return Port.ApplyParams();
}

void LogFrame(const QByteArray &Data, bool Sent, const TSecretMask &Secret)
{
    auto log = loaderLog();
    if (Sent && !Data.isEmpty())
        log->AddEmptyLine();
    if (Secret.isEmpty()) {
        log->AddHexData(Data, Sent);
        return;
    }
    // The same line as a hex dump, with the secret bytes shown as "**".
    ICommonLogger *l = log->Lock();
    const QString size = l->UseSizeForHexData()
        ? (QStringLiteral("[%1] ").arg(Data.size())).leftJustified(6, QLatin1Char(' '))
        : QString();
    l->AddStr(size + MaskedHex(Data, Secret), true, Sent ? QStringLiteral(">>") : QStringLiteral("<<"));
    log->Unlock();
}

void LogText(const QString &Text)
{
    loaderLog()->AddStr(Text, true, QStringLiteral("**"));
}

QString VersionToStr(uint8_t Version)
{
    const QString d = QString::number(Version);
    if (d.size() == 1)
        return QStringLiteral("0.") + d;
    return d.left(d.size() - 1) + QLatin1Char('.') + d.right(1);
}

QString DeviceErrorText(uint8_t Code)
{
    switch (Code) {
    case 1: return QStringLiteral("Неподдерживаемый запрос");
    case 2: return QStringLiteral("Требуется пароль");
    case 3: return QStringLiteral("Неверный пароль");
    case 4: return QStringLiteral("Исчерпано количество попыток ввода пароля");
    case 10: return QStringLiteral("Устройство временно заблокировано. Повторите попытку через 10 секунд");
    default: break;
    }
    if (Code >= 11 && Code <= 39)
        return QStringLiteral("Устройство временно заблокировано. Повторите попытку через %1 секунд").arg(Code - 10);
    return QStringLiteral("Неизвестная ошибка, код 0х") +
           QStringLiteral("%1").arg(Code, 2, 16, QLatin1Char('0')).toUpper();
}
