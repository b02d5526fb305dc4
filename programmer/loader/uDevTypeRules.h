#pragma once
#include <QString>

#include <span>

#include "uReestr3.h"

// The tables that turn a firmware file name into a device type. Each answers devNone when it
// cannot decide, leaving the decision to the next one.

// Binary search in an ascending list.
bool InSortedList(int value, std::span<const int> list);

// By the hardware code and variant number of a version tag; -1 stands for a missing number.
TDevType DevTypeByHardwareCode(int hardwareCode, int variant);

// By the version tag "v<version>-<hardware code>(<variant>)" somewhere in the name.
TDevType DevTypeByVersionTag(const QString &name);

// By the name patterns, tried in order. fullPath is the file itself, for the rules that look at
// its size.
TDevType DevTypeByNamePatterns(const QString &name, const QString &fullPath);
