#pragma once
#include <QByteArray>

// A packet as text has one character per nibble, "0"-"9" and "A"-"F" (upper case only); as bytes
// two nibbles to a byte, the first in the high half.

inline bool zrlIsNibbleChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Each byte as two upper-case hexadecimal digits, high nibble first.
[[nodiscard]] QByteArray zrlBinToChar(const QByteArray &bin);
// Raises EzrlError for an odd length or a character outside 0-9A-F (lower case included).
[[nodiscard]] QByteArray zrlCharToBin(const QByteArray &text);
