#pragma once
// Published digests, from OpenSSL: the password and identity hashes of the loader, the image signature.
#include <QByteArray>

QByteArray Sha1(const QByteArray &data);
QByteArray Md5(const QByteArray &data);
