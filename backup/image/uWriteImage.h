#pragma once
// "Восстановить устройство из образа": the image written back into a controller.

#include "uActions.h"

class TActionWriteImage : public TBaseImageAction
{
public:
    using TBaseImageAction::TBaseImageAction;
    using TAction::Execute;

    // A decimal with four fraction digits from a factor's digits: 20875 -> 2.0875, 10000 -> 1.
    static QString UstFactorToDecimal(const QString &Digits);

protected:
    void Execute(TErrCode &Result) override;

private:
    TErrCode Body();
    // Puts the device into the image's protocol through 559/47 and speaks that protocol afterwards.
    TErrCode SwitchProto(const QString &DevProto, const QString &ImageProto);
    TErrCode WriteConfig();
    void WriteCommon();
    void WriteTotalizers();
    TErrCode SetUst(bool NewDev);
    void WriteNozzle(const TAddrRec &Nozzle);

    QString ImagePar(int Index, const QString &Code, const QString &Suffix = {}) const;
    // Reports a failed write of one parameter by the rules for single values.
    void WriteFailure(int32_t Code, const TErrCode &Err);
    bool Supported(int32_t Code) const;

    QList<TAddrRec> AddrList;
    QList<int32_t> AlParList;
};
