#pragma once
#include <QString>

#include <cstdint>
#include <optional>

// Numbers on devsim's command line: decimal, or hexadecimal with 0x in front.
std::optional<uint32_t> ParseU32(const QString &text);
std::optional<double> ParseRate(const QString &text); // a fraction 0..1
// C-style escapes in texts given on the command line: \r \n \t \\.
QString Unescape(const QString &text);
