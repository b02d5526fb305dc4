#pragma once
#include "uSimLoaderOptions.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>

class TSimKey;
class TSimStats;

// What a device does about one request: its answer, and what happens to the line afterwards.
struct TSimLoaderReply {
    bool answer = false;
    QByteArray body; // status and data, unstuffed, without the check
    int delayMs = 0;
    uint32_t switchBaud = 0;      // listen at this rate once the answer is out (0 = stay)
    bool switchTentative = false; // go back to the nominal rate unless a good frame comes soon
    bool speedConfirmed = false;
};

// The keys every device of a line needs; owned by the line.
struct TSimKeys {
    TSimKey *maker = nullptr;
    TSimKey *stranger = nullptr; // signs device keys for --ident-unsigned-key
};

// One device in programming mode: its ID, versions, passwords and identity. Requests not meant for
// it (another ID) get no answer.
class TSimLoaderDevice {
public:
    TSimLoaderDevice(uint32_t id, const TSimLoaderOptions &options, const TSimKeys &keys, TSimStats &stats,
                     std::unique_ptr<TSimKey> deviceKey, uint64_t seed);
    ~TSimLoaderDevice();

    uint32_t Id() const { return fId; }
    TSimKey &DeviceKey() const { return *fDeviceKey; }
    TSimLoaderReply Handle(const QByteArray &body);
    // The client left programming mode: the device restarts and forgets the checked password.
    void Leave();

private:
    using TMatch = std::function<bool(uint32_t)>;
    bool ForMe16(const QByteArray &body, int at) const;
    bool ForMe32(const QByteArray &body, int at) const;
    // 0 when the password matches, otherwise the device error code.
    uint8_t CheckPassword(bool emergency, const TMatch &match);
    TSimLoaderReply Tlv(const QByteArray &body);
    QByteArray IdentRecords(const QByteArray &r1);
    QByteArray VersionsText() const;

    uint32_t fId;
    const TSimLoaderOptions &fOptions;
    TSimKeys fKeys;
    TSimStats &fStats;
    std::unique_ptr<TSimKey> fDeviceKey;
    std::mt19937_64 fRng;

    bool fPassOk = false;
    int fWrongInRow = 0;
    int fWrongTotal = 0;
    std::chrono::steady_clock::time_point fLockedUntil{};
};
