#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>

using uint32_2t = std::array<quint32, 2>;

// Session cipher of the protected device commands: a 64-bit block transform on the GOST 28147-89
// round function in cipher-feedback mode, the last eight bytes first bound to both sync values.
// Only encryption exists on this side. One object per command.
class TCrypt {
public:
    TCrypt() { Clear(); }
    virtual ~TCrypt() = default;

    void Clear()
    {
        ClearKey();
        ClearNewKey();
        ClearSync();
    }
    void ClearKey() { fKey = {0, 0}; }
    void ClearNewKey() { fNewKey = {0, 0}; }
    void ClearSync() { fSync = {0, 0}; }

    // The session key hashed from the password (code page 1251); an empty password gives (0, 0).
    void SetKey(const QString &Pass);
    // False (and an empty outBuffer) when not ready, for fewer than 8 bytes or on any failure.
    // Sets MasterSync, which goes along with the ciphertext.
    [[nodiscard]] bool CryptBuffer(const QByteArray &InBuffer, QByteArray &outBuffer);

    bool KeyIsEmpty() const { return fKey[0] == 0 && fKey[1] == 0; }
    bool SyncIsEmpty() const { return fSync[1] == 0; }
    bool IsReady() const { return !KeyIsEmpty() && !SyncIsEmpty(); }
    bool IsNewKeyEmpty() const { return fNewKey[0] == 0 && fNewKey[1] == 0; }
    quint32 SlaveSync() const { return fSync[1]; }
    void SetSlaveSync(quint32 v) { fSync[1] = v; }
    quint32 MasterSync() const { return fSync[0]; }
    void SetMasterSync(quint32 v) { fSync[0] = v; }
    uint32_2t Key() const { return fKey; }
    void SetKeyWords(const uint32_2t &k) { fKey = k; }

    // Round function: each byte through its table (byte 0 through table 0), then rotate left 11.
    static quint32 Round(quint32 x);
    // Block transform E(k0, k1; N1, N2); the result's first word is N2.
    static uint32_2t Transform(const uint32_2t &key, const uint32_2t &block);
    // Seconds from 30 December 1899 00:00 to the given wall-clock time, low 32 bits.
    static quint32 SecondsSince1899(const QDateTime &t);
    // The same for the current local time.
    static quint32 ClockSeconds();

protected:
    // Where the master sync comes from; the clock unless a test says otherwise.
    virtual quint32 NewMasterSync() const { return ClockSeconds(); }

private:
    uint32_2t fKey;
    uint32_2t fNewKey;
    uint32_2t fSync; // [0] master sync, [1] slave sync
};
