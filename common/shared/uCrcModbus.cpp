#include "uCrcModbus.h"

#include <algorithm>
#include <array>

namespace {

// The standard 256-entry table of the reflected polynomial, built at compile time rather than
// typed in, so no entry can be mistyped.
constexpr std::array<uint16_t, 256> makeTable()
{
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t r = uint16_t(i);
        for (int b = 0; b < 8; ++b)
            r = (r & 1) ? uint16_t((r >> 1) ^ 0xA001) : uint16_t(r >> 1);
        t[i] = r;
    }
    return t;
}

constexpr auto kTable = makeTable();
static_assert(kTable[1] == 0xC0C1 && kTable[255] == 0x4040);

} // namespace

uint16_t CrcModbus(const uint8_t *data, size_t size, uint16_t init)
{
    uint16_t crc = init;
    for (size_t i = 0; i < size; ++i)
        crc = uint16_t(kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
    return crc;
}

uint16_t CrcModbus(const QByteArray &bytes, qsizetype start, qsizetype count, uint16_t init)
{
    start = std::clamp<qsizetype>(start, 0, bytes.size());
    count = std::clamp<qsizetype>(count, 0, bytes.size() - start);
    return CrcModbus(reinterpret_cast<const uint8_t *>(bytes.constData()) + start, size_t(count), init);
}
