#include "uAuthStamp.h"

#include "uAuthCheck.h"
#include "uIdRules.h"
#include "uProtocol.h"
#include "uWriteRules.h"

#include <exception>

QString AuthHint(bool PublicKey, bool PrivateKey)
{
    if (PublicKey && PrivateKey)
        return QStringLiteral("Устройство успешно прошло проверку подлинности");
    if (PublicKey)
        return QStringLiteral("Устройство не прошло проверку подлинности закрытого ключа");
    if (PrivateKey)
        return QStringLiteral("Устройство не прошло проверку подлинности открытого ключа");
    return QStringLiteral("Устройство не прошло проверку подлинности");
}

TAuthStamp RunAuthCheck(TProg &Prog, const QString &IdText)
{
    TAuthStamp r;
    int stage = 1;
    bool publicKey = false;
    bool privateKey = false;
    try {
        const auto id = ParseDeviceId(IdText);
        if (!id) {
            r.Error = wr::kBadId;
            return r;
        }
        stage = 2;
        TIdentInfo info;
        if (!Prog.GetIdentInfo(*id, info).isEmpty()) {
            r.Done = true;
            r.Hint = kAuthUnsupported;
            return r;
        }
        stage = 3;
        const QByteArray makerKey = MakerPublicKey();
        stage = 4;
        publicKey = PublicKeyCheck(info, makerKey);
        stage = 5;
        privateKey = PrivateKeyCheck(info);
    } catch (const std::exception &e) {
        r.Error = QString::number(stage) + QStringLiteral(" | ") + QString::fromUtf8(e.what());
        publicKey = privateKey = false;
    }
    r.Done = true;
    r.Image = publicKey && privateKey ? siPassed : siFailed;
    r.Hint = AuthHint(publicKey, privateKey);
    return r;
}
