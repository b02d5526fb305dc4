#include "uzrlNibbles.h"

#include "uzrlErrors.h"

QByteArray zrlBinToChar(const QByteArray &bin)
{
    return bin.toHex().toUpper();
}

QByteArray zrlCharToBin(const QByteArray &text)
{
    if (text.size() % 2 != 0)
        throw EzrlError::CreateFrm(
            QStringLiteral("В бинарный буфер можно преобразовать только четное число символов"));
    QByteArray out(text.size() / 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!zrlIsNibbleChar(c))
            throw EzrlError::CreateFrm(
                QStringLiteral("В бинарный буфер можно преобразовать символы из диапазона 0-9A-F"));
        const int n = c <= '9' ? c - '0' : c - 'A' + 10;
        out[i / 2] = char(i % 2 == 0 ? n << 4 : (uchar(out[i / 2]) | n));
    }
    return out;
}
