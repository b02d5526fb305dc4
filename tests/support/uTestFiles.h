#pragma once
// Small file helpers of the tests that look at what a program left on disk.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The file's bytes, or "<missing>" when it cannot be read.
QByteArray FileBytesOr(const QString &name);
bool PutFile(const QString &name, const QByteArray &bytes);
// Every file of a folder, hidden ones (a temporary file left behind) included, by name.
QStringList AllFiles(const QString &dir);
// A wrapped firmware file: ".CiF", the payload length, the payload (a plain CIF header and varied bytes).
QByteArray SampleCif(int payload);
