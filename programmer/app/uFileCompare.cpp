#include "uFileCompare.h"

#include "uCifUtils.h"

#include <QByteArray>

QString CompareFiles(const QString &File1, const QString &File2, TCompareOutcome &Outcome)
{
    Outcome = TCompareOutcome::NotDone;
    QByteArray a;
    QString err = LoadFileBytes(File1, a);
    if (!err.isEmpty())
        return File1 + QStringLiteral(": ") + err;
    QByteArray b;
    err = LoadFileBytes(File2, b);
    if (!err.isEmpty())
        return File2 + QStringLiteral(": ") + err;
    Outcome = a == b ? TCompareOutcome::Identical : TCompareOutcome::Different;
    return QString();
}

QString CompareOutcomeText(TCompareOutcome Outcome)
{
    switch (Outcome) {
    case TCompareOutcome::Identical:
        return QStringLiteral("Файлы идентичны");
    case TCompareOutcome::Different:
        return QStringLiteral("Файлы различны");
    case TCompareOutcome::NotDone:
        break;
    }
    return QStringLiteral("Сравнение не произведено");
}
