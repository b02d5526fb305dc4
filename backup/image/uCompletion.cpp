#include "uCompletion.h"

#include "uProgressLines.h"

TCompletion CompleteOperation(TOperationKind Kind, const TErrCode &Err, const QString &ErrText, int ErrCnt,
                              const QString &FileName, const std::function<QString()> &SaveImage)
{
    using namespace outcome;
    if (!Err.IsOk()) {
        if (Err.fCode == TErrCode::errAborted)
            return {{ErrText}, Aborted, exAborted};
        return {{ErrText}, Failed, exFailed};
    }
    switch (Kind) {
    case okSave: {
        const QString err = SaveImage();
        if (!err.isEmpty())
            return {{NotSaved + QStringLiteral(":"), err}, Failed, exNotSaved};
        return {{Saved + QStringLiteral(":"), FileName}, Success, exSuccess};
    }
    case okRestore:
        if (ErrCnt > 0)
            return {{Partial}, Partial, exPartial};
        return {{Restored}, Success, exSuccess};
    case okHidden: break;
    }
    return {{}, Success, exSuccess};
}
