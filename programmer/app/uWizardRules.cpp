#include "uWizardRules.h"

#include <QFileInfo>

#include <limits>

QString WindowTitle(const QString &AName)
{
    const QString base = QStringLiteral("Программатор");
    return AName.isEmpty() ? base : base + QStringLiteral(" - ") + AName;
}

QString FileTitleName(const QString &AFileName)
{
    // A name with several points keeps all but the last extension.
    const QString fileName = QFileInfo(AFileName).fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    QString name = dot < 0 ? fileName : fileName.left(dot);
    const qsizetype n = name.size();
    if (n > 13 && name.at(n - 14) == QLatin1Char(' ') && name.at(n - 13) == QLatin1Char('r'))
        name.chop(14);
    return name;
}

QString HeaderText(int AStep, const QString &AHint)
{
    return QStringLiteral(" Шаг %1. %2").arg(AStep).arg(AHint);
}

QString OverModeCaption(TPMDevClass AClass, TDevType AType)
{
    if (AType == dev63730Slave || AType == dev789)
        return QStringLiteral("Через \"Зирел-637-30\"");
    if (AClass == pmdOther)
        return QStringLiteral("Через \"Зирел-738\" / \"637-30\"");
    return QStringLiteral("Через \"Зирел-738\"");
}

bool OverModeVisible(TPMDevClass AClass)
{
    return AClass != pmd803;
}

bool OverModeTickedByType(TDevType AType)
{
    return AType == dev63730Slave || AType == dev827MKE3;
}

TDevType DevTypeForClass(const QString &AFileName, TPMDevClass AChosen)
{
    TDevType type = devNone;
    TPMDevClass fileClass = pmdNone;
    if (!DevTypeAndClassFromFileName(AFileName, type, fileClass) || fileClass != AChosen)
        return devNone;
    return type;
}

TProgPage ChooseProgPage(bool AMulti, TPMDevClass AClass, TDevType AType)
{
    if (AMulti)
        return TProgPage::Multi;
    if (AClass != pmdBSx2 || AType == dev64844M || AType == dev63718)
        return TProgPage::Single;
    return TProgPage::TwoProc;
}

bool SchemeShown(TPMDevClass AClass, TDevType AType)
{
    return AClass == pmdBSx2 && AType == dev63718;
}

TFileLabel FileLabelFor(const QString &AFileName)
{
    if (!AFileName.isEmpty() && QFileInfo(AFileName).isFile())
        return TFileLabel{AFileName, false, true};
    return TFileLabel{AFileName.isEmpty() ? QStringLiteral("- не выбран -") : QStringLiteral("- не найден -"), true,
                      false};
}

uint32_t OpeningBaudRate(uint32_t ARate)
{
    return ARate > 115200 ? 4800 : ARate;
}

bool PassPanelForLoader(int32_t ALoaderVer)
{
    return ALoaderVer > 66;
}

bool ParseAnswerTimeout(const QString &AText, int32_t &AValue)
{
    bool ok = false;
    const int v = AText.trimmed().toInt(&ok);
    if (!ok || v < -1)
        return false;
    AValue = v;
    return true;
}

QString SecondProcessorID(const QString &AFirst)
{
    bool ok = false;
    const qint64 v = AFirst.trimmed().toLongLong(&ok);
    // Summed in 64 bits: an ID near the top of the 32-bit range gives one above it.
    return ok && v <= std::numeric_limits<qint64>::max() - 30 ? QString::number(v + 30) : QString();
}
