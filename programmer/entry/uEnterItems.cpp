#include "uEnterItems.h"

#include "uCodePage.h"
#include "uCrcModbus.h"
#include "uEnterItemList.h"
#include "uEntryGuard.h"
#include "uEntryTiming.h"
#include "uFrame20.h"
#include "uLoaderFrames.h"
#include "uMyComPort.h"
#include "uSecureConnection.h"
#include "uUniPacketBuilder.h"

#include <cstring>
#include <iterator>
#include <stdexcept>

namespace {

struct TNamedCommand
{
    const char *name;
    const char *text; // as EnterCmdFromText reads it
};

// Every byte sequence of the series, once. M2 is not here: it carries the entry guard value.
// clang-format off
constexpr TNamedCommand kEnterCommands[] = {
    {"W1", "7F 02 57 28 3F 40 3F 40 03 03 54"},
    {"W2", "7F 02 57 28 3F 40 3F 40 3E 41 03 03 6A"},
    {"W3", "7F 02 57 28 3F 40 3F 40 3F 40 03 03 6B"},
    {"S1", "02 30 30 50 50"},
    {"T1", "5F 53 45 54 5F 55 50 44 41 54 45 5F 53 4F 46 54 57 41 52 45 5F 4D 4F 44 45 5F 00"},
    {"T2", "_SET_UPDATE_SOFTWARE_MODE_"},
    {"T3", "7E 30 37 3D 4C 4F 41 44 45 52 0D 00"},
    {"T4", "_UPDATE\r"},
    {"L1", "9B 81 01 43 B7"},
    {"L2", "9B FF FF FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 D4 B1"},
    {"X1", "01 30 30 33 02 46 46 46 46 46 46 46 46 46 46 46 46 46 46 46 46 03 32"},
    {"X2", "01 30 30 33 02 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 45 03 32"},
    {"P1", "96 96 A0 82 CA 47 3F 3F 03 81 14"},
    {"P2", "96 96 A0 82 CA 47 3F 3F 3F 03 81 53"},
    {"P3", "16 16 20 02 4A 47 3F 3F 3F 03 01 53"},
    {"P4", "16 16 20 02 4A 47 3F 3F 3E 03 01 52"},
    {"M1", "00 10 31 9B 00 0F 1E 00 01 00 01 00 00 03 68 00 00 00 00 00 00 00 00 00 00 00 10 00 00 27 10 00 00 00 00 00 00 8E 41"},
    {"Z1", "D0 07 0A 10 0D 08 A1"},
    {"Z2", "D0 13 00 B2 9C 02 AE 87 2E A3 DD 91 37"},
    {"Z3", "D0 13 00 A2 9C 02 AE 87 2E A5 DD 93 9B"},
    {"G1", "FB"},
    {"G2", "80 80 80 80 80 D2 7D"},
    {"N1", "10 21 52"},
    {"N2", "FB 80 80 80 80 80 D2 7D"},
    {"N3", "FF"},
};
// clang-format on

// Broadcast, function 6, the guard register := the guard value; the check over the six bytes.
QByteArray ModbusEntryCommand()
{
    QByteArray m;
    for (uint8_t b : {uint8_t(0x00), uint8_t(0x06), uint8_t(kModbusEntryRegister >> 8), uint8_t(kModbusEntryRegister & 0xFF),
                      uint8_t(kModbusEntryGuard >> 8), uint8_t(kModbusEntryGuard & 0xFF)})
        m.append(char(b));
    const uint16_t crc = CrcModbus(reinterpret_cast<const uint8_t *>(m.constData()), size_t(m.size()));
    m.append(char(crc & 0xFF));
    m.append(char(crc >> 8));
    return m;
}

const QString kBad9BitParams = QStringLiteral("Некорректные параметры порта для 9-битной команды");

[[noreturn]] void Raise(const QString &text)
{
    throw std::runtime_error(text.toUtf8().toStdString());
}

} // namespace

QByteArray EnterCmdFromText(const QString &Text)
{
    if (Text.size() >= 3 && !Text.contains(QLatin1Char(' ')))
        return ToCp1251(Text);
    const QString hex = Text + QLatin1Char(' ');
    QByteArray out;
    for (qsizetype k = 0; k < hex.size() / 3; ++k) {
        bool ok = false;
        const uint v = hex.mid(3 * k, 2).toUInt(&ok, 16);
        if (!ok || v > 0xFF)
            Raise(QStringLiteral("Неверная команда: ") + Text);
        out.append(char(v));
    }
    return out;
}

QString EnterCommandText(const char *Name)
{
    if (std::strcmp(Name, "M2") == 0)
        return QString::fromLatin1(ModbusEntryCommand().toHex(' ').toUpper());
    for (const TNamedCommand &c : kEnterCommands)
        if (std::strcmp(Name, c.name) == 0)
            return QString::fromLatin1(c.text);
    return {};
}

QByteArray EnterCommandBytes(const char *Name)
{
    const QString text = EnterCommandText(Name);
    return text.isEmpty() ? QByteArray() : EnterCmdFromText(text);
}

// ---- TEnterItem ---------------------------------------------------------------------------------

TEnterItem::TEnterItem(TEnterItemList *AOwner, const QString &AParams, const QByteArray &ACmd, int32_t APause,
                       const QString &ATitle)
    : FOwner(AOwner), FCmd(ACmd), FParams(AParams), FPause(APause), FTitle(ATitle)
{
}

TMyComPort &TEnterItem::Port() const
{
    TMyComPort *port = FOwner ? FOwner->Port() : nullptr;
    if (!port)
        Raise(QStringLiteral("COM-порт закрыт"));
    return *port;
}

void TEnterItem::ApplyParams(const QString &Params) const
{
    TMyComPort &port = Port();
    // A port that cannot take the settings is seen by the send, which logs it; the series goes on.
    if (port.ParamsAsString() != Params)
        (void)port.SetParams(Params, true);
}

void TEnterItem::Execute(int64_t, const QString &)
{
    ApplyParams(FParams);
    SendEnterCommand(Port(), FCmd, FCmdSecret);
}

// ---- TEnter9BitItem -----------------------------------------------------------------------------

void TEnter9BitItem::Execute(int64_t, const QString &)
{
    if (!FParams.contains(QStringLiteral("-S-")))
        Raise(kBad9BitParams);
    QString mark = FParams;
    mark.replace(QStringLiteral("-S-"), QStringLiteral("-M-"));
    ApplyParams(mark);
    TMyComPort &port = Port();
    // The address byte alone, then the short gap the receivers need to switch their ninth bit.
    (void)SendFrame(port, FCmd.left(1), true);
    WaitMs(kNineBitGapMs);
    if (FCmd.size() > 1) {
        constexpr TParity kSpaceParity = 4;
        port.Settings().SetParity(kSpaceParity);
        (void)port.ApplyParams();
        SendEnterCommand(port, FCmd.mid(1));
    }
}

// ---- TEnterZirelPassItem ------------------------------------------------------------------------

void TEnterZirelPassItem::Execute(int64_t ADevID, const QString &APassword)
{
    FCmd = EnterCommandBytes("Z1");
    TEnterItem::Execute(ADevID, APassword);
}

// ---- TEnterZirelCryptItem -----------------------------------------------------------------------

void TEnterZirelCryptItem::Execute(int64_t ADevID, const QString &APassword)
{
    QByteArray cmd;
    const QString e = MakeEnterCommand(Port(), APassword, cmd);
    if (!e.isEmpty())
        Raise(e);
    FCmd = cmd;
    TEnterItem::Execute(ADevID, APassword);
}

// ---- TEnter20PassItem ---------------------------------------------------------------------------

QByteArray TEnter20PassItem::PassPacket(int64_t ADevID, const QString &APassword, int ACode, QByteArray *Secret)
{
    TUniPacketBuilder b('M');
    b.AddReg(QVariant(ACode));
    const qsizetype passFrom = b.DataText().size();
    b.AddNum(QVariant(APassword));
    // The ID form takes the whole 64-bit number (an address record keeps only 32 bits).
    const QByteArray packet = Frame20Packet(b.DataText(), 0, quint64(ADevID));
    if (Secret) {
        // Each data character goes out as two bytes, after the header and before 03 03 and the check;
        // the check, an XOR over the characters, would give a digit away too.
        const qsizetype dataAt = packet.size() - 3 - 2 * b.DataText().size();
        *Secret = QByteArray(packet.size(), '\0');
        for (qsizetype i = dataAt + 2 * passFrom; i < packet.size() - 3; ++i)
            (*Secret)[i] = 1;
        (*Secret)[packet.size() - 1] = 1;
    }
    return packet;
}

void TEnter20PassItem::Execute(int64_t ADevID, const QString &APassword)
{
    if (ADevID > 0 && !APassword.isEmpty()) {
        QByteArray reply;
        FCmd = PassPacket(ADevID, APassword, 501, &FCmdSecret);
        TEnterItem::Execute(ADevID, APassword);
        (void)ReadFrame(Port(), reply, 0);
        // Devices that keep the password elsewhere do not acknowledge register 501.
        if (reply != QByteArray(1, '\x06') && reply != QByteArray("\x7F\x06", 2)) {
            FCmd = PassPacket(ADevID, APassword, 511, &FCmdSecret);
            TEnterItem::Execute(ADevID, APassword);
            (void)ReadFrame(Port(), reply, 0);
        }
    }
    FCmd = EnterCommandBytes("W1");
    FCmdSecret.clear();
    TEnterItem::Execute(ADevID, APassword);
}
