#include "uSimLoaderPass.h"

#include "uSimStats.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t kWrongPassword = 3;
constexpr uint8_t kNoMoreTries = 4;
constexpr uint8_t kLockedBase = 10; // 10 + seconds left, 11..39

} // namespace

TSimLoaderPass::TSimLoaderPass(const TSimLoaderOptions &options, TSimStats &stats, std::optional<uint32_t> password)
    : fOptions(options), fStats(stats), fPassword(password)
{
    if (options.lockedFor > 0)
        fLockedUntil = std::chrono::steady_clock::now() + std::chrono::seconds(options.lockedFor);
}

uint8_t TSimLoaderPass::Check(bool emergency, const TMatch &match)
{
    using namespace std::chrono;
    const auto now = steady_clock::now();
    if (fOptions.maxTries > 0 && fWrongTotal >= fOptions.maxTries)
        return kNoMoreTries;
    if (now < fLockedUntil) {
        fStats.Add("lockedanswers");
        const double left = duration<double>(fLockedUntil - now).count();
        return uint8_t(kLockedBase + std::clamp(int(std::ceil(left)), 1, 29));
    }
    const std::optional<uint32_t> &expected = emergency ? fOptions.emergencyPassword : fPassword;
    // A device without a password takes any; an emergency check needs an emergency password.
    const bool ok = expected ? match(*expected) : !emergency;
    if (ok) {
        fWrongInRow = 0;
        fChecked = true;
        fStats.Add("passok");
        return 0;
    }
    ++fWrongInRow;
    ++fWrongTotal;
    fStats.Add("wrongpass");
    // The try that reaches the limit is still answered "wrong"; the lock shows from the next one.
    if (fOptions.lockAfter > 0 && fWrongInRow >= fOptions.lockAfter) {
        fWrongInRow = 0;
        fLockedUntil = now + seconds(fOptions.lockSeconds);
    }
    return kWrongPassword;
}
