#pragma once
// The list of device types a user can choose, and making a device from its class name.

#include "uCommonDevice.h"

struct TDeviceClass
{
    QString ClassName;
    QString Name;
    std::function<std::unique_ptr<TDevice>(bool Async)> Create;
    std::function<void(QList<TProtoClass> &)> GetAllowedProtos;
};

void GetKnownList(QList<TDeviceClass> &List);
// A device with its own queue, of the listed type whose class name is AIdent; nullptr for any other.
std::unique_ptr<TDevice> CreateByIdent(const QString &AIdent);
