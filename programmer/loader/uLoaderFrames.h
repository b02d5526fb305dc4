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

uint32_t SendFrame(TMyComPort &Port, const QByteArray &Frame, bool Wait);
uint32_t ReadFrame(TMyComPort &Port, QByteArray &Data, uint32_t Count);
void WaitSent(TMyComPort &Port, uint32_t N);
[[nodiscard]] bool SetPortSpeed(TMyComPort &Port, uint32_t Rate);

void LogFrame(const QByteArray &Data, bool Sent);
void LogText(const QString &Text);

QString VersionToStr(uint8_t Version);
QString DeviceErrorText(uint8_t Code);
