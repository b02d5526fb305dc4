// Program images between a file and a device in programming mode: write, multi-write and read, one
// 512-byte block per exchange.
#include "uCifImage.h"
#include "uCifUtils.h"
#include "uMyComPort.h"
#include "uPassRequest.h"
#include "uProtocol.h"
#include "uSafeFile.h"

#include <algorithm>

namespace {

constexpr int kBlock = kLoaderBlock;
constexpr uint32_t kSixDigits = 1000000;
// A device keeps the program's 32-bit length in front of it.
constexpr int kStoredLengthField = 4;

const QString kCancelled = QStringLiteral("Прервано пользователем");

QString needPassword()
{
    return DeviceErrorText(2);
}

// Cut to DLen and padded with zeros to whole blocks.
QByteArray prepareImage(const QByteArray &TempFile, int32_t DLen)
{
    QByteArray image = TempFile.left(DLen);
    const int padded = (DLen + kBlock - 1) / kBlock * kBlock;
    image.append(QByteArray(padded - int(image.size()), '\0'));
    return image;
}

// The start command carries the length in 24 bits, and an image shorter than its length would be
// made up with zeros: either way the device would get something else than the file holds.
QString checkImageLength(const QByteArray &TempFile, int32_t DLen)
{
    return ProgramSizeFits(DLen, TempFile.size()) ? QString() : BadProgramSizeText(DLen);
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
    QByteArray body = LoaderCmdBody(TLoaderOp::StartWrite, ID);
    PutLE(body, uint32_t(DLen), 3);
    QByteArray reply;
    return Exchange({TLoaderOp::StartWrite, body}, reply);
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
    QString err = checkImageLength(TempFile, DLen);
    if (!err.isEmpty())
        return fail(err);
    err = SetMaxSpeed(ID);
    if (err.isEmpty())
        err = UnlockWrite(ID, DLen, Pass, IsExPass);
    if (!err.isEmpty())
        return err;
    const QByteArray image = prepareImage(TempFile, DLen);
    const int blocks = int(image.size()) / kBlock;
    DoProgress(DLen, 0);
    int32_t sent = 0;
    bool second = false;
    for (int b = 0; b < blocks && !FTerminated; ++b) {
        TLoaderRequest block{TLoaderOp::WriteBlock,
                             LoaderCmdBody(TLoaderOp::WriteBlock, ID, second) + image.mid(b * kBlock, kBlock)};
        if (b == blocks - 1)
            block.attempts = LastBlockAttempts(FComPort->Timeouts()->ReadTotalTimeoutConstant);
        QByteArray reply;
        err = Exchange(block, reply);
        if (!err.isEmpty())
            return err;
        sent += kBlock;
        DoProgress(DLen, sent);
        second = !second;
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
    const QString bad = checkImageLength(TempFile, DLen);
    if (!bad.isEmpty())
        return fail(bad);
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
    bool second = false;
    for (int b = 0; b < blocks && !FTerminated; ++b) {
        const QByteArray body = LoaderCmdBody(TLoaderOp::Broadcast, 0, second);
        const uint8_t code = uint8_t(body[0]);
        const TLoaderRequest broadcast{TLoaderOp::Broadcast, body + image.mid(b * kBlock, kBlock)};
        QString err;
        bool good = false;
        for (int t = 0; t < kMultiWriteTries && !good && !FTerminated; ++t) {
            QByteArray none;
            err = Exchange(broadcast, none);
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
        second = !second;
    }
    return done < DLen ? fail(kCancelled) : QString();
}

QString TProg::Read(const QString &FN, uint32_t ID, int32_t GLen)
{
    QByteArray data;
    const QString err = ReadImage(ID, GLen, data);
    if (!err.isEmpty())
        return err;
    // An existing file is replaced only by a complete copy: a full disk leaves it as it was.
    const QString saved = SaveFileSafely(FN, data);
    return saved.isEmpty() ? QString() : fail(saved);
}

QString TProg::ReadImage(uint32_t ID, int32_t GLen, QByteArray &Data)
{
    Data.clear();
    // The start command carries the length in 24 bits: a larger one would reach the device cut.
    if (GLen < -1 || (GLen != -1 && uint32_t(GLen) > kMaxWireLength))
        return fail(QStringLiteral("Недопустимая длина чтения: ") + QString::number(GLen));
    QString err = SetMaxSpeed(ID);
    if (!err.isEmpty())
        return err;
    QByteArray body = LoaderCmdBody(TLoaderOp::StartRead, ID);
    PutLE(body, GLen == -1 ? uint32_t(cOldImageLarge) : uint32_t(GLen), 3);
    QByteArray reply;
    err = Exchange({TLoaderOp::StartRead, body}, reply);
    if (!err.isEmpty())
        return err;
    // A length learned from the first block: until then one byte, so that one block is read.
    const bool learn = GLen == 0 || GLen == -1;
    int64_t target = learn ? 1 : GLen;
    DoProgress(GLen, 0);
    QByteArray data;
    bool first = true;
    bool second = false;
    while (data.size() < target && !FTerminated) {
        err = Exchange({TLoaderOp::ReadBlock, LoaderCmdBody(TLoaderOp::ReadBlock, ID, second)}, reply);
        if (!err.isEmpty())
            return err;
        QByteArray block = reply.mid(2, kBlock);
        if (first && GLen == -1) {
            // A signed program carries its length in front; an old one has one of two fixed sizes.
            if (hasSignature(block.mid(kStoredLengthField, 4))) {
                target = int64_t(GetLE(block, 0, kStoredLengthField));
                block.remove(0, kStoredLengthField);
            } else {
                const uint32_t size = uint32_t(GetLE(block, 0, 3)) & 0x7FFFFF;
                target = size > cOldImageSmall ? cOldImageLarge : cOldImageSmall;
            }
        } else if (first && GLen == 0) {
            target = int64_t(GetLE(block, 0, kStoredLengthField));
            block.remove(0, kStoredLengthField);
        }
        // What the device claims to hold must fit the length a write can give it.
        if (first && target > int64_t(kMaxWireLength))
            return fail(QStringLiteral("Устройство сообщило недопустимую длину программы: ") + QString::number(target));
        first = false;
        data += block;
        DoProgress(int32_t(target), int32_t(data.size()));
        second = !second;
    }
    if (data.size() < target)
        return fail(kCancelled);
    Data = data.left(qsizetype(target));
    return QString();
}

QString TProg::Verify(const QByteArray &TempFile, uint32_t ID, int32_t DLen)
{
    QString err = checkImageLength(TempFile, DLen);
    if (!err.isEmpty())
        return fail(err);
    // A device holds what a write sent (a wrapped program brings its 32-bit length along), or puts
    // the length it was given in front of it: the bytes read back must be the image either way.
    const int32_t length = int32_t(std::min<uint32_t>(uint32_t(DLen) + kStoredLengthField, kMaxWireLength));
    QByteArray held;
    err = ReadImage(ID, length, held);
    if (!err.isEmpty())
        return err;
    const QByteArray written = TempFile.left(DLen);
    if (held.startsWith(written))
        return QString();
    QByteArray prefix;
    PutLE(prefix, uint32_t(DLen), kStoredLengthField);
    if (held.startsWith(prefix) && held.mid(kStoredLengthField).startsWith(written))
        return QString();
    // The first difference as stored verbatim, or behind the length when the length is there.
    const QByteArray got = held.startsWith(prefix) ? held.mid(kStoredLengthField) : held;
    qsizetype at = 0;
    while (at < got.size() && at < written.size() && got[at] == written[at])
        ++at;
    return fail(QStringLiteral("Программа в устройстве отличается от записанной: первое отличие в байте %1").arg(at));
}
