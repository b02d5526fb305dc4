#pragma once
// A production line's form of programmer-cli: the same chain of commands on several ports at once.
// Every port gets its own worker — a programmer-cli process of its own with one loader connection and
// its own log folder — so a device that fails or hangs holds up nobody else.

#include "uCliRunner.h"

// Args hold --port more than once. Progress: one line per port on a terminal, plain prefixed lines
// otherwise; at the end each port's results and a table of port, ID, result and time on standard
// output. Exit 0 only when every port succeeded, 2 when Ctrl+C stopped them, else 1.
int RunOnEveryPort(const TCliProgram &Program, const QStringList &Args);
