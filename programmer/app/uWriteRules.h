#pragma once
// What "Запись", "Чтение" and the multi-write check and prepare before a loader job starts. The
// window asks these and shows their texts; the loader and the worker threads do the exchanges.

#include "uJournalRec.h"
#include "uProtocol.h"
#include "uReestr3.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace wr {
inline const QString kBadId = QStringLiteral("Введен некорректный ID-номер");
inline const QString kBadIdValue = QStringLiteral("Введено некорректное значение ID-номера");
inline const QString kBadPass = QStringLiteral("Введено недопустимое значение пароля");
inline const QString kNoFile = QStringLiteral("Не выбран файл");
inline const QString kLoaderWritten = QStringLiteral("Загрузчик успешно записан");
inline const QString kProgramWritten = QStringLiteral("Программа успешно записана");
inline const QString kBackToWork = QStringLiteral(". Устройство перешло в рабочий режим");
inline const QString kAborted = QStringLiteral("Прервано пользователем");
inline const QString kAskCaption = QStringLiteral("ВНИМАНИЕ!");
} // namespace wr

// Two read errors only reach the status bar; every other error is shown in a message.
[[nodiscard]] bool IsStatusOnlyError(const QString &Error);

// The question before a write, by the kind of image.
[[nodiscard]] QString WriteConfirmText(bool IsLoader);

// The password of a single write: the text must be a 64-bit number, of which the low 32 bits go.
[[nodiscard]] QString ParseSinglePassword(const QString &Text, int32_t &Pass);
// The passwords of a multi-write: 32-bit decimal numbers joined by "-"; device i gets entry i, or the
// first when there are fewer.
[[nodiscard]] QString ParsePassList(const QString &Text, TPassArray &Pass);

// The ID numbers of a multi-write, each a 32-bit number.
[[nodiscard]] QString ParseIdList(const QStringList &Texts, TIDs &IDs);

// Loads the firmware file and cuts the image a write sends (Multi: the multi-write's header rules).
// A file that is gone or unreadable gives its error; nothing is written then. IsLoader (when given)
// tells whether the file holds a loader image.
[[nodiscard]] QString PrepareWriteJob(const QString &FileName, bool Multi, TJournalRec &Job, int32_t &Size,
                                      bool *IsLoader = nullptr);

// True when the file loads and holds a loader image.
[[nodiscard]] bool FileIsLoader(const QString &FileName);

// What a read-back asks for: the whole program, except for the two types whose flash holds more
// than their program.
[[nodiscard]] int32_t ReadBackLength(TDevType Type);

// The file filter of the read-back's save dialog.
inline const QString kCifSaveFilter = QStringLiteral("Файлы прошивок (*.cif)");
