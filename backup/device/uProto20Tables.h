#pragma once
// What the protocol 2.0 family knows about a parameter code, one table set per protocol, and the
// texts of the device's refusal codes.

#include <QString>

#include <cstdint>

enum class TParTable { p20, p2N };

// Digits of a short parameter's value; 0 = no fixed length.
int32_t TableParLen(TParTable t, int32_t code);
bool TableIsReadOnlyParam(TParTable t, int32_t code);
// Calibration parameters: writing them needs the calibration password.
bool TableIsUParam(TParTable t, int32_t code);

// The text of a device code (21, 24 and the negative refusals); unknown codes read
// "Ошибка с кодом <code>".
QString DeviceCodeText(int32_t code);
