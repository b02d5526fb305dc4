#pragma once
// The authenticity check after a version request, as the version panel shows it: which stamp, which
// hint, and the error a user must see.

#include <QString>

class TProg;

enum TStampImage { siNone = -1, siPassed = 0, siFailed = 1 };

struct TAuthStamp
{
    bool Done = false;  // false: the ID text was refused and the stamp stays as it was
    int Image = siNone; // TStampImage
    QString Hint;
    QString Error; // shown in a message when not empty: a refused ID, or the stage and its failure
};

// IdText is the ID field's text (read first by the caller when it was empty).
[[nodiscard]] TAuthStamp RunAuthCheck(TProg &Prog, const QString &IdText);

// The hint of each outcome.
[[nodiscard]] QString AuthHint(bool PublicKey, bool PrivateKey);
inline const QString kAuthUnsupported = QStringLiteral("Устройство не поддерживает функцию проверки подлинности");
