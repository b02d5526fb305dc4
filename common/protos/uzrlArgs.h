#pragma once
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <initializer_list>

// A fixed-point amount with four decimals, stored as value x 10000 (the "currency" of the packets).
struct TCurrency {
    qint64 Raw = 0;

    static TCurrency FromRaw(qint64 raw) { return TCurrency{raw}; }
    // Rounds to four decimals.
    static TCurrency FromDouble(double value);
    double ToDouble() const { return double(Raw) / 10000.0; }
    // Decimal text without trailing zeros: 1.5, 10, -0.0625.
    QString ToString() const;
    bool operator==(const TCurrency &) const = default;
};
Q_DECLARE_METATYPE(TCurrency)

// In-memory argument values. The variant's type decides the kind:
//   akNumber    bool, 8..64-bit integers, float, double, TCurrency
//   akRegister  TzrlRegister (parameter code, then the field elements)
//   akError     TzrlErrorCodes
//   akBytes     TzrlBytes
//   akString    QString (converted to code page 1251 when written) or QByteArray (bytes as they are)
//   akWords     TzrlWords
//   akSkip      zrlNull() (one skipped argument) or TzrlSkips (element 0 = number of skipped ones)
//   akUnknown   anything else, the empty QVariant() included
enum TzrlArgKind { akNumber, akRegister, akError, akBytes, akString, akWords, akSkip, akUnknown };

using TzrlRegister = QList<qint32>;
using TzrlErrorCodes = QList<quint16>;
using TzrlBytes = QList<quint8>;
using TzrlWords = QList<qint16>;
using TzrlSkips = QList<qint8>;

TzrlArgKind zrlArgKind(const QVariant &v);

// Null (one skipped argument) is distinct from Empty (QVariant(): no value at all).
QVariant zrlNull();
bool zrlIsNull(const QVariant &v);

inline QVariant zrlReg(std::initializer_list<qint32> items) { return QVariant::fromValue(TzrlRegister(items)); }
inline QVariant zrlErr(std::initializer_list<quint16> items) { return QVariant::fromValue(TzrlErrorCodes(items)); }
inline QVariant zrlSkip(qint8 count) { return QVariant::fromValue(TzrlSkips{count}); }
inline QVariant zrlCurr(double value) { return QVariant::fromValue(TCurrency::FromDouble(value)); }

// N = 0: the parameter code; N >= 1: the index of field N (1 where the register says nothing).
// Not a register: EzrlError "zrlRegField вызвана для не регистра" (prefix form, prefix `pref`).
[[nodiscard]] qint32 zrlRegField(const QVariant &Reg, qint32 N, const QString &pref = QString());
// Stored elements, code included.
[[nodiscard]] qint32 zrlRegRawCnt(const QVariant &Reg, const QString &pref = QString());
// Stored element I as it stands; I outside the elements raises EzrlOverflow.
[[nodiscard]] qint32 zrlRegItem(const QVariant &Reg, qint32 I, const QString &pref = QString());
// "3.17"; an empty list gives "".
[[nodiscard]] QString zrlErrToStr(const QVariant &Err);
// 1 for Null, element 0 for TzrlSkips (1 when it has none).
[[nodiscard]] qint32 zrlErrFieldCnt(const QVariant &Skip);
