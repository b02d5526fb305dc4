#include "uSimLoaderDevice.h"

#include "uSimKey.h"
#include "uSimStats.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringEncoder>

#include <algorithm>

namespace {

// Device error codes (status 0x10 + code).
constexpr uint8_t kUnsupported = 1;
constexpr uint8_t kPasswordNeeded = 2;

constexpr int kIdentRecordsSize = 212;

uint32_t U16(const QByteArray &b, int at)
{
    return uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8);
}

uint32_t U32(const QByteArray &b, int at)
{
    return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) | (uint32_t(uint8_t(b[at + 2])) << 16)
         | (uint32_t(uint8_t(b[at + 3])) << 24);
}

QByteArray Le16(uint32_t v)
{
    QByteArray b(2, '\0');
    b[0] = char(v & 0xFF);
    b[1] = char((v >> 8) & 0xFF);
    return b;
}

QByteArray Le32(uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

QByteArray Ok(const QByteArray &data = {})
{
    return QByteArray(1, '\0') + data;
}

QByteArray Error(uint8_t code)
{
    QByteArray b(2, '\0');
    b[0] = char(0x10);
    b[1] = char(code);
    return b;
}

QByteArray Item(uint8_t tag, const QByteArray &value)
{
    QByteArray b;
    b.append(char(tag));
    b.append(char(value.size()));
    b.append(value);
    return b;
}

QByteArray ErrorItem(uint8_t tag, uint8_t code)
{
    return Item(uint8_t(tag | 0x80), QByteArray(1, char(code)));
}

TSimLoaderReply Answer(const QByteArray &body)
{
    TSimLoaderReply r;
    r.answer = true;
    r.body = body;
    return r;
}

QByteArray InternalError()
{
    return QByteArray(1, char(0x01));
}

QString VersionByte(uint8_t v)
{
    return QString("%1.%2").arg(v / 10).arg(v % 10);
}

} // namespace

TSimLoaderDevice::TSimLoaderDevice(uint32_t id, const TSimLoaderOptions &options, const TSimKeys &keys,
                                   TSimStats &stats, std::unique_ptr<TSimKey> deviceKey, uint64_t seed)
    : fId(id), fOptions(options), fKeys(keys), fStats(stats), fDeviceKey(std::move(deviceKey)), fRng(seed ^ id),
      fPass(options, stats,
            options.devicePasswords.count(id) ? std::optional<uint32_t>(options.devicePasswords.at(id)) : options.password)
{
    if (const auto miss = options.missBlocks.find(id); miss != options.missBlocks.end())
        fMiss = miss->second;
}

TSimLoaderDevice::~TSimLoaderDevice() = default;

bool TSimLoaderDevice::ForMe16(const QByteArray &body, int at) const
{
    return fId < 0x10000 && U16(body, at) == fId;
}

bool TSimLoaderDevice::ForMe32(const QByteArray &body, int at) const
{
    return U32(body, at) == fId;
}

void TSimLoaderDevice::Leave()
{
    fPass.Forget();
    fFlash.Restart();
}

QByteArray TSimLoaderDevice::VersionsText() const
{
    const QString text = fOptions.versText.isEmpty()
        ? QString("Загрузчик %1, программа %2").arg(VersionByte(fOptions.loaderVer), VersionByte(fOptions.progVer))
        : fOptions.versText;
    QStringEncoder cp1251("windows-1251");
    return cp1251.encode(text);
}

TSimLoaderReply TSimLoaderDevice::Handle(const QByteArray &body)
{
    const uint8_t code = uint8_t(body[0]);
    switch (code) {
    case 0x0C:
        return Answer(Ok(Le16(fId < 0x10000 ? fId : 0xFFFF)));
    case 0x8C:
        return Answer(Ok(Le32(fId)));
    case 0x0B:
        if (!ForMe16(body, 1))
            return {};
        return Answer(Ok(QByteArray(1, char(fOptions.loaderVer)) + QByteArray(1, char(fOptions.progVer))));
    case 0x8B:
        if (!ForMe32(body, 1))
            return {};
        return Answer(Ok(VersionsText() + QByteArray(1, '\0')));
    case 0x8D:
    case 0x8F: {
        if (!ForMe32(body, 1))
            return {};
        const uint32_t given = U32(body, 5);
        const uint8_t result = fPass.Check(code == 0x8F, [given](uint32_t p) { return p == given; });
        return Answer(result ? Error(result) : Ok());
    }
    case 0x10:
        return Tlv(body);
    case 0x02:
    case 0x82:
        return StartWrite(body, code & 0x80);
    case 0x04:
    case 0x05:
    case 0x84:
    case 0x85:
        return WriteBlock(body, code & 0x80);
    case 0x06:
    case 0x07:
        Broadcast(body);
        return {};
    case 0x0A:
    case 0x8A:
        if (!((code & 0x80) ? ForMe32(body, 1) : ForMe16(body, 1)))
            return {};
        fStats.Add("confirms");
        return Answer(QByteArray(1, char(fFlash.ConfirmStatus())));
    case 0x03:
    case 0x83:
        if (!((code & 0x80) ? ForMe32(body, 1) : ForMe16(body, 1)))
            return {};
        fFlash.StartRead();
        fStats.Add("readstarts");
        return Answer(Ok());
    case 0x08:
    case 0x09:
    case 0x88:
    case 0x89:
        return ReadBlock(body, code & 0x80);
    default:
        return Answer(Error(kUnsupported));
    }
}

TSimLoaderReply TSimLoaderDevice::Tlv(const QByteArray &body)
{
    if (body.size() < 7)
        return Answer(Error(kUnsupported));
    if (!ForMe32(body, 3))
        return {};
    struct TItem {
        uint8_t tag;
        QByteArray value;
    };
    std::vector<TItem> items;
    for (int at = 7; at < body.size();) {
        if (at + 2 > body.size() || at + 2 + uint8_t(body[at + 1]) > body.size() || items.size() >= 100)
            return Answer(Error(kUnsupported));
        const int len = uint8_t(body[at + 1]);
        items.push_back({uint8_t(body[at]), body.mid(at + 2, len)});
        at += 2 + len;
    }
    const bool hasTest = std::any_of(items.begin(), items.end(), [](const TItem &i) { return i.tag == 4; });

    TSimLoaderReply r = Answer(Ok());
    for (const TItem &item : items) {
        fStats.Add(QString("tag%1").arg(item.tag));
        switch (item.tag) {
        case 1: {
            if (item.value.size() != 4) {
                r.body += ErrorItem(1, kUnsupported);
                break;
            }
            const uint32_t proposed = U32(item.value, 0);
            r.body += Item(1, Le32(fOptions.maxBaud));
            r.switchBaud = std::min(proposed, fOptions.maxBaud);
            r.switchTentative = hasTest && fOptions.speedTest;
            break;
        }
        case 2:
            if (fOptions.ident.none || item.value.size() != 8)
                r.body += ErrorItem(2, kUnsupported);
            else
                r.body += Item(2, IdentRecords(item.value));
            break;
        case 3: {
            if (!fOptions.hashedPassword || item.value.size() != 25) {
                r.body += ErrorItem(3, kUnsupported);
                break;
            }
            // The client hashes the salt as sent (4 bytes) followed by the password, both little-endian.
            const QByteArray salt = item.value.mid(1, 4);
            const QByteArray digest = item.value.mid(5, 20);
            const uint8_t result = fPass.Check(item.value[0] != 0, [&](uint32_t p) {
                return QCryptographicHash::hash(salt + Le32(p), QCryptographicHash::Sha1) == digest;
            });
            r.body += result ? ErrorItem(3, result) : Item(3, StatusValue());
            break;
        }
        case 4:
            if (!fOptions.speedTest) {
                r.body += ErrorItem(4, kUnsupported);
            } else if (item.value.isEmpty()) {
                r.body += Item(4, StatusValue());
            } else if (uint8_t(item.value[0]) == 0x01) {
                r.body += Item(4, item.value.mid(1));
            } else if (uint8_t(item.value[0]) == 0x02) {
                r.speedConfirmed = true;
                fStats.Add("speedconfirms");
                r.body += Item(4, StatusValue());
            } else {
                r.body += ErrorItem(4, kUnsupported);
            }
            break;
        default:
            r.body += ErrorItem(item.tag, kUnsupported);
            break;
        }
    }
    return r;
}

QByteArray TSimLoaderDevice::StatusValue() const
{
    return fOptions.emptyStatusItems ? QByteArray() : QByteArray(1, '\0');
}

QByteArray TSimLoaderDevice::IdentRecords(const QByteArray &r1)
{
    const TSimIdentFaults &f = fOptions.ident;
    QByteArray challenge = r1;
    if (f.wrongR1)
        challenge[0] = char(challenge[0] ^ 0x01);
    QByteArray r2(8, '\0');
    for (char &c : r2)
        c = char(fRng());

    QByteArray ida = challenge + r2;
    QByteArray idaSign = fDeviceKey->Sign(IdentDigest(ida));
    if (f.badSign)
        idaSign[31] = char(idaSign[31] ^ 0x01);
    ida += idaSign;

    QByteArray pba = Le32(f.wrongId ? fId + 1 : fId) + fDeviceKey->PublicRaw();
    TSimKey *signer = f.unsignedKey ? fKeys.stranger : fKeys.maker;
    pba += signer->Sign(IdentDigest(pba));

    QByteArray records = ida + pba;
    Q_ASSERT(records.size() == kIdentRecordsSize);
    if (f.shortRecord)
        records.chop(12);
    return records;
}

TSimLoaderReply TSimLoaderDevice::StartWrite(const QByteArray &body, bool longId)
{
    if (!(longId ? ForMe32(body, 1) : ForMe16(body, 1)))
        return {};
    const int at = longId ? 5 : 3;
    const uint32_t length = uint8_t(body[at]) | (uint8_t(body[at + 1]) << 8) | (uint8_t(body[at + 2]) << 16);
    if (!fPass.WriteAllowed()) {
        fStats.Add("needpass");
        return Answer(Error(kPasswordNeeded));
    }
    if (length == 0)
        return Answer(InternalError());
    fFlash.StartWrite(length);
    fStats.Add("writestarts");
    return Answer(Ok());
}

TSimLoaderReply TSimLoaderDevice::WriteBlock(const QByteArray &body, bool longId)
{
    if (!(longId ? ForMe32(body, 1) : ForMe16(body, 1)))
        return {};
    const bool second = body[0] & 1;
    switch (fFlash.WriteBlock(second, body.mid(longId ? 5 : 3))) {
    case TSimLoaderFlash::blkNew:
        fStats.Add("blocks");
        return Answer(Ok());
    case TSimLoaderFlash::blkRepeat:
        fStats.Add("repeats");
        return Answer(Ok());
    case TSimLoaderFlash::blkLast: {
        fStats.Add("blocks");
        Programmed();
        // The device programs flash before it answers the last block and hears nothing meanwhile.
        TSimLoaderReply r = Answer(Ok());
        r.delayMs = r.busyMs = fOptions.programDelayMs;
        return r;
    }
    default:
        fStats.Add("badsequence");
        return Answer(InternalError());
    }
}

void TSimLoaderDevice::Broadcast(const QByteArray &body)
{
    const bool second = body[0] & 1;
    switch (fFlash.Broadcast(second, body.mid(1), fMiss)) {
    case TSimLoaderFlash::blkNew:
        fStats.Add("blocks");
        break;
    case TSimLoaderFlash::blkRepeat:
        fStats.Add("repeats");
        break;
    case TSimLoaderFlash::blkLast:
        fStats.Add("blocks");
        Programmed();
        break;
    case TSimLoaderFlash::blkMissed:
        fStats.Add("missed");
        break;
    default:
        fStats.Add("badsequence");
        break;
    }
}

void TSimLoaderDevice::Programmed()
{
    fStats.Add("programs");
    fStats.Add(QString("programs.%1").arg(fId));
    if (fStoreFile.isEmpty())
        return;
    QFile f(fStoreFile);
    const QByteArray written = fFlash.Written();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(written) != written.size())
        fStats.Add("storefailed");
}

TSimLoaderReply TSimLoaderDevice::ReadBlock(const QByteArray &body, bool longId)
{
    if (!(longId ? ForMe32(body, 1) : ForMe16(body, 1)))
        return {};
    bool repeat = false;
    const QByteArray block = fFlash.ReadBlock(body[0] & 1, repeat);
    if (block.isEmpty()) {
        fStats.Add("badsequence");
        return Answer(InternalError());
    }
    fStats.Add(repeat ? "readrepeats" : "readblocks");
    return Answer(Ok(block));
}
