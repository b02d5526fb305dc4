#include "uProto2N.h"

#include "uProto20Packet.h"

#include <QElapsedTimer>

namespace {

constexpr int64_t kSancWaitMs = 5000;

uint8_t digitAt(const QByteArray &r, int pos) { return pos < r.size() ? uint8_t(r[pos] - '0') : 0; }
uint8_t codeAt(const QByteArray &r, int pos) { return pos < r.size() ? uint8_t(r[pos]) : 0; }

} // namespace

TProto2N::TProto2N(TCanal *ACanal) : TProto20(ACanal) {}

QByteArray TProto2N::Build_Dose(const TDoseInfo &Dose) const
{
    const QString v = Dose.Value.trimmed();
    if (v.isEmpty() || v.size() > 5 || !std::all_of(v.begin(), v.end(), [](QChar c) { return c.isDigit(); }))
        return {};
    QByteArray d = "T" + v.toLatin1().rightJustified(5, '0');
    // The tail fields are positional: one is written when it, or any field after it, is given.
    const bool full = Dose.FullTank;
    const bool izm = full || Dose.edIzm == 1;
    const bool console = izm || Dose.Console > 0;
    const bool kem = console || Dose.KEM > 0;
    if (kem)
        d += QByteArray::number(Dose.KEM % 100).rightJustified(2, '0');
    if (console)
        d += QByteArray::number(Dose.Console % 1000).rightJustified(3, '0');
    if (izm)
        d += Dose.edIzm == 1 ? '1' : '0';
    if (full)
        d += '1';
    return d;
}

TDoseInfo TProto2N::DefaultDose() const
{
    TDoseInfo d;
    d.Value = QStringLiteral("1000");
    return d;
}

TErrCode TProto2N::ReadFullDataRaw(int32_t Addr, QByteArray &Data, uint64_t ID)
{
    const TErrCode err = Exchange({Addr, ID, false}, "5", QStringLiteral("GetFullData"), Data);
    if (err.IsOk() && Data.size() < 5)
        return TErrCode::Code(TErrCode::errParse);
    return err;
}

TErrCode TProto2N::GetFullData(int32_t Addr, TDataInfo &Info, uint64_t ID)
{
    Info = TDataInfo{};
    QByteArray d;
    const TErrCode err = ReadFullDataRaw(Addr, d, ID);
    if (!err.IsOk())
        return err;
    const QString s = QString::fromLatin1(d);
    Info.Vol = WithPoint(s.mid(0, 5));
    Info.Mass = WithPoint(s.size() < 21 ? QStringLiteral("00000") : s.mid(15, 5));
    return TErrCode::Ok();
}

QByteArray TProto2N::Build_RawTotalizer(bool IsLit, const QString &Value) const
{
    return QByteArray(IsLit ? "61" : "63") + Value.toLatin1();
}

TErrCode TProto2N::Sanc(int32_t Addr, uint64_t ID)
{
    QElapsedTimer clock;
    clock.start();
    TErrCode err;
    do
        err = TProto20::Sanc(Addr, ID);
    while (err.IsRefusal(p20::devCan) && clock.elapsed() < kSancWaitMs);
    return err;
}

TErrCode TProto2N::GetStatus(int32_t Addr, TStatusInfo &Info, bool ClearError, uint64_t ID)
{
    Info = TStatusInfo{};
    QByteArray r;
    const TErrCode err = Exchange({Addr, ID, false}, ClearError ? "11" : "1", QStringLiteral("GetStatus"), r);
    if (!err.IsOk())
        return err;
    if (r.isEmpty())
        return TErrCode::Code(TErrCode::errParse);
    Info.FValue = uint8_t(r[0] - '0');
    if (Info.FValue == 4 && r.size() >= 3 && r[1] == '1')
        Info.FValue |= 0x80;
    if (r.size() > 3) {
        Info.FFlags[0] = digitAt(r, 3);
        Info.FFlags[1] = digitAt(r, 4);
        if (Info.FFlags[1] & 0x08)
            Info.FErrCode = uint16_t(codeAt(r, 6) + codeAt(r, 5) * 256);
    }
    if (r.size() > 7)
        Info.FFlags[2] = digitAt(r, 7);
    return TErrCode::Ok();
}
