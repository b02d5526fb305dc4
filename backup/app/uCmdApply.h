#pragma once
// The checks a parsed command line passes before the window runs it, in their order; the first that
// fails names itself and nothing starts.

#include "uCmdInfo.h"
#include "uTypeTable.h"

#include <QString>

struct TCmdChoice
{
    int DevIndex = -1;   // row of ListedDeviceRows()
    int ProtoIndex = -1; // row of that type's protocols
    TPort Port;
};

// Empty when the line can run, else "BadDevType", "BadProto", "BadOp" or "BadFileName".
[[nodiscard]] QString CheckCmdInfo(const TCmdInfo &Info, TCmdChoice &Choice);

// A calibration password equal to the default an empty field stands for (5803 from the factory) is
// shown as none.
int32_t CmdCalibPassForField(int32_t UPass);
