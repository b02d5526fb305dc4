#pragma once
// The encrypted switch to programming mode of protected controllers: a session over the device
// command protocol hands out the device's sync, the command 100 is encrypted under the password's key
// and that sync, and the ciphertext goes to the device in a command 99. Nothing survives a build.
// Every operation returns an error text, empty on success.
#include <QByteArray>
#include <QString>

class TMyComPort;

// The session answer is awaited this long, polling this often while nothing arrives.
constexpr int kSessionWaitMs = 5000;
constexpr int kSessionPollMs = 2;

// The plain switch (broadcast without answer, sync set, command 100): D0 07 0A 10 0D 08 A1.
[[nodiscard]] QByteArray PlainEnterCommand();

// The entry command for Password: the plain one for an empty password or "0" (no bytes exchanged),
// else the encrypted one over a fresh session. Exactly one of Command and the result is non-empty.
[[nodiscard]] QString MakeEnterCommand(TMyComPort &Port, const QString &Password, QByteArray &Command);

// The protected controllers take their switch command at this line, whatever line the session ran at.
inline constexpr char kSecureEntryLine[] = "19200-8-N-1";

// The whole entry as a user asks for it: the session at the port's own line, the command at
// kSecureEntryLine, then the port's line back for whatever follows.
[[nodiscard]] QString SendSecureEntry(TMyComPort &Port, const QString &Password);

// Asks the device for its slave sync (command 99) on the port as it stands.
[[nodiscard]] QString OpenSession(TMyComPort &Port, quint32 &SlaveSync);

// Sends Request and waits up to kSessionWaitMs for the first packet whose CRC checks.
[[nodiscard]] bool SecureExchange(TMyComPort &Port, const QByteArray &Request, QByteArray &Reply);

// Command 99 carrying the master sync and the encrypted command 100. The payload is lengthened to
// the cipher's 8 bytes with terminator bytes 0xDD, which every packet reader takes as the end.
[[nodiscard]] QString MakeCryptCommand(const QString &Password, quint32 SlaveSync, QByteArray &Command);

// The plaintext that MakeCryptCommand encrypts: 10 0D DD DD DD DD DD DD.
[[nodiscard]] QByteArray EnterPayload();
