#pragma once
// Protocol "2-Н": protocol 2.0 with its own parameter tables, dose, totalizer, status and data forms.

#include "uProto20.h"

class TProto2N : public TProto20
{
public:
    explicit TProto2N(TCanal *ACanal = nullptr);

    static QString ClassName() { return QStringLiteral("Протокол \"2-Н\""); }
    QString Name() const override { return ClassName(); }
    QString Code() const override { return QStringLiteral("2-H"); }

    QByteArray Build_Dose(const TDoseInfo &Dose) const override;
    TDoseInfo DefaultDose() const override;
    [[nodiscard]] TErrCode ReadFullDataRaw(int32_t Addr, QByteArray &Data, uint64_t ID = 0) override;
    QByteArray Build_RawTotalizer(bool IsLit, const QString &Value) const override;
    [[nodiscard]] TErrCode Sanc(int32_t Addr, uint64_t ID = 0) override;
    [[nodiscard]] TErrCode GetStatus(int32_t Addr, TStatusInfo &Info, bool ClearError = false,
                                     uint64_t ID = 0) override;
    [[nodiscard]] TErrCode GetFullData(int32_t Addr, TDataInfo &Info, uint64_t ID = 0) override;

protected:
    TParTable Table() const override { return TParTable::p2N; }
    int32_t SpecConfirmCode() const override { return 61; }
};
