#pragma once
// The caller protocol between the programmer and the backup utility, in one unit both link: the message
// and its wParam values, the data word of a line, the text's encoding, and the utility's side of it
// (the announcement of its window, every report and log line as copy-data).

#include "uBackupMessages.h"

class TCallerLink
{
public:
    // No caller (0) makes every call a no-op.
    TCallerLink(TWndHandle Caller, TWndHandle Own) : fCaller(Caller), fOwn(Own) {}

    bool Active() const { return fCaller != 0 && !fGone; }
    void Announce();
    // Synchronous, as the caller's log must follow the operation line by line.
    void Send(uint32_t DataWord, const QString &Text);

private:
    TWndHandle fCaller = 0;
    TWndHandle fOwn = 0;
    // A caller that stopped answering is not waited for again: every further line would stall the
    // operation by the whole send time-out.
    bool fGone = false;
};
