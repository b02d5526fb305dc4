#include "uzrlWriter.h"

#include "uCodePage.h"
#include "uzrlArgs.h"
#include "uzrlNibbles.h"
#include "uzrlPacket.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A skip count beyond this is written as several skips: the receiving side reads at most 100.
constexpr qint32 kMaxSkipField = 100;

QByteArray exponentText(qint64 x)
{
    if (x < 0)
        return 'F' + QByteArray::number(-x);
    if (x > 0)
        return 'E' + QByteArray::number(x);
    return QByteArray();
}

// Trailing zeros go into the exponent, except that exponents 1 and 2 cost more than the digits.
template <class T>
QByteArray integerForm(T v, qint64 x)
{
    if (v != 0) {
        while (v % 10 == 0) {
            v /= 10;
            ++x;
        }
    } else {
        x = 0;
    }
    if (x == 1) {
        v *= 10;
        x = 0;
    } else if (x == 2) {
        v *= 100;
        x = 0;
    }
    QByteArray out;
    if (v < 0)
        out = 'B' + QByteArray::number(quint64(0) - quint64(v));
    else
        out = 'A' + QByteArray::number(v);
    return out + exponentText(x);
}

QByteArray floatForm(double d)
{
    if (!std::isfinite(d))
        throw EzrlInvalidArgType::CreateFrm(QStringLiteral("Не могу записать число %1").arg(d));
    char text[40];
    std::snprintf(text, sizeof text, "%.14E", d); // d.dddddddddddddd E sign exponent
    const char *p = text;
    QByteArray out(*p == '-' ? "B" : "A");
    if (*p == '-')
        ++p;
    QByteArray digits(1, *p);
    digits += QByteArray(p + 2, 14);
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    const qint64 e = std::strtol(p + 17, nullptr, 10);
    return out + digits + exponentText(e - (digits.size() - 1));
}

QByteArray numberText(const QVariant &arg)
{
    switch (arg.metaType().id()) {
    case QMetaType::Bool:
        return integerForm<qint64>(arg.toBool() ? -1 : 0, 0);
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return integerForm<quint64>(arg.toULongLong(), 0);
    case QMetaType::Float:
    case QMetaType::Double:
        return floatForm(arg.toDouble());
    default:
        if (arg.metaType() == QMetaType::fromType<TCurrency>())
            return integerForm<qint64>(arg.value<TCurrency>().Raw, -4);
        return integerForm<qint64>(arg.toLongLong(), 0);
    }
}

QByteArray stringText(const QVariant &arg)
{
    const QByteArray bytes = arg.metaType().id() == QMetaType::QString ? ToCp1251(arg.toString())
                                                                         : arg.toByteArray();
    QByteArray out("BF");
    qsizetype i = 0;
    for (; i + 1 < bytes.size(); i += 2)
        out += QByteArray::number(quint8(bytes[i]) * 256 + quint8(bytes[i + 1])).rightJustified(5, '0');
    if (i < bytes.size())
        out += QByteArray::number(quint8(bytes[i])).rightJustified(3, '0');
    return out;
}

QByteArray registerText(const TzrlRegister &reg)
{
    if (!reg.isEmpty() && reg[0] < 0)
        throw EzrlInvalidArgType::CreateFrm(QStringLiteral("Код параметра должен быть >=0"));
    QByteArray out("AE");
    for (qint32 e : reg)
        out += QByteArray::number(e < 0 ? -qint64(e) : qint64(e)) + (e >= 0 ? 'E' : 'F');
    return out;
}

QByteArray errorText(const TzrlErrorCodes &err)
{
    QByteArray out("AF");
    for (quint16 e : err)
        out += QByteArray::number(e) + 'E';
    return out;
}

QByteArray skipText(qint32 count)
{
    QByteArray out;
    for (; count > kMaxSkipField; count -= kMaxSkipField)
        out += 'C' + QByteArray::number(kMaxSkipField);
    if (count > 0)
        out += count == 1 ? QByteArray("C") : 'C' + QByteArray::number(count);
    return out;
}

} // namespace

TzrlWriter::TzrlWriter() : Data{QByteArray(), QByteArray()}
{
    CurLength = qint32(finishedLength(fBodyLen));
}

TzrlWriter::TzrlWriter(TzrlOptions Opt, qint32 maxPacketLength) : TzrlWriter()
{
    Init(Opt, maxPacketLength);
}

void TzrlWriter::Init(TzrlOptions AOpt, qint32 maxPacketLength)
{
    const qint32 minimum = AOpt.testFlag(toptInfoOnly) ? 1 : 5;
    if (maxPacketLength < minimum)
        throw EzrlError::CreateFrm(QStringLiteral("Длина выходного пакета %1 недопустима! Минимальная длина - %2")
                                       .arg(maxPacketLength)
                                       .arg(minimum));
    FLastException.reset();
    Opt = AOpt;
    MaxLength = maxPacketLength;
    Data = {QByteArray(), Opt.testFlag(toptInfoOnly) ? QByteArray() : QByteArray("A")};
    SkipCnt = 0;
    fBodyLen = recountBody();
    CurLength = qint32(finishedLength(fBodyLen));
}

qint64 TzrlWriter::recountBody() const
{
    qint64 n = 0;
    for (const QByteArray &part : Data)
        n += part.size();
    return n + 2 * std::max<qint64>(0, Count() - 1);
}

qint64 TzrlWriter::finishedLength(qint64 body) const
{
    return Opt.testFlag(toptInfoOnly) ? (body + 1 + 1) / 2 * 2 : zrlFullPacketNibbles(body);
}

// The length is exact after every change, so a packet is refused only when it truly would not
// fit, and a refused change leaves the packet as it was.
void TzrlWriter::store(qsizetype index, const QByteArray &part)
{
    const bool append = index >= Data.size();
    qint64 body = fBodyLen + part.size();
    if (append)
        body += Count() > 0 ? 2 : 0;
    else
        body -= Data[index].size();
    const qint64 length = finishedLength(body);
    if (length > 2 * qint64(MaxLength))
        throw EzrlNotEnouthLength::CreateFrm(
            QStringLiteral("Не хватает %1 символов").arg(length - 2 * qint64(MaxLength)));
    if (append)
        Data.append(part);
    else
        Data[index] = part;
    fBodyLen = body;
    CurLength = qint32(length);
}

template <class F>
bool TzrlWriter::guarded(F &&op)
{
    if (!WriteResult())
        return false;
    try {
        op();
        return true;
    } catch (const EzrlError &e) {
        if (!Opt.testFlag(toptNotRaise))
            throw;
        FLastException = e.Clone();
        return false;
    }
}

void TzrlWriter::RaiseWriteException() const
{
    if (FLastException)
        FLastException->Raise();
}

bool TzrlWriter::SetAddress(const TzrlAddress &Addr)
{
    return guarded([&] {
        if (Opt.testFlag(toptInfoOnly))
            throw EzrlInvalidOperation::CreateFrm(
                QStringLiteral("Нельзя установить адрес в пакете с только информационной частью"));
        Addr.CheckValid();
        const QByteArray index = Addr.DevInd != 1 ? 'E' + QByteArray::number(Addr.DevInd) : QByteArray();
        QByteArray text;
        switch (Addr.Kind) {
        case addrBroadcastNoAnswer:
            text = '0' + index;
            break;
        case addrBroadcastAnswer:
            text = "00" + index;
            break;
        case addrSimple:
            text = QByteArray::number(Addr.Addr);
            break;
        case addrID:
            text = '0' + QByteArray::number(Addr.Addr) + index;
            break;
        default:
            break;
        }
        store(0, text);
    });
}

bool TzrlWriter::SetAddress(qint64 Addr, qint32 DevInd, TzrlAddressKind Kind)
{
    return SetAddress(TzrlAddress::Create(Addr, DevInd, Kind));
}

bool TzrlWriter::SetSync(bool s)
{
    return guarded([&] {
        if (Opt.testFlag(toptInfoOnly))
            throw EzrlInvalidOperation::CreateFrm(
                QStringLiteral("Нельзя установить синхробит в пакете с только информационной частью"));
        store(1, s ? "A" : "B");
    });
}

bool TzrlWriter::WriteCommand(quint32 cmd)
{
    return guarded([&] {
        if (cmd == 0)
            throw EzrlInvalidArgType::CreateFrm(QStringLiteral("Команда не может быть 0"));
        store(Data.size(), QByteArray::number(cmd));
        SkipCnt = 0;
    });
}

bool TzrlWriter::WriteCommand(quint32 cmd, const QVariantList &args)
{
    (void)WriteCommand(cmd);
    return WriteArgs(args);
}

bool TzrlWriter::WriteArg(const QVariant &arg)
{
    return guarded([&] {
        if (Count() == 0)
            throw EzrlInvalidOperation::CreateFrm(
                QStringLiteral("Не могу добавить аргумент - сначала надо добавить команду"));
        QByteArray text;
        switch (zrlArgKind(arg)) {
        case akNumber:
            text = numberText(arg);
            break;
        case akRegister:
            text = registerText(arg.value<TzrlRegister>());
            break;
        case akError:
            text = errorText(arg.value<TzrlErrorCodes>());
            break;
        case akString:
            text = stringText(arg);
            break;
        case akSkip:
            SkipCnt = qint32(std::clamp<qint64>(qint64(SkipCnt) + zrlErrFieldCnt(arg), INT32_MIN, INT32_MAX));
            return;
        case akBytes:
        case akWords:
            return;
        case akUnknown:
            throw EzrlInvalidArgType::CreateFrm(
                QStringLiteral("Не знаю что делать с variant типа %1").arg(arg.metaType().id()));
        }
        store(Data.size() - 1, Data.last() + skipText(SkipCnt) + text);
        SkipCnt = 0;
    });
}

bool TzrlWriter::WriteArgs(const QVariantList &args)
{
    if (!WriteResult())
        return false;
    for (const QVariant &arg : args)
        if (!WriteArg(arg))
            return false;
    return true;
}

bool TzrlWriter::WriteRowCommands(const QByteArray &buf)
{
    return guarded([&] {
        store(Data.size(), buf);
        SkipCnt = 0;
    });
}

void TzrlWriter::RemoveLastCommand()
{
    if (Count() > 0)
        Data.removeLast();
    fBodyLen = recountBody();
    CurLength = qint32(finishedLength(fBodyLen));
    SkipCnt = 0;
}

QByteArray TzrlWriter::GetBuf(bool bin, bool withDD) const
{
    QByteArray text = Data[0] + Data[1];
    for (qsizetype i = 2; i < Data.size(); ++i)
        text += (i > 2 ? "C0" : "") + Data[i];
    const auto tooLong = [this](qint64 bytes) {
        return EzrlNotEnouthLength::CreateFrm(QStringLiteral("Не хватает %1 символов").arg(2 * (bytes - MaxLength)));
    };
    if (Opt.testFlag(toptInfoOnly)) {
        if (withDD)
            text = zrlTerminate(text);
        if ((text.size() + 1) / 2 > MaxLength)
            throw tooLong((text.size() + 1) / 2);
        return bin ? zrlCharToBin(text) : text;
    }
    text = zrlTerminate(text);
    if (text.size() / 2 + 4 > MaxLength)
        throw tooLong(text.size() / 2 + 4);
    return zrlFramePacket(text, bin);
}
