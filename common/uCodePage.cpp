#include "uCodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray ToCp1251(const QString &text)
{
    QStringEncoder enc("windows-1251");
    QByteArray out = enc.encode(text);
    return out;
}

QString FromCp1251(const QByteArray &bytes)
{
    QStringDecoder dec("windows-1251");
    QString out = dec.decode(bytes);
    return out;
}
