#pragma once
#include <cstdint>

// The value a Modbus device takes in its register 999 as the request to restart into its loader.
// The programmer's entry series and the simulated devices must hold the same number.
constexpr uint16_t kModbusEntryRegister = 999;
constexpr uint16_t kModbusEntryGuard = 0xB007;
