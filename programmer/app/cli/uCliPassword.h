#pragma once
// The password request of a write from a terminal: asked on standard input with the typing masked.
// Without a terminal nothing is asked and the write ends with the device's own text.

#include <QString>

// Attaches the request to the loader; Emergency is what --emergency said.
void InstallTerminalPassword(bool Emergency);
