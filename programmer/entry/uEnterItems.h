#pragma once
// One command of a switch-to-loader series and the special kinds of command. The named byte
// sequences are data (kEnterCommands); an item is built from a settings text, a command text and a
// pause, as the series table gives them.

#include <QByteArray>
#include <QString>

#include <cstdint>

class TMyComPort;
class TEnterItemList;

// The command text rule: at least 3 characters and no space means characters (code page 1251);
// anything else is hexadecimal pairs separated by one character, "7F 02 57".
[[nodiscard]] QByteArray EnterCmdFromText(const QString &Text);

// The command text of a named sequence ("W1", "M2", ...); empty for an unknown name.
[[nodiscard]] QString EnterCommandText(const char *Name);
// The bytes of a named sequence ("W1", "M2", ...); empty for an unknown name.
[[nodiscard]] QByteArray EnterCommandBytes(const char *Name);

// The default pause after an item that names none.
constexpr int kDefaultItemPauseMs = 50;
// Between the mark-parity first byte of a 9-bit command and the rest.
constexpr int kNineBitGapMs = 10;

class TEnterItem
{
public:
    TEnterItem(TEnterItemList *AOwner, const QString &AParams, const QByteArray &ACmd, int32_t APause,
               const QString &ATitle = QString());
    virtual ~TEnterItem() = default;

    // Raises std::runtime_error with the text that ends the series.
    virtual void Execute(int64_t ADevID, const QString &APassword);

    TEnterItemList *Owner() const { return FOwner; }
    const QByteArray &Cmd() const { return FCmd; }
    const QString &Params() const { return FParams; }
    int32_t Pause() const { return FPause; }
    // The wait after the item: the pause, or the default when it names none.
    int32_t EffectivePause() const { return FPause > 0 ? FPause : kDefaultItemPauseMs; }
    const QString &Title() const { return FTitle; }

protected:
    TMyComPort &Port() const;
    // Puts Params on the port when it holds other settings.
    void ApplyParams(const QString &Params) const;

    TEnterItemList *FOwner;
    QByteArray FCmd;
    // Which bytes of FCmd never reach a log (a password); empty when all may.
    QByteArray FCmdSecret;
    QString FParams;
    int32_t FPause;
    QString FTitle;
};

// The ninth bit of the first byte is the parity bit: mark for the first byte, space for the rest.
class TEnter9BitItem : public TEnterItem
{
public:
    using TEnterItem::TEnterItem;
    void Execute(int64_t ADevID, const QString &APassword) override;
};

// The plain device-packet switch (Z1) for controllers without protection.
class TEnterZirelPassItem : public TEnterItem
{
public:
    using TEnterItem::TEnterItem;
    void Execute(int64_t ADevID, const QString &APassword) override;
};

// The switch of protected controllers: encrypted under the password over a session on the port as
// the item before left it; only the result is sent at the item's own settings.
class TEnterZirelCryptItem : public TEnterItem
{
public:
    using TEnterItem::TEnterItem;
    void Execute(int64_t ADevID, const QString &APassword) override;
};

// The administrator password in protocol 2.0 (register 501, or 511 when 501 is not acknowledged)
// before the 2.0 switch W1.
class TEnter20PassItem : public TEnterItem
{
public:
    using TEnterItem::TEnterItem;
    void Execute(int64_t ADevID, const QString &APassword) override;

    // The password packet for one register code, in the ID form of ADevID; `Secret` (when given) gets
    // the mask of its password bytes and check for the log.
    [[nodiscard]] static QByteArray PassPacket(int64_t ADevID, const QString &APassword, int ACode,
                                               QByteArray *Secret = nullptr);
};
