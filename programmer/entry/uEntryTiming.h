#pragma once
// The timing of the switch-to-loader series: every wait keeps the calling thread's events flowing, so
// the thread that runs the entry (a worker or the user-interface thread) stays responsive.

#include <QByteArray>

#include <cstdint>

class TMyComPort;

// Lets the calling thread's pending events be handled.
void ProcessMessages();

// Waits Ms milliseconds while handling the calling thread's events.
void WaitMs(int Ms);

// Sends one command as the series does: events first, then the bytes with the wait for their
// transmission; a send that took under 10 ms is topped up by 40 ms, so no command follows the last one
// sooner than a device can take it. `Secret` marks the bytes the log must not show.
void SendEnterCommand(TMyComPort &Port, const QByteArray &Bytes, const QByteArray &Secret = {});

constexpr int kSendTopUpBelowMs = 10;
constexpr int kSendTopUpMs = 40;
