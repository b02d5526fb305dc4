#include "uCryptConsts.h"

const std::array<std::array<uint8_t, 16>, 8> kMagmaSBox = {{
    {12, 4, 6, 2, 10, 5, 11, 9, 14, 8, 13, 7, 0, 3, 15, 1},
    {6, 8, 2, 3, 9, 10, 5, 12, 1, 14, 4, 7, 11, 13, 0, 15},
    {11, 3, 5, 8, 2, 15, 10, 13, 14, 1, 7, 4, 12, 9, 6, 0},
    {12, 8, 2, 1, 13, 4, 15, 6, 7, 0, 10, 5, 3, 14, 9, 11},
    {7, 15, 5, 10, 8, 1, 6, 13, 0, 9, 3, 14, 11, 4, 2, 12},
    {5, 13, 15, 6, 9, 2, 12, 10, 11, 7, 8, 1, 4, 3, 14, 0},
    {8, 14, 2, 5, 6, 9, 1, 12, 15, 4, 11, 0, 13, 10, 3, 7},
    {1, 7, 14, 13, 0, 5, 8, 3, 4, 15, 10, 6, 9, 12, 11, 2},
}};

namespace {

std::array<std::array<uint8_t, 256>, 4> makeByteTables()
{
    std::array<std::array<uint8_t, 256>, 4> t{};
    for (unsigned k = 0; k < 4; ++k)
        for (unsigned b = 0; b < 256; ++b)
            t[k][b] = uint8_t(kMagmaSBox[2 * k + 1][b >> 4] << 4 | kMagmaSBox[2 * k][b & 15]);
    return t;
}

} // namespace

const std::array<std::array<uint8_t, 256>, 4> kMagmaByteTables = makeByteTables();

const std::array<uint32_t, 2> kPassHashKey = {0x243F6A88u, 0x85A308D3u};
