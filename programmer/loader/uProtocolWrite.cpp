// Program images between a file and a device in programming mode: write, multi-write and read, one
// 512-byte block per exchange.
#include "uCifUtils.h"
#include "uMyComPort.h"
#include "uPassRequest.h"
#include "uProtocol.h"
#include "uSafeFile.h"

#include <algorithm>

namespace {

constexpr int kBlock = 512;
constexpr int kBlockReply = 1 + 1 + kBlock + 2; // start, status, data, check
constexpr int kAttempts = 9;
constexpr int kMultiTries = 11;
constexpr uint32_t kSixDigits = 1000000;

const QString kCancelled = QStringLiteral("Прервано пользователем");

QString needPassword()
{
    return DeviceErrorText(2);
}

// Cut to DLen and padded with zeros to whole blocks; a shorter image is padded up to DLen as well.
QByteArray prepareImage(const QByteArray &TempFile, int32_t DLen)
{
    const int len = std::max<int32_t>(DLen, 0);
    QByteArray image = TempFile.left(len);
    const int padded = (len + kBlock - 1) / kBlock * kBlock;
    image.append(QByteArray(padded - int(image.size()), '\0'));
    return image;
}

// An emergency password may be given with more digits than the device keeps: its last six count.
bool overSixDigits(uint32_t Pass)
{
    return Pass >= kSixDigits;
}

bool hasSignature(const QByteArray &bytes)
{
    return bytes == ".CiF" || bytes == "3CiF";
}

} // namespace

int LastBlockAttempts(uint32_t RC)
{
    if (RC == 0)
        return 29;
    return std::max<int>(1, int(15000 / RC) - 1);
}

QString TProg::StartWrite(uint32_t ID, int32_t DLen)
{
    QByteArray body = CmdWithId(ID, 0x02, 0x82);
    PutLE(body, uint32_t(DLen), 3);
    QByteArray reply;
    return Exchange(MakeFrame(body), reply, 0, 0, kAttempts);
}

QString TProg::UnlockWrite(uint32_t ID, int32_t DLen, uint32_t &Pass, bool &IsExPass)
{
    bool firstFailure = true;
    for (;;) {
        QString err = StartWrite(ID, DLen);
        if (err.isEmpty())
            return err;
        if (err == needPassword() && firstFailure && Pass != 0) {
            firstFailure = false;
            err = CheckPass(ID, Pass, IsExPass, true);
            if (!err.isEmpty() && IsExPass && overSixDigits(Pass))
                err = CheckPass(ID, Pass % kSixDigits, true, true);
            if (err.isEmpty())
                continue;
        }
        if (err == needPassword() && Pass == 0) {
            uint32_t asked = 0;
            bool askedEx = false;
            if (AskForPass(asked, askedEx) && asked != 0) {
                Pass = asked;
                IsExPass = askedEx;
                firstFailure = true;
                continue;
            }
        }
        return err;
    }
}

QString TProg::Write(const QByteArray &TempFile, uint32_t ID, int32_t DLen, uint32_t Pass, bool IsExPass)
{
    QString err = SetMaxSpeed(ID);
    if (err.isEmpty())
        err = UnlockWrite(ID, DLen, Pass, IsExPass);
    if (!err.isEmpty())
        return err;
    const QByteArray image = prepareImage(TempFile, DLen);
    const int blocks = int(image.size()) / kBlock;
    DoProgress(DLen, 0);
    int32_t sent = 0;
    uint8_t odd = 0;
    for (int b = 0; b < blocks && !FTerminated; ++b) {
        const QByteArray frame =
            MakeFrame(CmdWithId(ID, uint8_t(0x04 + odd), uint8_t(0x84 + odd)) + image.mid(b * kBlock, kBlock));
        const bool last = b == blocks - 1;
        const int attempts = last ? LastBlockAttempts(FComPort->Timeouts()->ReadTotalTimeoutConstant) : kAttempts;
        QByteArray reply;
        err = Exchange(frame, reply, 4, 0, attempts);
        if (!err.isEmpty())
            return err;
        sent += kBlock;
        DoProgress(DLen, sent);
        odd ^= 1;
    }
    return sent < DLen ? fail(kCancelled) : QString();
}

QString TProg::UnlockMultiWrite(uint32_t ID, int32_t DLen, uint32_t Pass)
{
    QString err = StartWrite(ID, DLen);
    if (err != needPassword() || Pass == 0)
        return err;
    // No dialog here: the given password is tried as an ordinary one, then as an emergency one.
    err = CheckPass(ID, Pass, false, true);
    if (!err.isEmpty())
        err = CheckPass(ID, Pass, true, true);
    if (!err.isEmpty() && overSixDigits(Pass))
        err = CheckPass(ID, Pass % kSixDigits, true, true);
    return err.isEmpty() ? StartWrite(ID, DLen) : err;
}

QString TProg::MultiWrite(const QByteArray &TempFile, const TIDs &IDs, int32_t DLen, const QVector<uint32_t> &Pass)
{
    // The devices share one line at its nominal rate: no speed negotiation.
    for (int i = 0; i < IDs.size(); ++i) {
        const uint32_t p = i < Pass.size() ? Pass[i] : Pass.value(0, 0);
        const QString err = UnlockMultiWrite(IDs[i], DLen, p);
        if (!err.isEmpty())
            return QString::number(IDs[i]) + QStringLiteral(" - ") + err;
    }
    const QByteArray image = prepareImage(TempFile, DLen);
    const int blocks = int(image.size()) / kBlock;
    DoProgress(DLen, 0);
    int32_t done = 0;
    uint8_t code = 0x06;
    for (int b = 0; b < blocks && !FTerminated; ++b) {
        const QByteArray frame = MakeFrame(QByteArray(1, char(code)) + image.mid(b * kBlock, kBlock));
        QString err;
        bool good = false;
        for (int t = 0; t < kMultiTries && !good && !FTerminated; ++t) {
            QByteArray none;
            err = Exchange(frame, none, -1, 0, kAttempts);
            // Every device must hold the block; one that does not makes it go out again to all.
            for (int i = 0; err.isEmpty() && i < IDs.size(); ++i) {
                err = ConfirmWrite(IDs[i], code);
                if (!err.isEmpty() && UseLog())
                    LogText(QStringLiteral("%1: блок %2 не подтвержден").arg(IDs[i]).arg(b));
            }
            good = err.isEmpty();
        }
        if (!good)
            return FTerminated ? fail(kCancelled) : err;
        done += kBlock;
        DoProgress(DLen, done);
        code = code == 0x06 ? 0x07 : 0x06;
    }
    return done < DLen ? fail(kCancelled) : QString();
}

QString TProg::Read(const QString &FN, uint32_t ID, int32_t GLen)
{
    QString err = SetMaxSpeed(ID);
    if (!err.isEmpty())
        return err;
    QByteArray body = CmdWithId(ID, 0x03, 0x83);
    PutLE(body, GLen == -1 ? uint32_t(cOldImageLarge) : uint32_t(GLen), 3);
    QByteArray reply;
    err = Exchange(MakeFrame(body), reply, 0, 0, kAttempts);
    if (!err.isEmpty())
        return err;
    // A length learned from the first block: until then one byte, so that one block is read.
    const bool learn = GLen == 0 || GLen == -1;
    int64_t target = learn ? 1 : GLen;
    DoProgress(GLen, 0);
    QByteArray data;
    bool first = true;
    uint8_t odd = 0;
    while (data.size() < target && !FTerminated) {
        err = Exchange(MakeFrame(CmdWithId(ID, uint8_t(0x08 + odd), uint8_t(0x88 + odd))), reply, kBlockReply, 0,
                       kAttempts);
        if (!err.isEmpty())
            return err;
        QByteArray block = reply.mid(2, kBlock);
        if (first && GLen == -1) {
            // A signed program carries its length in front; an old one has one of two fixed sizes.
            if (hasSignature(block.mid(4, 4))) {
                target = int64_t(GetLE(block, 0, 4));
                block.remove(0, 4);
            } else {
                const uint32_t size = uint32_t(GetLE(block, 0, 3)) & 0x7FFFFF;
                target = size > cOldImageSmall ? cOldImageLarge : cOldImageSmall;
            }
        } else if (first && GLen == 0) {
            target = int64_t(GetLE(block, 0, 4));
            block.remove(0, 4);
        }
        first = false;
        data += block;
        DoProgress(int32_t(target), int32_t(data.size()));
        odd ^= 1;
    }
    if (data.size() < target)
        return fail(kCancelled);
    // An existing file is replaced only by a complete copy: a full disk leaves it as it was.
    err = SaveFileSafely(FN, data.left(qsizetype(target)));
    return err.isEmpty() ? QString() : fail(err);
}
