#pragma once
// How an operation ends: the lines logged after the separator, the final message and the exit code.

#include "uBackupRecords.h"

#include <QString>
#include <QStringList>

#include <functional>

enum TOperationKind { okSave, okRestore, okHidden };

struct TCompletion
{
    QStringList Lines; // logged in order
    QString Info;      // the final message
    int ExitCode = 0;
};

// ErrText is the action's error in words; SaveImage writes the image read and returns its error text
// (empty on success); it runs only for a save that succeeded.
TCompletion CompleteOperation(TOperationKind Kind, const TErrCode &Err, const QString &ErrText, int ErrCnt,
                              const QString &FileName, const std::function<QString()> &SaveImage);
