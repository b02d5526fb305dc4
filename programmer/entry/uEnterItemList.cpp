#include "uEnterItemList.h"

#include "uEntryTiming.h"

#include <exception>

namespace {

// The series, one row per command, laid out as the classes' lists are written.
// clang-format off
constexpr TEnterSeriesRow kSeries[] = {
    {pmdNone,   "4800-7-E-2",   "W1", 0,    eikPlain},
    {pmdNone,   "4800-7-E-2",   "W2", 0,    eikPlain},
    {pmdNone,   "4800-7-E-2",   "W3", 0,    eikPlain},
    {pmdNone,   "9600-8-N-1",   "S1", 0,    eikPlain},
    {pmdNone,   "9600-8-N-1",   "T1", 0,    eikPlain},
    {pmdNone,   "9600-8-N-1",   "L1", 0,    eikPlain},
    {pmdNone,   "9600-8-N-1",   "L2", 0,    eikPlain},
    {pmdNone,   "9600-8-N-1",   "X1", 0,    eikPlain},
    {pmdNone,   "9600-8-N-2",   "P1", 10,   eikPlain},
    {pmdNone,   "9600-8-N-2",   "T3", 0,    eikPlain},
    {pmdNone,   "9600-8-N-2",   "P2", 10,   eikPlain},
    {pmdNone,   "9600-8-E-1",   "M1", 0,    eikPlain},
    {pmdNone,   "19200-8-N-1",  "T2", 0,    eikPlain},
    {pmdNone,   "19200-8-O-1",  "M2", 0,    eikPlain},
    {pmdNone,   "19200-8-N-2",  "Z1", 0,    eikPlain},
    {pmdNone,   "115200-8-N-1", "T4", 0,    eikPlain},
    {pmdNone,   "4800-7-E-2",   "W1", 0,    eikPlain},
    {pmdNone,   "2400-8-M-1",   "G1", 0,    eikPlain},
    {pmdNone,   "2400-8-S-1",   "G2", 10,   eikPlain},
    {pmdNone,   "2400-8-M-1",   "G1", 0,    eikPlain},
    {pmdNone,   "2400-8-S-1",   "G2", 10,   eikPlain},
    {pmdNone,   "9600-8-N-1",   "X1", 0,    eikPlain},
    {pmdNone,   "19200-8-N-1",  "",   0,    eikZirelCrypt},
    {pmdNone,   "9600-8-N-1",   "X2", 1000, eikPlain},
    {pmdNone,   "4800-7-E-2",   "W1", 1000, eikPlain},
    {pmdNone,   "115200-8-S-2", "N1", 0,    eik9Bit},

    {pmdOther,  "115200-8-N-1", "T4", 0,    eikPlain},
    {pmdOther,  "19200-8-N-1",  "Z1", 0,    eikZirelPass},
    {pmdOther,  "115200-8-S-2", "N1", 0,    eik9Bit},
    {pmdOther,  "9600-8-N-1",   "T1", 0,    eikPlain},
    {pmdOther,  "9600-8-N-1",   "L1", 0,    eikPlain},
    {pmdOther,  "9600-8-N-1",   "X1", 0,    eikPlain},

    {pmdOU,     "9600-8-N-1",   "X2", 1000, eikPlain},
    {pmdOU,     "9600-8-N-1",   "L2", 0,    eikPlain},
    {pmdOU,     "9600-8-E-1",   "M1", 0,    eikPlain},
    {pmdOU,     "9600-8-N-2",   "T3", 0,    eikPlain},
    {pmdOU,     "9600-8-N-2",   "P1", 10,   eikPlain},
    {pmdOU,     "4800-7-E-2",   "",   0,    eik20Pass},
    {pmdOU,     "2400-8-S-1",   "N2", 10,   eik9Bit},
    {pmdOU,     "2400-8-S-1",   "N3", 10,   eik9Bit},
    {pmdOU,     "19200-8-O-1",  "M2", 0,    eikPlain},
    {pmdOU,     "19200-8-N-1",  "Z1", 0,    eikZirelPass},

    {pmdPults,  "9600-8-N-1",   "X1", 0,    eikPlain},
    {pmdPults,  "19200-8-N-1",  "",   0,    eikZirelCrypt},

    {pmdBS,     "4800-7-E-2",   "W1", 0,    eikPlain},
    {pmdBS,     "9600-8-N-1",   "S1", 0,    eikPlain},
    {pmdBS,     "9600-8-N-1",   "X1", 0,    eikPlain},
    {pmdBS,     "19200-8-N-1",  "T2", 0,    eikPlain},
    {pmdBS,     "19200-8-N-1",  "Z1", 0,    eikZirelPass},

    {pmdBSx2,   "9600-8-N-1",   "X2", 1000, eikPlain},
    {pmdBSx2,   "4800-7-E-2",   "W1", 1000, eikPlain},
    {pmdBSx2,   "115200-8-N-1", "T4", 0,    eikPlain},

    {pmdMR,     "9600-8-N-1",   "X2", 1000, eikPlain},
    {pmdMR,     "115200-8-S-2", "N1", 0,    eik9Bit},
    {pmdMR,     "4800-7-E-2",   "W3", 0,    eikPlain},
    {pmdMR,     "19200-8-N-1",  "Z2", 0,    eikPlain},
    {pmdMR,     "9600-8-N-2",   "P3", 10,   eikPlain},

    {pmdTablo,  "9600-8-N-1",   "X2", 1000, eikPlain},
    {pmdTablo,  "4800-7-E-2",   "W2", 0,    eikPlain},
    {pmdTablo,  "19200-8-N-1",  "Z3", 0,    eikPlain},
    {pmdTablo,  "9600-8-N-2",   "P4", 10,   eikPlain},
};
// clang-format on

} // namespace

std::vector<TEnterSeriesRow> EnterSeriesOf(TPMDevClass devClass)
{
    // The network units' devices take the default series when they are entered over the line.
    const TPMDevClass key = devClass == pmd803 ? pmdNone : devClass;
    std::vector<TEnterSeriesRow> rows;
    for (const TEnterSeriesRow &r : kSeries)
        if (r.devClass == key)
            rows.push_back(r);
    return rows;
}

TEnterItemList::TEnterItemList(TMyComPort *APort) : FPort(APort)
{
    AddSeries(pmdNone);
}

void TEnterItemList::Add(TEnterItemKind AKind, const QString &AParams, const QString &ACmdText, int32_t APause)
{
    const QByteArray cmd = ACmdText.isEmpty() ? QByteArray() : EnterCmdFromText(ACmdText);
    switch (AKind) {
    case eik9Bit: FItems.push_back(std::make_unique<TEnter9BitItem>(this, AParams, cmd, APause)); break;
    case eikZirelPass: FItems.push_back(std::make_unique<TEnterZirelPassItem>(this, AParams, cmd, APause)); break;
    case eikZirelCrypt: FItems.push_back(std::make_unique<TEnterZirelCryptItem>(this, AParams, cmd, APause)); break;
    case eik20Pass: FItems.push_back(std::make_unique<TEnter20PassItem>(this, AParams, cmd, APause)); break;
    case eikPlain: FItems.push_back(std::make_unique<TEnterItem>(this, AParams, cmd, APause)); break;
    }
}

void TEnterItemList::AddSeries(TPMDevClass devClass)
{
    for (const TEnterSeriesRow &r : EnterSeriesOf(devClass))
        Add(r.kind, QString::fromLatin1(r.params), EnterCommandText(r.cmd), r.pause);
}

void TEnterItemList::Prepare(const TPMDevClasses &ATypes)
{
    if (ATypes == FCurTypes)
        return;
    FItems.clear();
    FCurTypes = ATypes;
    if (ATypes.IsEmpty())
        AddSeries(pmdNone);
    for (int c = pmdNone; c <= pmd803; ++c)
        if (ATypes.Contains(TPMDevClass(c)))
            AddSeries(TPMDevClass(c));
}

QString TEnterItemList::Execute(int64_t ADevID, const QString &APassword, const TPMDevClasses &ATypes)
{
    try {
        Prepare(ATypes);
        for (const auto &item : FItems) {
            item->Execute(ADevID, APassword);
            WaitMs(item->EffectivePause());
        }
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}
