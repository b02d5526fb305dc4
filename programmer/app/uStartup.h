#pragma once
// What the programmer's command line asks for, and the text a second start hands to the first.

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class TStartAction { Normal, RegExt, RegExt2 };

struct TCmdLine
{
    TStartAction Action = TStartAction::Normal;
    QString CifFile; // the firmware file to open; empty when none
};

// AArgs without the program's own name. Keys and extensions ignore letter case.
[[nodiscard]] TCmdLine ParseCommandLine(const QStringList &AArgs);

// The name of the first instance's endpoint: one per program and user.
[[nodiscard]] QString InstanceName();

// The answers of the first instance to a handed-over file.
constexpr int kHandoverAccepted = 0;
constexpr int kHandoverBusy = 2;
// The message the first instance posts back to the sender's window with its answer.
constexpr uint32_t kHandoverAnswerMsg = 1201;

// "-cif " + the name in the 8-bit code page, zero-terminated.
[[nodiscard]] QByteArray HandoverText(const QString &AFileName);
// The file name of a handed-over text (8-bit, zero-terminated, trimmed); false for any other text.
[[nodiscard]] bool ParseHandover(const QByteArray &AData, QString &AFileName);
