#pragma once
// The loader connection: one request-reply exchange with its retries, speed negotiation, ID number,
// versions, password checks and identity records. Every operation returns an error text, empty on success.

#include "uLoaderFrames.h"
#include "uLoaderReply.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

class TMyComPort;

// One request of the loader protocol: the row of the command table it follows and its body.
struct TLoaderRequest
{
    TLoaderOp op;
    QByteArray body;      // command byte and arguments, without the check
    int tlvCount = 0;     // items of a TLV request
    int attempts = 0;     // 0: the row's count
    QByteArray secret{};  // one byte per body byte, non-zero for one that never reaches a log
};

// How long the line is drained after a request went unanswered, before anything is sent again.
uint32_t LateReplyGuardMs(uint32_t ReadTimeoutMs);

// Identity records: the device's answer to a challenge, then its public key signed by the maker.
struct TIdentAnswer
{
    uint64_t R1 = 0;
    uint64_t R2 = 0;
    std::array<uint8_t, 64> sign{};
    static constexpr int Size = 80;
    static constexpr int SignedSize = 16;
    QByteArray Bytes() const;
    static TIdentAnswer FromBytes(const QByteArray &b);
    QByteArray GetHash() const;
};

struct TPublicKeyAnswer
{
    uint32_t ID = 0;
    std::array<uint8_t, 64> publicKey{};
    std::array<uint8_t, 64> sign{};
    static constexpr int Size = 132;
    static constexpr int SignedSize = 68;
    QByteArray Bytes() const;
    static TPublicKeyAnswer FromBytes(const QByteArray &b);
    QByteArray GetHash() const;
};

struct TIdentInfo
{
    TIdentAnswer ida;
    TPublicKeyAnswer pba;
    static constexpr int Size = TIdentAnswer::Size + TPublicKeyAnswer::Size;
};

// SHA-1 of the signed part, made 32 bytes long with the digest's own first 12 bytes.
QByteArray RecordHash(const QByteArray &signedPart);

using TIDs = QVector<uint32_t>;

constexpr std::array<uint32_t, 10> PortSpeeds = {4800,   9600,   19200,  38400,   57600,
                                                 115200, 256000, 512000, 1024000, 1536000};
int SpeedIndex(uint32_t rate);

// Tries of a write's last block: the device programs its flash before it answers, so the block is
// given about 15 s whatever the port's read total time-out constant RC (milliseconds) is.
int LastBlockAttempts(uint32_t RC);

// The exchange-busy flag: the port is in use by an exchange or a worker thread.
bool IsExchangeBusy();
bool TestAndSetExchangeBusy();
void SetExchangeBusy(bool value);

// The line warning ("only one device on the line") is shown by whoever attaches here; the loader
// itself never touches a window.
void SetLineWarningHook(std::function<void()> hook);

class TProg
{
public:
    using TProgressEvent = std::function<void(int32_t Size, int32_t Done)>;

    TProg();
    ~TProg();
    TProg(const TProg &) = delete;
    TProg &operator=(const TProg &) = delete;

    TMyComPort *ComPort() const { return FComPort; }
    void SetComPort(TMyComPort *Port);
    void SetOnProgress(TProgressEvent e) { FOnProgress = std::move(e); }
    const TProgressEvent &OnProgress() const { return FOnProgress; }
    bool Terminated() const { return FTerminated; }
    void SetTerminated(bool v) { FTerminated = v; }
    bool UseLog() const;
    void SetUseLog(bool v);
    bool SpeedIsSet() const { return FSpeedIsSet; }
    void SetSpeedIsSet(bool v) { FSpeedIsSet = v; }
    uint32_t NominalSpeed() const { return FNominalSpeed; }
    // The loader was found already at a negotiated rate (left there by an earlier connection): no new
    // negotiation, and SetNominalSpeed goes back to Nominal.
    void AdoptNegotiatedSpeed(uint32_t Nominal)
    {
        FSpeedIsSet = true;
        FNominalSpeed = Nominal;
    }

    [[nodiscard]] QString GetID(uint32_t &ID, bool OnlyOnce);
    [[nodiscard]] QString GetVers(uint32_t ID, QString &Value);
    [[nodiscard]] QString CheckPass(uint32_t ID, uint32_t Pass, bool Ex, bool TryCrypt);
    [[nodiscard]] QString CheckPassCrypt(uint32_t ID, uint32_t Pass, bool Ex, bool &IsSupported);
    [[nodiscard]] QString GetIdentInfo(uint32_t ID, TIdentInfo &IdentInfo);
    [[nodiscard]] QString ConfirmWrite(uint32_t ID, uint8_t Cmd);
    [[nodiscard]] bool FindMaxPortSpeed(int &pIdx);
    [[nodiscard]] QString SetMaxSpeed(uint32_t ID);
    void SetNominalSpeed();

    // Program images, 512 bytes a block (uProtocolWrite.cpp). TempFile holds the image bytes.
    [[nodiscard]] QString Write(const QByteArray &TempFile, uint32_t ID, int32_t DLen, uint32_t Pass, bool IsExPass);
    // Pass holds one password per ID in the same order, 0 for none.
    [[nodiscard]] QString MultiWrite(const QByteArray &TempFile, const TIDs &IDs, int32_t DLen,
                                     const QVector<uint32_t> &Pass);
    // GLen: a byte count, -1 for the whole program, 0 for the length stored in front of the image.
    [[nodiscard]] QString Read(const QString &FN, uint32_t ID, int32_t GLen);
    // The same into memory: exactly the bytes a file would get.
    [[nodiscard]] QString ReadImage(uint32_t ID, int32_t GLen, QByteArray &Data);
    // Reads back what device ID holds and compares it with the image a Write of the same arguments
    // sent: a device may keep the image as sent or put its 32-bit length in front of it.
    [[nodiscard]] QString Verify(const QByteArray &TempFile, uint32_t ID, int32_t DLen);

    // Replies come back unstuffed, from the start byte to the check.
    [[nodiscard]] QString Exchange(const TLoaderRequest &Request, QByteArray &Reply);
    // `Secret`: the items' values never reach a log.
    [[nodiscard]] QString TlvExchange(uint32_t ID, const TTlvCmdArray &Items, TTlvCmdArray &ReplyItems,
                                      bool Secret = false);

private:
    void DoProgress(int32_t Size, int32_t Done);
    void routePortLog();
    QString fail(const QString &text);
    QByteArray readReply(const TLoaderCmd &cmd, int TlvCount);
    void readUntilSilence(QByteArray &raw);
    void drainLateReply();
    QString ProposeSpeed(uint32_t ID, uint32_t Rate, uint32_t &DeviceMax, bool &CanTest);
    bool TestSpeed(uint32_t ID, const QByteArray &TestBytes);
    [[nodiscard]] QString StartWrite(uint32_t ID, int32_t DLen);
    [[nodiscard]] QString UnlockWrite(uint32_t ID, int32_t DLen, uint32_t &Pass, bool &IsExPass);
    [[nodiscard]] QString UnlockMultiWrite(uint32_t ID, int32_t DLen, uint32_t Pass);

    TMyComPort *FComPort = nullptr;
    TProgressEvent FOnProgress;
    // Written by the user-interface thread's cancel button, read by the worker between blocks.
    std::atomic<bool> FTerminated{false};
    bool FUseLog = false;
    mutable std::mutex FCS;
    bool FSpeedIsSet = false;
    uint32_t FNominalSpeed = 0;
    // A request went unanswered (or its answer stopped short): its answer may still be on its way.
    bool FLateReplyDue = false;
};
