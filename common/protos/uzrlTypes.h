#pragma once
#include <QFlags>
#include <QtGlobal>

// Protocol families; the register builder of the 2.0 data text takes one.
enum TProtoType { prUnknown, prZirel, pr20, pr2H, prIskra, prPde, prModbus };

// Address forms of a command packet. addrUnknown is what a reader reports for an address it could
// not parse; _addrAuto is only an input to TzrlAddress::Create. Neither is ever written.
enum TzrlAddressKind {
    addrBroadcastNoAnswer,
    addrBroadcastAnswer,
    addrSimple,
    addrID,
    addrMissed,
    addrUnknown,
    _addrAuto
};

struct TzrlAddress {
    quint32 Addr = 0;   // network address (addrSimple) or ID number (addrID); 0 for broadcasts
    qint32 DevInd = 1;  // device index
    TzrlAddressKind Kind = addrMissed;

    // Keeps the low 32 bits of Addr. _addrAuto picks the kind from Addr (0 broadcast without
    // answer, -1 broadcast with answer, else simple); the broadcasts and addrID turn a DevInd of 0
    // into 1; addrBroadcastAnswer forces Addr to 0.
    static TzrlAddress Create(qint64 Addr, qint32 DevInd, TzrlAddressKind Kind);
    // Raises EzrlInvalidArgType when the fields do not fit the kind.
    void CheckValid() const;

    bool operator==(const TzrlAddress &) const = default;
};

// Options of the packet writer and reader.
enum TzrlOption {
    toptInfoOnly = 0x1,               // commands only: no header, address, sync or CRC
    toptNotRaise = 0x2,               // writer: refuse instead of raising; reader: neutral answers
    toptRaiseErrorsImmediately = 0x4, // reader: the first parsing error leaves InitChar/InitBin
};
Q_DECLARE_FLAGS(TzrlOptions, TzrlOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TzrlOptions)
