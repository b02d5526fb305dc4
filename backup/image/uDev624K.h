#pragma once
// The dispenser controller types the utility serves.

#include "uCommonDevice.h"

class TDev624K : public TDevice
{
public:
    using TDevice::TDevice;
    static QString ClassName() { return QStringLiteral("TDev624K"); }
    static QString Name() { return QStringLiteral("Зирел-624К"); }
    static void GetAllowedProtos(QList<TProtoClass> &List);
    QString DevClassName() const override { return ClassName(); }
    QString DevName() const override { return Name(); }
    void AllowedProtos(QList<TProtoClass> &List) const override { GetAllowedProtos(List); }
};

// The 624К for large doses: volumes with one decimal.
class TDev624K1M : public TDev624K
{
public:
    using TDev624K::TDev624K;
    static QString ClassName() { return QStringLiteral("TDev624K1M"); }
    static QString Name() { return QStringLiteral("Зирел-624К1M (большие дозы)"); }
    static void GetAllowedProtos(QList<TProtoClass> &List);
    QString DevClassName() const override { return ClassName(); }
    QString DevName() const override { return Name(); }
    void AllowedProtos(QList<TProtoClass> &List) const override { GetAllowedProtos(List); }
};

class TDev624K1E : public TDev624K
{
public:
    using TDev624K::TDev624K;
    static QString ClassName() { return QStringLiteral("TDev624K1E"); }
    static QString Name() { return QStringLiteral("Зирел-624К1E"); }
    static void GetAllowedProtos(QList<TProtoClass> &List);
    QString DevClassName() const override { return ClassName(); }
    QString DevName() const override { return Name(); }
    void AllowedProtos(QList<TProtoClass> &List) const override { GetAllowedProtos(List); }
};
