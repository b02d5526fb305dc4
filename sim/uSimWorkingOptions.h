#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QCommandLineParser;

// A device in its working program (model "working") and, for class Z803, its network interface unit.
struct TSimWorkingOptions {
    QString classCode = "OU";
    QStringList accept;                   // switch commands it takes; empty = all of its class
    std::optional<uint64_t> adminPassword; // 2.0: W1 only after this password
    int passRegister = 501;                // the register the password command uses on this device
    QByteArray passAck = QByteArray(1, '\x06');
    int restartMs = 100; // from the switch command to the loader listening
    // Network unit (Z803).
    uint32_t unit = 0;
    uint16_t announcePort = 0; // announcements to 127.0.0.1:<port>
    uint16_t commandPort = 0;  // command datagrams received on 127.0.0.1:<port>
    int announceMs = 500;
};

void AddWorkingOptions(QCommandLineParser &parser);
[[nodiscard]] QString ReadWorkingOptions(const QCommandLineParser &parser, TSimWorkingOptions &out);
