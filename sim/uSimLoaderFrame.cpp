#include "uSimLoaderFrame.h"

#include "uCrc16.h"

#include <array>

namespace {

// Request body lengths, command byte included; the ID field is 16 bits for the low codes, 32 bits
// for the codes with bit 7 set.
struct TRequestLength {
    uint8_t code;
    int length;
};
constexpr std::array<TRequestLength, 25> kLengths{{
    {0x0C, 1},       {0x8C, 1},         // ID
    {0x0B, 3},       {0x8B, 5},         // versions
    {0x8D, 9},       {0x8F, 9},         // plain password, emergency password
    {0x02, 6},       {0x82, 8},         // start of write: ID, 24-bit length
    {0x04, 3 + 512}, {0x05, 3 + 512},   // write blocks
    {0x84, 5 + 512}, {0x85, 5 + 512},
    {0x06, 1 + 512}, {0x07, 1 + 512},   // broadcast blocks
    {0x0A, 3},       {0x8A, 5},         // confirm write
    {0x03, 6},       {0x83, 8},         // start of read
    {0x08, 3},       {0x09, 3},         // read blocks
    {0x88, 5},       {0x89, 5},
    {0x0E, 1},                          // leave programming mode
}};

constexpr int kMaxBody = 4096;

} // namespace

QByteArray LoaderFrame(const QByteArray &body, bool badCheck)
{
    uint16_t crc = Crc16(body);
    if (badCheck)
        crc ^= 0x0101;
    QByteArray raw = body;
    raw.append(char(crc >> 8));
    raw.append(char(crc & 0xFF));
    QByteArray wire(1, char(kLoaderStart));
    for (char c : raw) {
        wire.append(c);
        if (uint8_t(c) == kLoaderStart)
            wire.append(c);
    }
    return wire;
}

int LoaderRequestLength(const QByteArray &body)
{
    if (body.isEmpty())
        return 0;
    const uint8_t code = uint8_t(body[0]);
    if (code == 0x10) {
        // The length field counts the whole unstuffed frame: start byte, body and check.
        if (body.size() < 3)
            return 0;
        const int total = uint8_t(body[1]) | (uint8_t(body[2]) << 8);
        const int length = total - 3;
        return (length < 3 || length > kMaxBody) ? 3 : length;
    }
    for (const auto &row : kLengths)
        if (row.code == code)
            return row.length;
    return -1;
}

void TSimFrameReader::Start()
{
    fInFrame = true;
    fPendingStart = false;
    fWire = QByteArray(1, char(kLoaderStart));
    fData.clear();
}

void TSimFrameReader::Reset()
{
    if (fInFrame)
        fJunk += int(fWire.size());
    fInFrame = false;
    fPendingStart = false;
    fWire.clear();
    fData.clear();
}

int TSimFrameReader::TakeJunk()
{
    const int n = fJunk;
    fJunk = 0;
    return n;
}

TSimFrame TSimFrameReader::Finish()
{
    TSimFrame f;
    f.wire = fWire;
    f.body = fData.left(fData.size() - 2);
    const uint16_t check = uint16_t((uint8_t(fData[fData.size() - 2]) << 8) | uint8_t(fData[fData.size() - 1]));
    f.checkOk = Crc16(f.body) == check;
    fInFrame = false;
    fPendingStart = false;
    fWire.clear();
    fData.clear();
    return f;
}

std::vector<TSimFrame> TSimFrameReader::Feed(const QByteArray &bytes)
{
    std::vector<TSimFrame> frames;
    for (char c : bytes) {
        const uint8_t b = uint8_t(c);
        if (!fInFrame) {
            if (b == kLoaderStart)
                Start();
            else
                ++fJunk;
            continue;
        }
        if (fPendingStart) {
            fPendingStart = false;
            if (b != kLoaderStart) {
                // A lone 0x9B is a new start: the frame before it broke off.
                fJunk += int(fWire.size()) - 1;
                Start();
            }
        } else if (b == kLoaderStart) {
            fPendingStart = true;
            fWire.append(c);
            continue;
        }
        fWire.append(c);
        fData.append(c);
        const int length = LoaderRequestLength(fData);
        if (length > 0 && fData.size() == length + 2)
            frames.push_back(Finish());
        else if (fData.size() > kMaxBody + 2)
            Reset();
    }
    return frames;
}

std::vector<TSimFrame> TSimFrameReader::Pause()
{
    std::vector<TSimFrame> frames;
    if (!fInFrame)
        return frames;
    if (!fPendingStart && fData.size() >= 3 && LoaderRequestLength(fData) < 0)
        frames.push_back(Finish());
    else
        Reset();
    return frames;
}
