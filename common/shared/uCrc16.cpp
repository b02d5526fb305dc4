#include "uCrc16.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> makeTable()
{
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t r = uint16_t(i << 8);
        for (int b = 0; b < 8; ++b)
            r = (r & 0x8000) ? uint16_t((r << 1) ^ 0x1021) : uint16_t(r << 1);
        t[i] = r;
    }
    return t;
}

constexpr auto kTable = makeTable();

} // namespace

uint16_t Crc16(const uint8_t *data, size_t size)
{
    // The direct form of the augmented algorithm: same register, init 0x1D0F.
    uint16_t crc = 0x1D0F;
    for (size_t i = 0; i < size; ++i)
        crc = uint16_t((crc << 8) ^ kTable[((crc >> 8) ^ data[i]) & 0xFF]);
    return uint16_t(crc ^ 0xFFFF);
}

uint16_t Crc16(const QByteArray &data)
{
    return Crc16(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
}
