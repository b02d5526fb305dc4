#include "uProtocol.h"

#include "uCodePage.h"
#include "uCommonLogger.h"
#include "uCrc16.h"
#include "uMyComPort.h"

#include "uDigest.h"

#include <algorithm>
#include <random>
#include <thread>

namespace {

std::mutex gBusyLock;
bool gBusy = false;

std::mutex gHookLock;
std::function<void()> gLineWarning;

void showLineWarning()
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> g(gHookLock);
        hook = gLineWarning;
    }
    if (hook)
        hook();
}

// Challenges, salts and test bytes: drawn from one generator so they do not repeat within a run.
std::mt19937_64 &rng()
{
    static std::mutex lock;
    static std::mt19937_64 gen{std::random_device{}()};
    std::lock_guard<std::mutex> g(lock);
    return gen;
}

uint32_t randomBelow2p31()
{
    return uint32_t(rng()() & 0x7FFFFFFF);
}

bool isSuccessStatus(uint8_t s)
{
    return s == 0x00 || s == 0x80 || s == 0xFF;
}

// Puts the busy flag back however the exchange ends.
struct TBusyScope
{
    bool previous = TestAndSetExchangeBusy();
    ~TBusyScope() { SetExchangeBusy(previous); }
};

const QString kNoAnswer = QStringLiteral("Устройство не отвечает");
const QString kReadError = QStringLiteral("Ошибка чтения из COM-порта");
const QString kBadCrc = QStringLiteral("Неверная контрольная сумма");
const QString kParseError = QStringLiteral("Ошибка при разборе ответа");
const QString kIdentFailed = QStringLiteral("Не удалось получить идентификационную информацию");

} // namespace

// ---- records ---------------------------------------------------------------------------------------

uint64_t TTlvCmd::AsUInt() const
{
    switch (value.size()) {
    case 1:
    case 2:
    case 4:
    case 8: return GetLE(value, 0, int(value.size()));
    default: return ~uint64_t(0);
    }
}

int FindTlv(const TTlvCmdArray &items, uint8_t tag)
{
    for (int i = 0; i < items.size(); ++i)
        if ((items[i].tag & 0x7F) == (tag & 0x7F))
            return i;
    return -1;
}

QByteArray RecordHash(const QByteArray &signedPart)
{
    const QByteArray d = Sha1(signedPart);
    return d + d.left(12);
}

QByteArray TIdentAnswer::Bytes() const
{
    QByteArray b;
    PutLE(b, R1, 8);
    PutLE(b, R2, 8);
    b.append(reinterpret_cast<const char *>(sign.data()), int(sign.size()));
    return b;
}

TIdentAnswer TIdentAnswer::FromBytes(const QByteArray &b)
{
    TIdentAnswer a;
    a.R1 = GetLE(b, 0, 8);
    a.R2 = GetLE(b, 8, 8);
    std::copy_n(reinterpret_cast<const uint8_t *>(b.constData()) + 16, 64, a.sign.begin());
    return a;
}

QByteArray TIdentAnswer::GetHash() const
{
    return RecordHash(Bytes().left(SignedSize));
}

QByteArray TPublicKeyAnswer::Bytes() const
{
    QByteArray b;
    PutLE(b, ID, 4);
    b.append(reinterpret_cast<const char *>(publicKey.data()), int(publicKey.size()));
    b.append(reinterpret_cast<const char *>(sign.data()), int(sign.size()));
    return b;
}

TPublicKeyAnswer TPublicKeyAnswer::FromBytes(const QByteArray &b)
{
    TPublicKeyAnswer a;
    a.ID = uint32_t(GetLE(b, 0, 4));
    const auto *p = reinterpret_cast<const uint8_t *>(b.constData());
    std::copy_n(p + 4, 64, a.publicKey.begin());
    std::copy_n(p + 68, 64, a.sign.begin());
    return a;
}

QByteArray TPublicKeyAnswer::GetHash() const
{
    return RecordHash(Bytes().left(SignedSize));
}

int SpeedIndex(uint32_t rate)
{
    int idx = -1;
    for (int i = 0; i < int(PortSpeeds.size()); ++i)
        if (PortSpeeds[i] <= rate)
            idx = i;
    return idx;
}

bool IsExchangeBusy()
{
    std::lock_guard<std::mutex> g(gBusyLock);
    return gBusy;
}

bool TestAndSetExchangeBusy()
{
    std::lock_guard<std::mutex> g(gBusyLock);
    const bool old = gBusy;
    gBusy = true;
    return old;
}

void SetExchangeBusy(bool value)
{
    std::lock_guard<std::mutex> g(gBusyLock);
    gBusy = value;
}

void SetLineWarningHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> g(gHookLock);
    gLineWarning = std::move(hook);
}

// ---- TProg -----------------------------------------------------------------------------------------

TProg::TProg() = default;

TProg::~TProg()
{
    if (FComPort)
        FComPort->SetOnLog(nullptr);
}

void TProg::SetComPort(TMyComPort *Port)
{
    if (Port == FComPort)
        return;
    if (FComPort)
        FComPort->SetOnLog(nullptr);
    FComPort = Port;
    routePortLog();
}

bool TProg::UseLog() const
{
    std::lock_guard<std::mutex> g(FCS);
    return FUseLog;
}

void TProg::SetUseLog(bool v)
{
    {
        std::lock_guard<std::mutex> g(FCS);
        FUseLog = v;
    }
    SetLoaderLogOn(v);
    routePortLog();
}

void TProg::routePortLog()
{
    if (!FComPort)
        return;
    if (UseLog())
        FComPort->SetOnLog([](TMyComPort *, const QString &text) {
            LogText(QString());
            LogText(text);
        });
    else
        FComPort->SetOnLog(nullptr);
}

void TProg::DoProgress(int32_t Size, int32_t Done)
{
    if (FOnProgress)
        FOnProgress(Size, Done);
}

QString TProg::fail(const QString &text)
{
    if (UseLog())
        LogText(text);
    return text;
}

QByteArray TProg::CmdWithId(uint32_t ID, uint8_t shortCmd, uint8_t longCmd)
{
    QByteArray body;
    if (ID < 0x10000) {
        body.append(char(shortCmd));
        PutLE(body, ID, 2);
    } else {
        body.append(char(longCmd));
        PutLE(body, ID, 4);
    }
    return body;
}

void TProg::readRest(QByteArray &raw, int ReplyLen, uint8_t cmd, int TlvCount)
{
    TMyComPort &port = *FComPort;
    char b = 0;
    if (ReplyLen > 0) {
        // One read for the expected remainder; again only for bytes that doubling pushed back.
        for (;;) {
            bool pending = false;
            const int have = UnstuffedLength(raw, &pending);
            const int missing = ReplyLen - have + (pending ? 1 : 0);
            if (missing <= 0)
                return;
            QByteArray more;
            port.ReadStr(more, uint32_t(missing));
            raw += more;
            if (more.size() < missing)
                return;
        }
    }
    // Byte-at-a-time replies count each doubled 0x9B once.
    bool pairOpen = false;
    auto next = [&]() -> int {
        for (;;) {
            if (port.ReadBuffer(&b, 1) != 1)
                return -1;
            raw.append(b);
            const uint8_t c = uint8_t(b);
            if (pairOpen && c == kFrameStart) {
                pairOpen = false;
                continue;
            }
            pairOpen = c == kFrameStart;
            return c;
        }
    };
    // The reply's last byte was a 0x9B: its partner is still on the line.
    auto finishPair = [&] {
        if (pairOpen && port.ReadBuffer(&b, 1) == 1)
            raw.append(b);
    };
    if (cmd == 0x10) {
        // Status, first tag and first length are due; each length byte makes its value and the next
        // tag and length due, or after the last item the two check bytes.
        int due = 3, items = TlvCount;
        while (due > 0) {
            const int c = next();
            if (c < 0)
                return;
            if (--due == 0 && items > 0) {
                --items;
                due = c + 2;
            }
        }
        finishPair();
        return;
    }
    if (cmd == 0x8B) {
        // The version text ends with a 0x00 byte after the status, then the two check bytes.
        int logical = 1, zeroAt = -1;
        for (;;) {
            const int c = next();
            if (c < 0)
                return;
            ++logical;
            if (zeroAt < 0 && c == 0x00 && logical > 2)
                zeroAt = logical;
            if (zeroAt > 0 && logical >= zeroAt + 2) {
                finishPair();
                return;
            }
        }
    }
    port.ReadTail(raw);
}

QString TProg::Exchange(const QByteArray &Frame, QByteArray &Reply, int ReplyLen, int TlvCount, int Attempts)
{
    TBusyScope busy;
    Reply.clear();
    if (!FComPort || !FComPort->Opened())
        return QStringLiteral("COM-порт не открыт");
    TMyComPort &port = *FComPort;
    const uint8_t cmd = Frame.size() > 1 ? uint8_t(Frame[1]) : 0;
    QString err;
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        const bool last = attempt == Attempts;
        if (SendFrame(port, Frame, false) < uint32_t(Frame.size())) {
            err = fail(QStringLiteral("Ошибка записи в COM-порт"));
            continue;
        }
        if (ReplyLen < 0) {
            WaitSent(port, uint32_t(Frame.size()));
            return QString();
        }
        char first = 0;
        if (port.ReadBuffer(&first, 1) != 1) {
            err = kNoAnswer;
            if (last)
                fail(err);
            continue;
        }
        if (uint8_t(first) != kFrameStart) {
            err = kReadError;
            if (UseLog())
                LogText(err + QStringLiteral(": ") + TCommonLogger::BufToHex(QByteArray(1, first)));
            if (last)
                showLineWarning();
            continue;
        }
        QByteArray raw(1, first);
        readRest(raw, ReplyLen, cmd, TlvCount);
        if (UseLog())
            LogFrame(raw, false);
        QByteArray reply = UnstuffFrame(raw);
        const uint8_t status = reply.size() > 1 ? uint8_t(reply[1]) : 0;
        if (ReplyLen > 0 && reply.size() < ReplyLen) {
            if (reply.size() < 2 || (status != 0x01 && status != 0x10)) {
                err = fail(kReadError);
                continue;
            }
        }
        if (ReplyLen > 0 && status == 0x10 && reply.size() >= 2) {
            const int before = int(raw.size());
            port.ReadTail(raw); // an error reply may be longer than the expected one
            if (raw.size() > before) {
                if (UseLog())
                    LogFrame(raw.mid(before), false);
                reply = UnstuffFrame(raw);
            }
        }
        if (reply.size() < 4) {
            err = fail(reply.size() < 2 ? kReadError : kBadCrc);
            if (last && reply.size() >= 2)
                showLineWarning();
            continue;
        }
        const QByteArray body = reply.mid(1, reply.size() - 3);
        const uint16_t got = uint16_t(uint8_t(reply[reply.size() - 2]) << 8 | uint8_t(reply[reply.size() - 1]));
        if (Crc16(body) != got) {
            err = fail(kBadCrc);
            if (last)
                showLineWarning();
            continue;
        }
        if (isSuccessStatus(status)) {
            Reply = reply;
            return QString();
        }
        if (status == 0x01)
            return fail(QStringLiteral("Внутренняя ошибка устройства"));
        if (status == 0x10 && body.size() >= 2)
            return fail(DeviceErrorText(uint8_t(body[1])));
        err = fail(kParseError);
    }
    return err;
}

QString TProg::TlvExchange(uint32_t ID, const TTlvCmdArray &Items, TTlvCmdArray &ReplyItems)
{
    ReplyItems.clear();
    QByteArray tail;
    PutLE(tail, ID, 4);
    for (const TTlvCmd &it : Items)
        tail += it.ToBuf();
    QByteArray body(1, char(0x10));
    PutLE(body, uint64_t(1 + 2 + tail.size() + 3), 2); // the whole unstuffed frame
    body += tail;
    QByteArray reply;
    const QString err = Exchange(MakeFrame(body), reply, 0, int(Items.size()), 1);
    if (!err.isEmpty())
        return err;
    // Items follow the status; the last two bytes are the check.
    int pos = 2;
    const int end = int(reply.size()) - 2;
    while (end - pos >= 3 && ReplyItems.size() < 100) {
        const uint8_t tag = uint8_t(reply[pos]);
        const int len = uint8_t(reply[pos + 1]);
        if (pos + 2 + len > end)
            return fail(kParseError);
        ReplyItems.push_back(TTlvCmd{tag, reply.mid(pos + 2, len)});
        pos += 2 + len;
    }
    if (end - pos >= 3)
        return fail(kParseError); // more than a hundred items
    return QString();
}

bool TProg::FindMaxPortSpeed(int &pIdx)
{
    pIdx = int(PortSpeeds.size()) - 1;
    if (!FComPort)
        return false;
    TMyComPort &port = *FComPort;
    const bool wasOpen = port.Opened();
    if (!wasOpen && !port.Open(true))
        return false;
    const uint32_t previous = port.Settings().BaudRate();
    bool found = false;
    for (int i = int(PortSpeeds.size()) - 1; i >= 0; --i) {
        if (SetPortSpeed(port, PortSpeeds[size_t(i)])) {
            pIdx = i;
            found = true;
            break;
        }
    }
    (void)SetPortSpeed(port, previous);
    if (!wasOpen)
        port.Close();
    return found;
}

QString TProg::ProposeSpeed(uint32_t ID, uint32_t Rate, uint32_t &DeviceMax, bool &CanTest)
{
    QByteArray rate;
    PutLE(rate, Rate, 4);
    TTlvCmdArray reply;
    const QString err = TlvExchange(ID, {TTlvCmd::Create(1, rate), TTlvCmd::Create(4, QByteArray())}, reply);
    if (!err.isEmpty())
        return err;
    const int i1 = FindTlv(reply, 1);
    if (i1 < 0 || reply[i1].IsError() || reply[i1].AsUInt() == ~uint64_t(0)) {
        QString text = QStringLiteral("Не удалось получить максимальную скорость устройства");
        if (i1 >= 0 && reply[i1].IsError())
            text += QStringLiteral(". Ошибка ") + QString::number(reply[i1].AsUInt());
        return fail(text);
    }
    DeviceMax = uint32_t(reply[i1].AsUInt());
    const int i4 = FindTlv(reply, 4);
    CanTest = i4 >= 0 && !reply[i4].IsError();
    return QString();
}

bool TProg::TestSpeed(uint32_t ID, const QByteArray &TestBytes)
{
    TTlvCmdArray reply;
    if (!TlvExchange(ID, {TTlvCmd::Create(4, QByteArray(1, '\x01') + TestBytes)}, reply).isEmpty())
        return false;
    const int i4 = FindTlv(reply, 4);
    return i4 >= 0 && !reply[i4].IsError() && reply[i4].value == TestBytes;
}

QString TProg::SetMaxSpeed(uint32_t ID)
{
    if (FSpeedIsSet)
        return QString();
    FSpeedIsSet = true;
    if (!FComPort)
        return QStringLiteral("COM-порт не открыт");
    TMyComPort &port = *FComPort;
    FNominalSpeed = port.Settings().BaudRate();
    QByteArray test(200, Qt::Uninitialized);
    for (char &c : test)
        c = char(rng()() & 0xFF);

    int j = 0;
    (void)FindMaxPortSpeed(j);
    const int n = SpeedIndex(FNominalSpeed);
    bool firstFailure = true;
    QString err;
    do {
        if (port.Settings().BaudRate() != FNominalSpeed)
            (void)SetPortSpeed(port, FNominalSpeed);
        const uint32_t proposed = PortSpeeds[size_t(std::max(j, 0))];
        uint32_t deviceMax = 0;
        bool canTest = false;
        err = ProposeSpeed(ID, proposed, deviceMax, canTest);
        if (!err.isEmpty())
            break;
        const uint32_t rate = std::min(proposed, deviceMax);
        if (!canTest) {
            // The device cannot test a rate: take the common one as it stands.
            if (SetPortSpeed(port, rate))
                return QString();
            err = port.LastErrorStr();
            break;
        }
        if (SetPortSpeed(port, rate) && TestSpeed(ID, test)) {
            TTlvCmdArray ignored;
            (void)TlvExchange(ID, {TTlvCmd::Create(4, QByteArray(1, '\x02'))}, ignored);
            return QString();
        }
        // Give the device time to fall back to the nominal rate before the next proposal.
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        (void)SetPortSpeed(port, FNominalSpeed);
        if (firstFailure) {
            firstFailure = false;
            j = std::min(j, SpeedIndex(deviceMax));
        }
        --j;
    } while (j > n);
    (void)SetPortSpeed(port, FNominalSpeed);
    return err.isEmpty() ? fail(QStringLiteral("Не удалось согласовать скорость")) : err;
}

void TProg::SetNominalSpeed()
{
    if (FComPort && FNominalSpeed != 0)
        (void)SetPortSpeed(*FComPort, FNominalSpeed);
}

QString TProg::GetID(uint32_t &ID, bool OnlyOnce)
{
    QByteArray reply;
    QString err = Exchange(MakeFrame(QByteArray(1, '\x0C')), reply, 6, 0, OnlyOnce ? 1 : 9);
    if (!err.isEmpty())
        return err;
    ID = uint32_t(GetLE(reply, 2, 2));
    if (ID == 0xFFFF) {
        err = Exchange(MakeFrame(QByteArray(1, char(0x8C))), reply, 8, 0, 9);
        if (!err.isEmpty())
            return err;
        ID = uint32_t(GetLE(reply, 2, 4));
    }
    (void)SetMaxSpeed(ID);
    return QString();
}

QString TProg::GetVers(uint32_t ID, QString &Value)
{
    QByteArray reply;
    bool textForm = ID >= 0x10000;
    if (!textForm) {
        QByteArray body(1, '\x0B');
        PutLE(body, ID, 2);
        const QString err = Exchange(MakeFrame(body), reply, 6, 0, 9);
        if (!err.isEmpty())
            return err;
        const uint8_t loader = uint8_t(reply[2]), program = uint8_t(reply[3]);
        if (loader > 29) {
            textForm = true;
        } else {
            Value = QStringLiteral("Версия ПО: %1\r\nВерсия загрузчика: %2")
                        .arg(VersionToStr(program), VersionToStr(loader));
        }
    }
    if (textForm) {
        QByteArray body(1, char(0x8B));
        PutLE(body, ID, 4);
        const QString err = Exchange(MakeFrame(body), reply, 0, 0, 9);
        if (!err.isEmpty())
            return err;
        // Start, status, text, 0x00, check.
        const int zero = reply.indexOf('\0', 2);
        if (zero < 0 || zero != reply.size() - 3)
            return fail(kParseError);
        Value = FromCp1251(reply.mid(2, zero - 2));
    }
    (void)SetMaxSpeed(ID);
    return QString();
}

QString TProg::CheckPass(uint32_t ID, uint32_t Pass, bool Ex, bool TryCrypt)
{
    if (TryCrypt) {
        bool supported = false;
        const QString err = CheckPassCrypt(ID, Pass, Ex, supported);
        if (supported)
            return err;
    }
    QByteArray body(1, char(Ex ? 0x8F : 0x8D));
    PutLE(body, ID, 4);
    PutLE(body, Pass, 4);
    QByteArray reply;
    const QString err = Exchange(MakeFrame(body), reply, 4, 0, 9);
    if (!err.isEmpty())
        return err;
    return uint8_t(reply[1]) == 0x00 ? QString() : fail(kParseError);
}

QString TProg::CheckPassCrypt(uint32_t ID, uint32_t Pass, bool Ex, bool &IsSupported)
{
    IsSupported = false;
    const uint32_t salt = uint32_t((uint64_t(randomBelow2p31()) << 24) + randomBelow2p31());
    QByteArray hashed;
    PutLE(hashed, salt, 4);
    PutLE(hashed, Pass, 4);
    const QByteArray digest = Sha1(hashed);
    QByteArray value(1, char(Ex ? 1 : 0));
    PutLE(value, salt, 4);
    value += digest;

    QString result;
    for (int round = 0; round < 50; ++round) {
        TTlvCmdArray reply;
        result = TlvExchange(ID, {TTlvCmd::Create(3, value)}, reply);
        if (!result.isEmpty())
            break;
        if (reply.isEmpty()) {
            result = fail(kParseError);
            break;
        }
        if (!reply[0].IsError()) {
            IsSupported = true;
            result.clear();
            break;
        }
        const uint64_t c = reply[0].AsUInt();
        IsSupported = c != 1;
        result = fail(DeviceErrorText(uint8_t(c)));
        if (c < 11 || c > 39)
            break;
        // Locked for c - 10 seconds: the progress window counts down while we ask again.
        DoProgress(0, int32_t(c - 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
    DoProgress(0, 0);
    return result;
}

QString TProg::GetIdentInfo(uint32_t ID, TIdentInfo &IdentInfo)
{
    uint64_t R1 = randomBelow2p31();
    for (int i = 0; i < 3; ++i)
        R1 = R1 * (uint64_t(1) << 24) + randomBelow2p31();
    QByteArray challenge;
    PutLE(challenge, R1, 8);
    TTlvCmdArray reply;
    const QString err = TlvExchange(ID, {TTlvCmd::Create(2, challenge)}, reply);
    if (!err.isEmpty())
        return err;
    const int i2 = FindTlv(reply, 2);
    if (i2 < 0)
        return fail(kIdentFailed);
    const TTlvCmd &item = reply[i2];
    if (item.IsError())
        return fail(kIdentFailed + QStringLiteral(": ") + QString::number(item.AsUInt()));
    if (item.Len() < TIdentInfo::Size)
        return fail(kIdentFailed + QStringLiteral(": некорректный размер"));
    if (item.value.left(8) != challenge)
        return fail(kIdentFailed + QStringLiteral(": ответ не соответствует запросу"));
    IdentInfo.ida = TIdentAnswer::FromBytes(item.value.left(TIdentAnswer::Size));
    if (uint32_t(GetLE(item.value, TIdentAnswer::Size, 4)) != ID)
        return fail(QStringLiteral("Не удалось получить открытый ключ устройства: ответ не соответствует запросу"));
    IdentInfo.pba = TPublicKeyAnswer::FromBytes(item.value.mid(TIdentAnswer::Size, TPublicKeyAnswer::Size));
    return QString();
}

QString TProg::ConfirmWrite(uint32_t ID, uint8_t Cmd)
{
    QByteArray reply;
    const QString err = Exchange(MakeFrame(CmdWithId(ID, 0x0A, 0x8A)), reply, 4, 0, 9);
    if (!err.isEmpty())
        return err;
    const uint8_t status = uint8_t(reply[1]);
    if ((Cmd == 6 && status == 0x00) || (Cmd == 7 && status == 0xFF))
        return QString();
    return fail(QStringLiteral("Внутренняя ошибка устройства"));
}
