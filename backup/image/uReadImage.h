#pragma once
// "Сохранить образ устройства": everything restorable of a working controller into the image.

#include "uActions.h"

class TActionReadImage : public TBaseImageAction
{
public:
    using TBaseImageAction::TBaseImageAction;
    using TAction::Execute;

protected:
    void Execute(TErrCode &Result) override;

private:
    TErrCode Body();
    // Nozzles in use, {address, image index}; the scan's failure when it ends the action.
    TErrCode ReadConfig(QList<TAddrRec> &Nozzles);
    // Factors 75 and 673 of every nozzle in both switch positions; Switch is 0 when answered "Отмена".
    TErrCode ReadUstFactors(const QList<TAddrRec> &Nozzles, int &Switch);
    TErrCode ReadNozzle(const TAddrRec &Nozzle, const QList<int32_t> &Codes, bool NoSwitch, int &Steps);
    TErrCode ReadExtended(const TAddrRec &Nozzle, bool NoSwitch, int &Steps);
    // A single value that could not be read: the action's end, or with SupressErrors a warning.
    bool Tolerated(const QString &Warning, const TErrCode &Err);
};
