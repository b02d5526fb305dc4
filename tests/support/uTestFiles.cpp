#include "uTestFiles.h"

#include <QDir>
#include <QFile>

QByteArray FileBytesOr(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool PutFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList AllFiles(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray SampleCif(int payload)
{
    QByteArray p("3CiF\0\0\0\0\x01\0\0", 11);
    for (int i = int(p.size()); i < payload; ++i)
        p.append(char((i * 131 + i / 256) & 0xFF));
    QByteArray f(".CiF");
    for (int i = 0; i < 4; ++i)
        f.append(char((payload >> (8 * i)) & 0xFF));
    return f + p;
}
