#include "uProtocol.h"

#include "uCodePage.h"
#include "uCommonLogger.h"
#include "uCrc16.h"
#include "uMyComPort.h"

#include "uDigest.h"

#include <openssl/rand.h>

#include <algorithm>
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

// Challenges, salts and test bytes: a challenge must be unpredictable, so they come from the
// system's cryptographic generator, which is also safe to call from any thread.
[[nodiscard]] bool randomBytes(QByteArray &out, int n)
{
    out.resize(n);
    return RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), n) == 1;
}

const QString kNoRandom = QStringLiteral("Не удалось получить случайные числа");

// A secret mask of `size` body bytes whose last `count` are secret.
QByteArray secretTail(int size, int count)
{
    return QByteArray(size - count, '\0') + QByteArray(count, '\1');
}

// Puts the busy flag back however the exchange ends.
struct TBusyScope
{
    bool previous = TestAndSetExchangeBusy();
    ~TBusyScope() { SetExchangeBusy(previous); }
};

const QString kParseError = QStringLiteral("Ошибка при разборе ответа");
const QString kIdentFailed = QStringLiteral("Не удалось получить идентификационную информацию");

} // namespace

// ---- records ---------------------------------------------------------------------------------------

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
    FLateReplyDue = false;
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

uint32_t LateReplyGuardMs(uint32_t ReadTimeoutMs)
{
    // A device or converter that misses its time-out is seldom late by more than one more time-out;
    // the bounds keep a zero time-out from draining nothing and a long one from stalling the line.
    constexpr uint32_t kMinGuardMs = 20, kMaxGuardMs = 2000;
    return std::clamp(ReadTimeoutMs, kMinGuardMs, kMaxGuardMs);
}

void TProg::drainLateReply()
{
    // The answer to an unanswered request may still arrive; read as the answer to the next send it
    // would put one block where another belongs. So the line must stay quiet for the guard first.
    // The port logs what it dropped.
    if (!FLateReplyDue)
        return;
    FLateReplyDue = false;
    // The guard is the time-out the first byte of a reply is waited for (all bits set in the
    // multiplier marks a mode, not a time).
    const PTimeouts t = FComPort->Timeouts();
    const uint64_t perByte = t->ReadTotalTimeoutMultiplier == TMyComPort::MAXDWORD ? 0 : t->ReadTotalTimeoutMultiplier;
    const uint64_t firstByte = std::min<uint64_t>(t->ReadTotalTimeoutConstant + perByte, UINT32_MAX);
    (void)FComPort->DrainLateBytes(LateReplyGuardMs(uint32_t(firstByte)));
}

void TProg::readUntilSilence(QByteArray &raw)
{
    // The first byte is in: the reply ends when the line falls silent.
    (void)FComPort->ReadTail(raw);
}

QByteArray TProg::readReply(const TLoaderCmd &cmd, int TlvCount)
{
    TMyComPort &port = *FComPort;
    QByteArray raw;
    char first = 0;
    if (port.ReadBuffer(&first, 1) != 1)
        return raw;
    raw.append(first);
    if (uint8_t(first) != kFrameStart)
        return raw;
    if (cmd.read == TReplyRead::UntilSilence) {
        readUntilSilence(raw);
        return raw;
    }
    // A fixed reply in one read for the rest, again only for bytes that doubling pushed back; the
    // others byte by byte, since only the bytes so far tell how many follow.
    for (int due = ReplyBytesDue(raw, cmd.read, cmd.replyLen, TlvCount); due > 0;
         due = ReplyBytesDue(raw, cmd.read, cmd.replyLen, TlvCount)) {
        const uint32_t ask = cmd.read == TReplyRead::Fixed ? uint32_t(due) : 1;
        QByteArray more;
        port.ReadStr(more, ask);
        raw += more;
        if (uint32_t(more.size()) < ask)
            break;
    }
    // An error reply to a fixed-length request may be longer than the answer would have been.
    if (cmd.read == TReplyRead::Fixed && raw.size() > 1 && uint8_t(raw[1]) == 0x10)
        readUntilSilence(raw);
    return raw;
}

QString TProg::Exchange(const TLoaderRequest &Request, QByteArray &Reply)
{
    TBusyScope busy;
    Reply.clear();
    if (!FComPort || !FComPort->Opened())
        return QStringLiteral("COM-порт не открыт");
    TMyComPort &port = *FComPort;
    const TLoaderCmd &cmd = LoaderCmd(Request.op);
    TSecretMask secret;
    const QByteArray frame = MakeFrameMasked(Request.body, Request.secret, secret);
    const int attempts = Request.attempts > 0 ? Request.attempts : cmd.attempts;
    QString err;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const bool last = attempt == attempts;
        drainLateReply();
        if (SendFrame(port, frame, false, secret) < uint32_t(frame.size())) {
            err = fail(QStringLiteral("Ошибка записи в COM-порт"));
            continue;
        }
        if (cmd.read == TReplyRead::None) {
            WaitSent(port, uint32_t(frame.size()));
            return QString();
        }
        const QByteArray raw = readReply(cmd, Request.tlvCount);
        const TLoaderReply reply = DecodeReply(raw, cmd.read == TReplyRead::Fixed ? cmd.replyLen : 0);
        if (UseLog() && !raw.isEmpty() && reply.kind != TReplyKind::BadStart)
            LogFrame(raw, false);
        err = ReplyErrorText(reply);
        switch (reply.kind) {
        case TReplyKind::Ok: Reply = reply.frame; return QString();
        case TReplyKind::InternalError:
        case TReplyKind::DeviceError: return fail(err); // the device has decided: no retry
        case TReplyKind::NoAnswer:
            FLateReplyDue = true;
            if (last)
                fail(err);
            break;
        case TReplyKind::BadStart:
            FLateReplyDue = true;
            if (UseLog())
                LogText(err + QStringLiteral(": ") + TCommonLogger::BufToHex(raw));
            if (last)
                showLineWarning();
            break;
        case TReplyKind::Short:
            FLateReplyDue = true;
            fail(err);
            break;
        case TReplyKind::BadCheck:
            fail(err);
            if (last)
                showLineWarning();
            break;
        case TReplyKind::Unreadable: fail(err); break;
        }
    }
    return err;
}

QString TProg::TlvExchange(uint32_t ID, const TTlvCmdArray &Items, TTlvCmdArray &ReplyItems, bool Secret)
{
    ReplyItems.clear();
    QByteArray tail, tailSecret;
    PutLE(tail, ID, 4);
    tailSecret.fill('\0', 4);
    for (const TTlvCmd &it : Items) {
        tail += it.ToBuf();
        tailSecret += QByteArray(2, '\0') + QByteArray(it.Len(), Secret ? '\1' : '\0');
    }
    QByteArray body = LoaderCmdBody(TLoaderOp::Tlv);
    PutLE(body, uint64_t(1 + 2 + tail.size() + 3), 2); // the whole unstuffed frame
    TLoaderRequest request{TLoaderOp::Tlv, body + tail, int(Items.size())};
    request.secret = QByteArray(body.size(), '\0') + tailSecret;
    QByteArray reply;
    const QString err = Exchange(request, reply);
    if (!err.isEmpty())
        return err;
    if (!SplitTlvItems(reply, ReplyItems))
        return fail(kParseError);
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
    constexpr int kTestBytes = 200;
    QByteArray test;
    if (!randomBytes(test, kTestBytes))
        return fail(kNoRandom);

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
    const TLoaderOp op = OnlyOnce ? TLoaderOp::ReadIdOnce : TLoaderOp::ReadId;
    QString err = Exchange({op, LoaderCmdBody(op)}, reply);
    if (!err.isEmpty())
        return err;
    ID = uint32_t(GetLE(reply, 2, 2));
    if (ID == 0xFFFF) {
        err = Exchange({TLoaderOp::ReadLongId, LoaderCmdBody(TLoaderOp::ReadLongId)}, reply);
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
        const QString err = Exchange({TLoaderOp::Versions, LoaderCmdBody(TLoaderOp::Versions, ID)}, reply);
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
        const QString err = Exchange({TLoaderOp::VersionText, LoaderCmdBody(TLoaderOp::VersionText, ID)}, reply);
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
    const TLoaderOp op = Ex ? TLoaderOp::EmergencyPassword : TLoaderOp::Password;
    QByteArray body = LoaderCmdBody(op, ID);
    PutLE(body, Pass, 4);
    TLoaderRequest request{op, body};
    request.secret = secretTail(int(body.size()), 4);
    QByteArray reply;
    const QString err = Exchange(request, reply);
    if (!err.isEmpty())
        return err;
    return uint8_t(reply[1]) == 0x00 ? QString() : fail(kParseError);
}

QString TProg::CheckPassCrypt(uint32_t ID, uint32_t Pass, bool Ex, bool &IsSupported)
{
    IsSupported = false;
    // Any 32 random bits make a salt: the device takes it as sent.
    QByteArray saltBytes;
    if (!randomBytes(saltBytes, 4)) {
        DoProgress(0, 0);
        return fail(kNoRandom);
    }
    const uint32_t salt = uint32_t(GetLE(saltBytes, 0, 4));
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
        result = TlvExchange(ID, {TTlvCmd::Create(3, value)}, reply, true);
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
    QByteArray challenge;
    if (!randomBytes(challenge, 8))
        return fail(kNoRandom);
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
    const QString err = Exchange({TLoaderOp::ConfirmWrite, LoaderCmdBody(TLoaderOp::ConfirmWrite, ID)}, reply);
    if (!err.isEmpty())
        return err;
    const uint8_t status = uint8_t(reply[1]);
    if ((Cmd == 6 && status == 0x00) || (Cmd == 7 && status == 0xFF))
        return QString();
    return fail(QStringLiteral("Внутренняя ошибка устройства"));
}
