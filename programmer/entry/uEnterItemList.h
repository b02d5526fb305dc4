#pragma once
// The switch-to-loader series of the device classes: each class's commands in every protocol its
// devices may speak, each at its own line settings, with fixed pauses.

#include "uEnterItems.h"
#include "uPMDevClass.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

class TMyComPort;

enum TEnterItemKind { eikPlain, eik9Bit, eikZirelPass, eikZirelCrypt, eik20Pass };

// One line of a class's series: settings, the named command, the pause (0 = the default).
struct TEnterSeriesRow
{
    TPMDevClass devClass; // pmdNone: the default series
    const char *params;
    const char *cmd; // a name of uEnterItems' table; empty for the items that make their own bytes
    int32_t pause;
    TEnterItemKind kind;
};

// The rows of one class's series in order (the default series for pmdNone and pmd803).
[[nodiscard]] std::vector<TEnterSeriesRow> EnterSeriesOf(TPMDevClass devClass);

class TEnterItemList
{
public:
    explicit TEnterItemList(TMyComPort *APort);

    TMyComPort *Port() const { return FPort; }
    void SetPort(TMyComPort *APort) { FPort = APort; }
    const TPMDevClasses &CurTypes() const { return FCurTypes; }
    int Count() const { return int(FItems.size()); }
    TEnterItem &Item(int i) const { return *FItems[size_t(i)]; }

    // Runs the series for ATypes (rebuilt only when the set changed); empty text on success, else the
    // message of the first failure, which ends the series.
    [[nodiscard]] QString Execute(int64_t ADevID, const QString &APassword, const TPMDevClasses &ATypes);

    // Builds the items for ATypes unless they were built for that set already (an empty set: the
    // default series).
    void Prepare(const TPMDevClasses &ATypes);
    void Clear() { FItems.clear(); }
    // An item from its settings text, command text and pause.
    void Add(TEnterItemKind AKind, const QString &AParams, const QString &ACmdText, int32_t APause);

private:
    void AddSeries(TPMDevClass devClass);

    TMyComPort *FPort;
    TPMDevClasses FCurTypes;
    std::vector<std::unique_ptr<TEnterItem>> FItems;
};
