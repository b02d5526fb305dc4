#pragma once
#include "uzrlTypes.h"

#include <QByteArray>
#include <QChar>
#include <QVariant>

// The data text of one protocol 2.0 command in the extended form, with skipped fields waiting
// until a field follows them.
struct TPacketBuilderEx {
    QByteArray Data;
    qint32 SkipCnt = 0;

    // Writes the pending skips ("O" for eleven, then the letter 68 + n) and the field.
    void AddField(const QByteArray &field);
};

// Builds the data text of a protocol 2.0 command and frames it for a TzrlAddress. The programmer
// needs it for the administrator password sent during programming-mode entry.
class TUniPacketBuilder {
public:
    // The text starts with the command: one character for 1..255 (none for 0), else two
    // (ACmd div 256, ACmd mod 256). Only the extended form exists; AIsEx is kept for the callers.
    explicit TUniPacketBuilder(quint32 ACmd, bool AIsEx = true);

    void AddSkip(qint32 ACount);
    // Integers, float, double, TCurrency and numeric text become an extended number group
    // ("A"/"B", mantissa, "C"/"D" exponent); skip kinds add to the pending skips. Other types,
    // and text that is no number, raise std::runtime_error. ASize and ADiskr play no part.
    void AddNum(const QVariant &AValue, qint32 ASize = 0, qint32 ADiskr = 0);
    // A register from "501", "872.2.5", a number or a TzrlRegister: the prefix (AForcePrefix
    // unless it is 0, else "Q", or "R" for a negative code), the code's magnitude, then "@" + e
    // for each element e > 0; an element e <= 0 stands for -e skipped fields.
    void AddReg(const QVariant &AValue, TProtoType aProtoType = pr20, QChar AForcePrefix = QChar(0));

    const QByteArray &DataText() const { return builderEx.Data; }
    // The framed packet: ID form for addrID, no address for the broadcasts, the address form for
    // other kinds with Addr 1..225 and no address otherwise.
    [[nodiscard]] QByteArray Packet() const;

    TPacketBuilderEx builderEx;
    TzrlAddress addr;
    bool isEx = true;
};

// The extended number group of a decimal text: "12.50" -> "A1250D2", "1000" -> "A1C3",
// "-0.5" -> "B5D1", "1.5e3" -> "A15C2". Raises std::runtime_error for text that is no number.
[[nodiscard]] QByteArray zrl20NumberGroup(const QString &text);
