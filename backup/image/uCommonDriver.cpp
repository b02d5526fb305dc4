#include "uCommonDriver.h"

#include "uCommonCanal.h"
#include "uCommonEntityTree.h"

TCommonDriver::TCommonDriver() = default;

TCommonDriver::~TCommonDriver()
{
    // The device first: its queue thread may still use protocol, channel and document.
    SetDevice(nullptr);
    SetProto(nullptr);
    SetCanal(nullptr);
    SetXmlTree(nullptr);
}

void TCommonDriver::SetCanal(std::unique_ptr<TCanal> ACanal)
{
    if (fProto)
        fProto->SetCanal(ACanal.get());
    fCanal = std::move(ACanal);
}

void TCommonDriver::SetProto(std::unique_ptr<TProto> AProto)
{
    if (AProto)
        AProto->SetCanal(fCanal.get());
    if (fDev)
        fDev->SetProto(AProto.get());
    fProto = std::move(AProto);
}

void TCommonDriver::SetDevice(std::unique_ptr<TDevice> ADev)
{
    fDev = std::move(ADev);
    if (fDev) {
        fDev->SetProto(fProto.get());
        fDev->SetXmlTree(fXmlTree.get());
    }
}

void TCommonDriver::SetXmlTree(std::unique_ptr<TXmlTree> ATree)
{
    if (fDev)
        fDev->SetXmlTree(ATree.get());
    fXmlTree = std::move(ATree);
}

void TCommonDriver::SyncProtos()
{
    if (fDev && fDev->Proto() && fDev->Proto() != fProto.get()) {
        fProto.reset(fDev->Proto());
        if (fCanal && fProto->Canal() != fCanal.get())
            fProto->SetCanal(fCanal.get());
    }
}
