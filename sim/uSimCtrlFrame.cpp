#include "uSimCtrlFrame.h"

namespace {

constexpr uint8_t kSync = 0x7F;
constexpr uint8_t kEtx = 0x03;
constexpr int kMaxChars = 250;

uint8_t checkOf(const QByteArray &chars)
{
    uint8_t x = kEtx;
    for (char c : chars)
        x ^= uint8_t(c);
    return x | 0x40;
}

} // namespace

void TSimCtrlReader::Reset()
{
    fState = wSync;
    fWire.clear();
    fChars.clear();
    fPairsOk = true;
}

std::vector<TSimCtrlRequest> TSimCtrlReader::Feed(const QByteArray &bytes)
{
    std::vector<TSimCtrlRequest> out;
    for (char raw : bytes) {
        const uint8_t b = uint8_t(raw) & 0x7F; // seven data bits on the wire
        if (b == kSync && fState != wCheck) {
            Reset();
            fState = wGroup;
            fWire.append(char(b));
            continue;
        }
        if (fState == wSync)
            continue;
        fWire.append(char(b));
        switch (fState) {
        case wGroup:
            fGroup = b;
            fState = wChar;
            break;
        case wChar:
            if (b == kEtx) {
                fState = wEtx2;
                break;
            }
            fChar = char(b);
            fState = wComplement;
            break;
        case wComplement:
            if (b != (uint8_t(fChar) ^ 0x7F))
                fPairsOk = false;
            fChars.append(fChar);
            fState = fChars.size() > kMaxChars ? wSync : wChar;
            break;
        case wEtx2:
            if (b == kEtx)
                fState = wCheck;
            else
                Reset();
            break;
        case wCheck:
            out.push_back(Finish(b));
            Reset();
            break;
        case wSync:
            break;
        }
    }
    return out;
}

TSimCtrlRequest TSimCtrlReader::Finish(uint8_t check)
{
    TSimCtrlRequest r;
    r.wire = fWire;
    r.checkOk = fPairsOk && check == checkOf(fChars);
    QByteArray text = fChars;
    if (fGroup == 0x02 && !text.isEmpty() && text[0] == '^') {
        const QByteArray digits = text.mid(1, 10);
        bool ok = digits.size() == 10;
        for (char c : digits)
            ok = ok && c >= '0' && c <= '9';
        if (!ok) {
            r.checkOk = false;
            return r;
        }
        r.kind = TSimCtrlRequest::kId;
        r.id = digits.toULongLong();
        r.data = text.mid(11);
    } else if (fGroup == 0x02 && !text.isEmpty() && text[0] >= 0x21 && text[0] <= 0x2F) {
        r.kind = TSimCtrlRequest::kAddr;
        r.addr = text[0] - 0x20;
        r.data = text.mid(1);
    } else if (fGroup >= 0x07 && fGroup <= 0x14 && !text.isEmpty() && text[0] >= 0x21 && text[0] <= 0x2F) {
        r.kind = TSimCtrlRequest::kAddr;
        r.addr = (fGroup - 6) * 15 + (text[0] - 0x21) + 1;
        r.data = text.mid(1);
    } else if (fGroup == 0x02) {
        r.data = text;
    } else {
        r.checkOk = false;
    }
    return r;
}

QByteArray SimCtrlPacket(const QByteArray &text, bool badCheck)
{
    QByteArray out;
    out.append(char(kSync));
    out.append(char(0x02));
    for (char c : text) {
        out.append(c);
        out.append(char(uint8_t(c) ^ 0x7F));
    }
    out.append(char(kEtx));
    out.append(char(kEtx));
    const uint8_t check = checkOf(text);
    out.append(char(badCheck ? (check ^ 0x15) : check));
    return out;
}
