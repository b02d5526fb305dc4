#include "uUniPacketBuilder.h"

#include "uFrame20.h"
#include "uzrlArgs.h"

#include <algorithm>
#include <stdexcept>

namespace {

[[noreturn]] void badNumber(const QString &text)
{
    throw std::runtime_error(
        QStringLiteral("Ошибка при сборке пакета: неверное число \"%1\"").arg(text).toStdString());
}

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    return true;
}

// The general decimal text of a variant, as the device expects it in a number group.
QString numberText(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(v.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray());
    default:
        if (v.metaType() == QMetaType::fromType<TCurrency>())
            return v.value<TCurrency>().ToString();
        throw std::runtime_error(
            (QStringLiteral("Ошибка при сборке пакета: неизвестный тип аргумента \"")
             + QString::fromLatin1(v.metaType().name()) + u'"')
                .toStdString());
    }
}

} // namespace

QByteArray zrl20NumberGroup(const QString &text)
{
    QStringView s(text);
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    qint64 exponent = 0;
    if (const qsizetype e = s.indexOf(u'e', 0, Qt::CaseInsensitive); e >= 0) {
        QStringView ex = s.mid(e + 1);
        const bool exNeg = ex.startsWith(u'-');
        if (ex.startsWith(u'-') || ex.startsWith(u'+'))
            ex = ex.mid(1);
        if (ex.isEmpty() || ex.size() > 6 || !allDigits(ex))
            badNumber(text);
        exponent = exNeg ? -ex.toLongLong() : ex.toLongLong();
        s = s.left(e);
    }
    QString digits;
    qsizetype point = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'.' || s[i] == u',') {
            if (point >= 0)
                badNumber(text);
            point = i;
        } else {
            digits += s[i];
        }
    }
    if (digits.isEmpty() || !allDigits(digits))
        badNumber(text);
    if (point >= 0)
        exponent -= s.size() - point - 1;
    qsizetype lead = 0;
    while (lead < digits.size() && digits[lead] == u'0')
        ++lead;
    digits = digits.mid(lead);
    if (digits.isEmpty())
        return "A0"; // a zero has no sign and no exponent
    qsizetype trailing = 0;
    while (digits[digits.size() - 1 - trailing] == u'0')
        ++trailing;
    // Two trailing zeros cost no more than an exponent group, so only longer runs are folded.
    if (trailing > 2) {
        digits.chop(trailing);
        exponent += trailing;
    }
    QByteArray out = (negative ? "B" : "A") + digits.toLatin1();
    if (exponent > 0)
        out += 'C' + QByteArray::number(exponent);
    else if (exponent < 0)
        out += 'D' + QByteArray::number(-exponent);
    return out;
}

void TPacketBuilderEx::AddField(const QByteArray &field)
{
    if (SkipCnt > 0) {
        while (SkipCnt > 11) {
            Data += 'O';
            SkipCnt -= 11;
        }
        Data += char(68 + SkipCnt);
        SkipCnt = 0;
    }
    Data += field;
}

TUniPacketBuilder::TUniPacketBuilder(quint32 ACmd, bool AIsEx) : isEx(AIsEx)
{
    if (ACmd >= 1 && ACmd <= 255)
        builderEx.Data += char(ACmd);
    else if (ACmd > 255) {
        builderEx.Data += char(ACmd / 256 & 0xFF);
        builderEx.Data += char(ACmd % 256);
    }
}

namespace {

// Pending skips saturate instead of wrapping: a nonsense count must not turn into a negative one.
qint32 addSkips(qint32 pending, qint64 more)
{
    return qint32(std::clamp<qint64>(pending + more, INT32_MIN, INT32_MAX));
}

} // namespace

void TUniPacketBuilder::AddSkip(qint32 ACount)
{
    builderEx.SkipCnt = addSkips(builderEx.SkipCnt, ACount);
}

void TUniPacketBuilder::AddNum(const QVariant &AValue, qint32, qint32)
{
    if (zrlArgKind(AValue) == akSkip) {
        AddSkip(zrlErrFieldCnt(AValue));
        return;
    }
    builderEx.AddField(zrl20NumberGroup(numberText(AValue)));
}

void TUniPacketBuilder::AddReg(const QVariant &AValue, TProtoType, QChar AForcePrefix)
{
    TzrlRegister reg;
    if (AValue.metaType() == QMetaType::fromType<TzrlRegister>()) {
        reg = AValue.value<TzrlRegister>();
    } else if (AValue.metaType().id() == QMetaType::QString
               || AValue.metaType().id() == QMetaType::QByteArray) {
        const QString text = AValue.toString();
        for (const QString &part : text.split(u'.')) {
            bool ok = false;
            reg << part.toInt(&ok);
            if (!ok)
                badNumber(text);
        }
    } else {
        bool ok = false;
        reg << AValue.toInt(&ok);
        if (!ok)
            badNumber(AValue.toString());
    }
    if (reg.isEmpty())
        badNumber(AValue.toString());
    builderEx.SkipCnt = 0;
    const qint32 code = reg[0];
    const char prefix = AForcePrefix.unicode() != 0 ? char(AForcePrefix.unicode()) : code >= 0 ? 'Q' : 'R';
    builderEx.AddField(prefix + QByteArray::number(code < 0 ? -qint64(code) : qint64(code)));
    for (qsizetype i = 1; i < reg.size(); ++i) {
        if (reg[i] > 0)
            builderEx.AddField('@' + QByteArray::number(reg[i]));
        else
            builderEx.SkipCnt = addSkips(builderEx.SkipCnt, -qint64(reg[i]));
    }
    builderEx.SkipCnt = 0; // skips after the last field carry nothing
}

QByteArray TUniPacketBuilder::Packet() const
{
    switch (addr.Kind) {
    case addrID:
        return Frame20Packet(builderEx.Data, 0, addr.Addr);
    case addrBroadcastNoAnswer:
    case addrBroadcastAnswer:
        return Frame20Packet(builderEx.Data, 0, 0);
    default:
        return Frame20Packet(builderEx.Data, addr.Addr, 0);
    }
}
