#include "uOpsPictures.h"

#include <QString>

QPixmap StampPicture(int AIndex)
{
    if (AIndex == 0)
        return OpsPicture("stamp_passed");
    if (AIndex == 1)
        return OpsPicture("stamp_failed");
    return QPixmap();
}

QPixmap OpsPicture(const char *AName)
{
    return QPixmap(QStringLiteral(":/app/pictures/%1.png").arg(QString::fromLatin1(AName)));
}
