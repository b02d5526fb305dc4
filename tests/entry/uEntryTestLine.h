#pragma once
// A client port on a devsim line, as the programmer opens it, and the device's trace as it grows.
#include "uDevsim.h"
#include "uMyComPort.h"
#include "uProtocol.h"

#include <QStringList>

#include <cstdint>
#include <memory>

struct TEntryTestLine
{
    explicit TEntryTestLine(const QStringList &args);

    bool ok() const { return sim->ok() && port.Opened(); }
    // The trace lines of the given kinds ("RX", "SWITCH", ...) once at least `count` of them are there,
    // or all there are after the wait.
    QStringList trace(const QStringList &kinds, int count, int waitMs = 3000);

    std::unique_ptr<TDevsim> sim;
    TMyComPort port;
    TProg prog;
};

constexpr const char *kStartParams = "57600-8-N-1";

// A loopback UDP port that no one holds now: every run on the machine takes its own.
uint16_t FreeUdpPort();
