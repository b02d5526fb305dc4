#include "uSimLoaderDevice.h"

#include "uSimKey.h"
#include "uSimStats.h"

#include <QCryptographicHash>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>

namespace {

// Device error codes (status 0x10 + code).
constexpr uint8_t kUnsupported = 1;
constexpr uint8_t kWrongPassword = 3;
constexpr uint8_t kNoMoreTries = 4;
constexpr uint8_t kLockedBase = 10; // 10 + seconds left, 11..39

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

QString VersionByte(uint8_t v)
{
    return QString("%1.%2").arg(v / 10).arg(v % 10);
}

} // namespace

TSimLoaderDevice::TSimLoaderDevice(uint32_t id, const TSimLoaderOptions &options, const TSimKeys &keys,
                                   TSimStats &stats, std::unique_ptr<TSimKey> deviceKey, uint64_t seed)
    : fId(id), fOptions(options), fKeys(keys), fStats(stats), fDeviceKey(std::move(deviceKey)), fRng(seed ^ id)
{
    if (options.lockedFor > 0)
        fLockedUntil = std::chrono::steady_clock::now() + std::chrono::seconds(options.lockedFor);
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
    fPassOk = false;
}

QByteArray TSimLoaderDevice::VersionsText() const
{
    const QString text = fOptions.versText.isEmpty()
        ? QString("Загрузчик %1, программа %2").arg(VersionByte(fOptions.loaderVer), VersionByte(fOptions.progVer))
        : fOptions.versText;
    QStringEncoder cp1251("windows-1251");
    return cp1251.encode(text);
}

uint8_t TSimLoaderDevice::CheckPassword(bool emergency, const TMatch &match)
{
    using namespace std::chrono;
    const auto now = steady_clock::now();
    if (fOptions.maxTries > 0 && fWrongTotal >= fOptions.maxTries)
        return kNoMoreTries;
    if (now < fLockedUntil) {
        fStats.Add("lockedanswers");
        const double left = duration<double>(fLockedUntil - now).count();
        return uint8_t(kLockedBase + std::clamp(int(std::ceil(left)), 1, 29));
    }
    const std::optional<uint32_t> &expected = emergency ? fOptions.emergencyPassword : fOptions.password;
    // A device without a password takes any; an emergency check needs an emergency password.
    const bool ok = expected ? match(*expected) : !emergency;
    if (ok) {
        fWrongInRow = 0;
        fPassOk = true;
        fStats.Add("passok");
        return 0;
    }
    ++fWrongInRow;
    ++fWrongTotal;
    fStats.Add("wrongpass");
    if (fOptions.lockAfter > 0 && fWrongInRow >= fOptions.lockAfter) {
        fWrongInRow = 0;
        fLockedUntil = now + seconds(fOptions.lockSeconds);
    }
    return kWrongPassword;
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
        const uint8_t result = CheckPassword(code == 0x8F, [given](uint32_t p) { return p == given; });
        return Answer(result ? Error(result) : Ok());
    }
    case 0x10:
        return Tlv(body);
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
            const uint8_t result = CheckPassword(item.value[0] != 0, [&](uint32_t p) {
                return QCryptographicHash::hash(salt + Le32(p), QCryptographicHash::Sha1) == digest;
            });
            r.body += result ? ErrorItem(3, result) : Item(3, QByteArray(1, '\0'));
            break;
        }
        case 4:
            if (!fOptions.speedTest) {
                r.body += ErrorItem(4, kUnsupported);
            } else if (item.value.isEmpty()) {
                r.body += Item(4, QByteArray(1, '\0'));
            } else if (uint8_t(item.value[0]) == 0x01) {
                r.body += Item(4, item.value.mid(1));
            } else if (uint8_t(item.value[0]) == 0x02) {
                r.speedConfirmed = true;
                r.body += Item(4, QByteArray(1, '\0'));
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
