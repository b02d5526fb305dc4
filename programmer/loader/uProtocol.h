#pragma once
// The loader connection: one request-reply exchange with its retries, speed negotiation, ID number,
// versions, password checks and identity records. Every operation returns an error text, empty on success.

#include "uLoaderFrames.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

class TMyComPort;

// One TLV item of command 0x10.
struct TTlvCmd
{
    uint8_t tag = 0;
    QByteArray value;

    static TTlvCmd Create(uint8_t ATag, const QByteArray &AValue) { return TTlvCmd{ATag, AValue}; }
    static TTlvCmd Create(uint8_t ATag, const void *AValue, int ASize)
    {
        return TTlvCmd{ATag, QByteArray(static_cast<const char *>(AValue), ASize)};
    }
    int Len() const { return int(value.size()); }
    QByteArray ToBuf() const { return QByteArray(1, char(tag)) + QByteArray(1, char(value.size())) + value; }
    bool IsError() const { return tag & 0x80; }
    uint64_t AsUInt() const;
};
using TTlvCmdArray = QVector<TTlvCmd>;
int FindTlv(const TTlvCmdArray &items, uint8_t tag);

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

    // Replies come back unstuffed, from the start byte to the check. ReplyLen > 0 is the expected
    // length, 0 a variable one, -1 none.
    [[nodiscard]] QString Exchange(const QByteArray &Frame, QByteArray &Reply, int ReplyLen, int TlvCount = 0,
                                   int Attempts = 9);
    [[nodiscard]] QString TlvExchange(uint32_t ID, const TTlvCmdArray &Items, TTlvCmdArray &ReplyItems);

    // The command byte and the ID: the short code with a 16-bit ID below 0x10000, else the long one.
    static QByteArray CmdWithId(uint32_t ID, uint8_t shortCmd, uint8_t longCmd);

private:
    void DoProgress(int32_t Size, int32_t Done);
    void routePortLog();
    QString fail(const QString &text);
    void readRest(QByteArray &raw, int ReplyLen, uint8_t cmd, int TlvCount);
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
};
