#pragma once
// The driver ties channel, protocol, device and image document together and owns all four; each
// setter frees what it replaces.

#include "uCommonDevice.h"

#include <memory>

class TCanal;
class TXmlTree;

class TCommonDriver
{
public:
    TCommonDriver();
    ~TCommonDriver();
    TCommonDriver(const TCommonDriver &) = delete;
    TCommonDriver &operator=(const TCommonDriver &) = delete;

    TDevice *Device() const { return fDev.get(); }
    TCanal *Canal() const { return fCanal.get(); }
    TProto *Proto() const { return fProto.get(); }
    TXmlTree *XmlTree() const { return fXmlTree.get(); }

    // Moves the current protocol onto the new channel (a serial port takes the protocol's settings).
    void SetCanal(std::unique_ptr<TCanal> ACanal);
    // Attaches the protocol to the current channel and gives it to the device.
    void SetProto(std::unique_ptr<TProto> AProto);
    // Gives the new device the current protocol and document.
    void SetDevice(std::unique_ptr<TDevice> ADev);
    void SetXmlTree(std::unique_ptr<TXmlTree> ATree);
    // Takes over a protocol object the device was given directly.
    void SyncProtos();

private:
    std::unique_ptr<TDevice> fDev;
    std::unique_ptr<TCanal> fCanal;
    std::unique_ptr<TProto> fProto;
    std::unique_ptr<TXmlTree> fXmlTree;
};
