#pragma once
// The loader's frame: 0x9B, body, Crc16(body) high byte first, every 0x9B after the start byte doubled.
// Also the raw send and receive routines that the entry series and the converter mode share.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class TMyComPort;

constexpr uint8_t kFrameStart = 0x9B;

QByteArray StuffFrame(const QByteArray &data);
QByteArray UnstuffFrame(const QByteArray &data);
// 0x9B followed by the stuffed body and check.
QByteArray MakeFrame(const QByteArray &body);

// Which bytes of a frame on the wire never reach a log (a password, a salted digest): one byte per
// wire byte, non-zero for a secret one. Empty: the whole frame may be logged.
using TSecretMask = QByteArray;
// MakeFrame of `body`, and in `wireSecret` the mask of the body bytes marked in `bodySecret` (one byte
// per body byte, non-zero = secret). The check value goes with them: computed over a secret, it
// narrows the secret down.
QByteArray MakeFrameMasked(const QByteArray &body, const QByteArray &bodySecret, TSecretMask &wireSecret);
// The frame as hex with "**" for each secret byte.
QString MaskedHex(const QByteArray &wire, const TSecretMask &secret);
// Bytes of a received frame from the start byte to the check, counting each doubled 0x9B once; a
// trailing lone 0x9B means its partner is still due (`pendingPair`).
int UnstuffedLength(const QByteArray &raw, bool *pendingPair = nullptr);

// Little-endian pieces of a body.
void PutLE(QByteArray &body, uint64_t value, int bytes);
uint64_t GetLE(const QByteArray &data, int offset, int bytes);

// Frames are logged only while the programmer's loader connection has its log on.
void SetLoaderLogOn(bool on);
bool LoaderLogOn();
// The "Эхоподавление" switch: our own bytes come back on a two-wire line and are read off after a send.
void SetEchoSuppression(bool on);
bool EchoSuppression();

// `Secret` masks the frame in the log, and the echo of it that a two-wire line sends back.
uint32_t SendFrame(TMyComPort &Port, const QByteArray &Frame, bool Wait, const TSecretMask &Secret = {});
uint32_t ReadFrame(TMyComPort &Port, QByteArray &Data, uint32_t Count);
void WaitSent(TMyComPort &Port, uint32_t N);
[[nodiscard]] bool SetPortSpeed(TMyComPort &Port, uint32_t Rate);

void LogFrame(const QByteArray &Data, bool Sent, const TSecretMask &Secret = {});
void LogText(const QString &Text);

QString VersionToStr(uint8_t Version);
QString DeviceErrorText(uint8_t Code);
