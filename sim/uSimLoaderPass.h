#pragma once
#include "uSimLoaderOptions.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class TSimStats;

// The password side of a loader device: the two passwords, wrong tries in a row and in all, and the
// lock-out that answers a countdown code instead of checking.
class TSimLoaderPass {
public:
    using TMatch = std::function<bool(uint32_t password)>;

    // password: the device's own password, none for a device that takes any.
    TSimLoaderPass(const TSimLoaderOptions &options, TSimStats &stats, std::optional<uint32_t> password);

    // 0 when `match` accepts the password in force, otherwise the device error code (3, 4, 11..39).
    uint8_t Check(bool emergency, const TMatch &match);
    // A write needs a password check first when the device has a password.
    bool WriteAllowed() const { return !fPassword || fChecked; }
    // Leaving programming mode forgets the check, not the tries.
    void Forget() { fChecked = false; }

private:
    const TSimLoaderOptions &fOptions;
    TSimStats &fStats;
    std::optional<uint32_t> fPassword;
    bool fChecked = false;
    int fWrongInRow = 0;
    int fWrongTotal = 0;
    std::chrono::steady_clock::time_point fLockedUntil{};
};
