#include "uSimTrace.h"

QString TSimTrace::Open(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    fFile.setFileName(fileName);
    if (!fFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return QString("trace %1: %2").arg(fileName, fFile.errorString());
    return {};
}

void TSimTrace::Line(const char *kind, const QString &settings, const QByteArray &bytes)
{
    if (!fFile.isOpen())
        return;
    Text(QString("%1 %2 %3").arg(QLatin1String(kind), settings, QString::fromLatin1(bytes.toHex(' ').toUpper())));
}

void TSimTrace::Text(const QString &line)
{
    if (!fFile.isOpen())
        return;
    fFile.write(line.toUtf8() + '\n');
    fFile.flush();
}
