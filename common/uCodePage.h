#pragma once
#include <QByteArray>
#include <QString>

// The devices and the logs speak code page 1251; every conversion goes through these two.
QByteArray ToCp1251(const QString &text);
QString FromCp1251(const QByteArray &bytes);
