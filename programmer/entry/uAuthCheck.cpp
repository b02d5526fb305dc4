#include "uAuthCheck.h"

#include "ecc.h"

#include <QRegularExpression>
#include <QSettings>

namespace {

// Only the public half exists anywhere in this tree; its private half signs genuine devices.
constexpr char kDefaultMakerKeyHex[] = "15848ECDAFAAC96CC84E5F499C3CADD95EFB52A25E9FEFA145C8BDD370CAD5B9"
                                       "3B4779F2C45BB63B990684266CB74AEB20615019AE4EC47019680D7558428DA2";

template <size_t N>
QByteArray raw(const std::array<uint8_t, N> &a)
{
    return QByteArray(reinterpret_cast<const char *>(a.data()), qsizetype(N));
}

} // namespace

QByteArray DefaultMakerPublicKey()
{
    return QByteArray::fromHex(kDefaultMakerKeyHex);
}

QByteArray MakerPublicKey()
{
    const QSettings settings(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
    if (!settings.contains(kMakerPublicKeySetting))
        return DefaultMakerPublicKey();
    const QString hex = settings.value(kMakerPublicKeySetting).toString().trimmed();
    static const QRegularExpression kHex(QStringLiteral("^[0-9A-Fa-f]{128}$"));
    if (!kHex.match(hex).hasMatch())
        return {};
    return QByteArray::fromHex(hex.toLatin1());
}

bool PublicKeyCheck(const TIdentInfo &Info, const QByteArray &MakerKey)
{
    return EcdsaVerify(MakerKey, Info.pba.GetHash(), raw(Info.pba.sign));
}

bool PrivateKeyCheck(const TIdentInfo &Info)
{
    return EcdsaVerify(raw(Info.pba.publicKey), Info.ida.GetHash(), raw(Info.ida.sign));
}

TAuthResult CheckIdentInfo(const TIdentInfo &Info)
{
    TAuthResult r;
    r.PublicKey = PublicKeyCheck(Info, MakerPublicKey());
    r.PrivateKey = PrivateKeyCheck(Info);
    return r;
}
