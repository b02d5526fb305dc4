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

namespace {

bool wellFormed(const QString &hex)
{
    static const QRegularExpression kHex(QStringLiteral("^[0-9A-Fa-f]{128}$"));
    return kHex.match(hex).hasMatch();
}

QString settingText()
{
    const QSettings settings(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
    return settings.value(kMakerPublicKeySetting).toString().trimmed();
}

bool settingPresent()
{
    const QSettings settings(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
    return settings.contains(kMakerPublicKeySetting);
}

// Text with %1 the setting's name and %2 the file that holds it.
QString withSettingPlace(const QString &text)
{
    const QSettings settings(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
    return text.arg(kMakerPublicKeySetting, settings.fileName());
}

} // namespace

QByteArray MakerPublicKey()
{
    if (!settingPresent())
        return DefaultMakerPublicKey();
    const QString hex = settingText();
    if (!wellFormed(hex))
        return {};
    return QByteArray::fromHex(hex.toLatin1());
}

QString MakerKeyProblem()
{
    if (!settingPresent() || wellFormed(settingText()))
        return {};
    return withSettingPlace(QStringLiteral("Открытый ключ производителя не настроен: параметр %1 в %2 должен "
                                           "содержать 128 шестнадцатеричных цифр (X, затем Y)"));
}

QString MakerKeyNote(const TAuthResult &Result)
{
    if (Result.PublicKey || settingPresent())
        return {};
    return withSettingPlace(QStringLiteral("Проверка выполнена встроенным ключом производителя; другой ключ "
                                           "задается параметром %1 в %2 (128 шестнадцатеричных цифр)"));
}

QString AuthOutcomeText(const TAuthResult &Result)
{
    if (Result.Passed())
        return {};
    if (Result.PublicKey)
        return QStringLiteral("Устройство не прошло проверку подлинности закрытого ключа");
    if (Result.PrivateKey)
        return QStringLiteral("Устройство не прошло проверку подлинности открытого ключа");
    return QStringLiteral("Устройство не прошло проверку подлинности");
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
