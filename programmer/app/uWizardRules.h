#pragma once
// The rules of the main window's wizard that decide a text or a choice, apart from any widget.

#include "uPMDevClass.h"
#include "uReestr3.h"

#include <QString>

#include <cstdint>

// The window title: "Программатор", then " - " and the name when there is one.
[[nodiscard]] QString WindowTitle(const QString &AName);
// The name of a firmware file on the device page: no folder, no extension, and a trailing revision
// tag (" r" and twelve more characters) removed.
[[nodiscard]] QString FileTitleName(const QString &AFileName);
// The header: " Шаг <n>. <hint>".
[[nodiscard]] QString HeaderText(int AStep, const QString &AHint);

// The caption of the converter check box for the class and type leaving the device page.
[[nodiscard]] QString OverModeCaption(TPMDevClass AClass, TDevType AType);
[[nodiscard]] bool OverModeVisible(TPMDevClass AClass);
[[nodiscard]] bool OverModeTickedByType(TDevType AType);

// The type a file gives for the class chosen by the user: devNone when the file names another class.
[[nodiscard]] TDevType DevTypeForClass(const QString &AFileName, TPMDevClass AChosen);

enum class TProgPage { Single, Multi, TwoProc };
[[nodiscard]] TProgPage ChooseProgPage(bool AMulti, TPMDevClass AClass, TDevType AType);
[[nodiscard]] bool SchemeShown(TPMDevClass AClass, TDevType AType);

// The file label of a programming page: the name when the file exists, else a centred note.
struct TFileLabel
{
    QString Text;
    bool Centred = false;
    bool Exists = false;
};
[[nodiscard]] TFileLabel FileLabelFor(const QString &AFileName);

// A port above 115200 baud opens at 4800: a rate left by a loader's speed negotiation would
// otherwise greet a device in its working program.
[[nodiscard]] uint32_t OpeningBaudRate(uint32_t ARate);

// The password panel shows from loader version 67 on (an unreadable version counts as newer).
[[nodiscard]] bool PassPanelForLoader(int32_t ALoaderVer);

// The answer time-out of the port: an integer not below -1; false for anything else.
[[nodiscard]] bool ParseAnswerTimeout(const QString &AText, int32_t &AValue);

// The second processor's ID: the first + 30, in 64 bits.
[[nodiscard]] QString SecondProcessorID(const QString &AFirst);
