#pragma once
#include <QString>

#include "uPMDevClass.h"

// Device types a firmware file can be meant for. The ordinals are fixed: the class table and the
// stored records depend on them.
enum TDevType {
    devNone,
    dev64844CM,
    dev64844M,
    dev624D1,
    dev624D,
    devTSBTBU3,
    dev827LPG,
    devK1EMBT,
    dev624K1ECM,
    dev624KCM,
    devK1E041,
    dev624KPDE,
    dev624K,
    dev624Common,
    dev624STM,
    dev612M1,
    dev612M,
    dev777,
    dev683,
    dev612M2,
    dev738,
    dev612MK1STM,
    dev6379,
    dev63710,
    dev63715,
    dev63718,
    dev63723,
    dev63727,
    dev765Slave,
    dev765Master,
    dev839,
    dev63730Slave,
    dev63730,
    dev671,
    dev695T,
    dev803,
    devK1ExD2,
    dev702,
    dev714,
    dev726,
    dev749,
    dev753,
    dev789,
    dev8271,
    dev827MKE3,
    dev81502,
    dev791,
};
static_assert(dev612M1 == 15 && dev6379 == 22 && dev63730Slave == 31 && dev791 == 46);

// The identifier of the type ("dev624K"), for logs.
QString DevTypeName(TDevType devType);

// The class a device type belongs to; false (class pmdNone) for devNone.
[[nodiscard]] bool DevClassOfType(TDevType devType, TPMDevClass &devClass);

// The device type a firmware file is meant for, from its name: first the version tag, then the
// name patterns. A folder in front of the name is ignored except for the size checks.
TDevType DevTypeFromFileName(const QString &fileName);

// Type and class together; false when the name gives devNone.
[[nodiscard]] bool DevTypeAndClassFromFileName(const QString &fileName, TDevType &devType, TPMDevClass &devClass);
