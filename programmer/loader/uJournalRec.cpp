#include "uJournalRec.h"

int32_t PassAt(const TPassArray &Pass, int Index)
{
    if (Index >= 0 && Index < Pass.size())
        return Pass[Index];
    return Pass.value(0, 0);
}

void SetPass0(TPassArray &Pass, int32_t Value)
{
    Pass = TPassArray{Value};
}
