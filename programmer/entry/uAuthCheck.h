#pragma once
// The two checks of a device's authenticity over its identity records: its public key bears the
// maker's signature (public-key check), and it holds the matching private key, shown by its
// signature over the fresh challenge (private-key check). Each result is kept on its own, so the
// caller can tell which one failed.
#include "uProtocol.h"

#include <QByteArray>
#include <QString>

// Setting of QSettings("Zirel", "Programmer"): the maker's public key as 128 hex digits, X then Y.
// When it is absent the key built into the program is used.
inline const QString kMakerPublicKeySetting = QStringLiteral("Authenticity/MakerPublicKey");

// The maker's public key built into the program (X then Y, 64 bytes).
QByteArray DefaultMakerPublicKey();
// The key in force: the setting, else the built-in key. A setting that is not 128 hex digits gives an
// empty key, which fails every public-key check rather than trusting another key than the one set.
QByteArray MakerPublicKey();

[[nodiscard]] bool PublicKeyCheck(const TIdentInfo &Info, const QByteArray &MakerKey);
[[nodiscard]] bool PrivateKeyCheck(const TIdentInfo &Info);

struct TAuthResult
{
    bool PublicKey = false;
    bool PrivateKey = false;
    bool Passed() const { return PublicKey && PrivateKey; }
};

// Both checks with the key in force, the public-key check first.
[[nodiscard]] TAuthResult CheckIdentInfo(const TIdentInfo &Info);

// What is wrong with the maker key setting, empty when it is absent (the built-in key) or well formed.
// A check under a malformed setting fails whatever the device holds, so the user hears about the
// setting, not about the device.
QString MakerKeyProblem();
// A failed public-key check under the built-in key (no setting): where another maker key is set; empty
// otherwise.
QString MakerKeyNote(const TAuthResult &Result);
// The text of a failed check, empty when both passed.
QString AuthOutcomeText(const TAuthResult &Result);
