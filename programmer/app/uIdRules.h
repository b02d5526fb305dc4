#pragma once
// The numbers a technician types on the programming pages: ID numbers and passwords.

#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>

// An ID field holds only digits: a 32-bit ID number in decimal, 0 .. 4294967295.
[[nodiscard]] std::optional<uint32_t> ParseId32(const QString &Text);

// A decimal 64-bit number (an optional minus sign, then digits); blanks around it are allowed.
[[nodiscard]] std::optional<int64_t> ParseInt64(const QString &Text);

// The ID a version request or a read-back is sent to. The text must be a 64-bit number; one that
// does not fit the 32 bits the loader carries is refused too, rather than sending the request to the
// device whose ID happens to be its low 32 bits.
[[nodiscard]] std::optional<uint32_t> ParseDeviceId(const QString &Text);

// The characters a key press may put into an ID field (editing keys are let through separately).
[[nodiscard]] bool IsIdFieldChar(QChar C);
