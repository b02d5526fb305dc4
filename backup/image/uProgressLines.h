#pragma once
// How a progress report reads in the utility's log, the same in the window and on the command line:
// an error line "<err>: ", a warning line "<wrn>: ", a text line, and a step percentage "NN %" that
// replaces the percentage line before it.

#include "uBackupRecords.h"

#include <QList>
#include <QString>

struct TProgressLine
{
    enum TKind { plText, plPercent, plEndPercent };
    TKind Kind = plText;
    QString Text;
    bool IsError = false;
};

QList<TProgressLine> ProgressLines(const TProgressInfo &Info);

// The closing texts of an operation and the exit codes they end the program with.
namespace outcome {
inline const QString Separator = QStringLiteral("-------------------------------------");
inline const QString Success = QStringLiteral("Операция завершена успешно");
inline const QString Partial = QStringLiteral("Устройство частично восстановлено из образа");
inline const QString Restored = QStringLiteral("Устройство успешно восстановлено из образа");
inline const QString Aborted = QStringLiteral("Прервано пользователем");
inline const QString Failed = QStringLiteral("В процессе выполнения операции возникла ошибка");
inline const QString Saved = QStringLiteral("Образ устройства сохранен в файл");
inline const QString NotSaved = QStringLiteral("Не удалось сохранить образ устройства в файл");
constexpr int exSuccess = 0, exPartial = 1, exAborted = 2, exFailed = 3, exNotSaved = 4;
} // namespace outcome
