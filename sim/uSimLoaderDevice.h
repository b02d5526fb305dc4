#pragma once
#include "uSimLoaderFlash.h"
#include "uSimLoaderOptions.h"
#include "uSimLoaderPass.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <memory>
#include <random>

class TSimKey;
class TSimStats;

// What a device does about one request: its answer, and what happens to the line afterwards.
struct TSimLoaderReply {
    bool answer = false;
    QByteArray body; // status and data, unstuffed, without the check
    int delayMs = 0;
    int busyMs = 0;               // the device hears nothing meanwhile (programming flash)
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
    TSimLoaderFlash &Flash() { return fFlash; }
    // Where each program written is dumped (empty = nowhere).
    void SetStoreFile(const QString &fileName) { fStoreFile = fileName; }
    TSimLoaderReply Handle(const QByteArray &body);
    // The client left programming mode: the device restarts and forgets the checked password.
    void Leave();

private:
    bool ForMe16(const QByteArray &body, int at) const;
    bool ForMe32(const QByteArray &body, int at) const;
    TSimLoaderReply Tlv(const QByteArray &body);
    QByteArray IdentRecords(const QByteArray &r1);
    // The value of a TLV item that tells success alone.
    QByteArray StatusValue() const;
    QByteArray VersionsText() const;
    TSimLoaderReply StartWrite(const QByteArray &body, bool longId);
    TSimLoaderReply WriteBlock(const QByteArray &body, bool longId);
    TSimLoaderReply ReadBlock(const QByteArray &body, bool longId);
    void Broadcast(const QByteArray &body);
    void Programmed();

    uint32_t fId;
    const TSimLoaderOptions &fOptions;
    TSimKeys fKeys;
    TSimStats &fStats;
    std::unique_ptr<TSimKey> fDeviceKey;
    std::mt19937_64 fRng;

    TSimLoaderPass fPass;

    TSimLoaderFlash fFlash;
    std::map<int, int> fMiss;
    QString fStoreFile;
};
