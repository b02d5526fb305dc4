#include "uzrlArgs.h"

#include "uzrlErrors.h"

#include <QStringList>
#include <cmath>
#include <cstddef>

TCurrency TCurrency::FromDouble(double value)
{
    return TCurrency{qint64(std::llround(value * 10000.0))};
}

QString TCurrency::ToString() const
{
    const quint64 mag = Raw < 0 ? quint64(0) - quint64(Raw) : quint64(Raw);
    QString text = QString::number(mag / 10000);
    if (const quint64 frac = mag % 10000) {
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        text += u'.' + f;
    }
    return Raw < 0 ? u'-' + text : text;
}

namespace {

struct TKindRow {
    QMetaType type;
    TzrlArgKind kind;
};

const TKindRow kKinds[] = {
    {QMetaType::fromType<bool>(), akNumber},
    {QMetaType::fromType<char>(), akNumber},
    {QMetaType::fromType<signed char>(), akNumber},
    {QMetaType::fromType<unsigned char>(), akNumber},
    {QMetaType::fromType<short>(), akNumber},
    {QMetaType::fromType<unsigned short>(), akNumber},
    {QMetaType::fromType<int>(), akNumber},
    {QMetaType::fromType<unsigned int>(), akNumber},
    {QMetaType::fromType<long>(), akNumber},
    {QMetaType::fromType<unsigned long>(), akNumber},
    {QMetaType::fromType<long long>(), akNumber},
    {QMetaType::fromType<unsigned long long>(), akNumber},
    {QMetaType::fromType<float>(), akNumber},
    {QMetaType::fromType<double>(), akNumber},
    {QMetaType::fromType<TCurrency>(), akNumber},
    {QMetaType::fromType<TzrlRegister>(), akRegister},
    {QMetaType::fromType<TzrlErrorCodes>(), akError},
    {QMetaType::fromType<TzrlBytes>(), akBytes},
    {QMetaType::fromType<QString>(), akString},
    {QMetaType::fromType<QByteArray>(), akString},
    {QMetaType::fromType<TzrlWords>(), akWords},
    {QMetaType::fromType<std::nullptr_t>(), akSkip},
    {QMetaType::fromType<TzrlSkips>(), akSkip},
};

const TzrlRegister &asRegister(const QVariant &Reg, const char *func, const QString &pref)
{
    if (zrlArgKind(Reg) != akRegister)
        throw EzrlError(pref, QStringLiteral("%1 вызвана для не регистра").arg(QLatin1String(func)));
    return *static_cast<const TzrlRegister *>(Reg.constData());
}

} // namespace

TzrlArgKind zrlArgKind(const QVariant &v)
{
    const QMetaType t = v.metaType();
    for (const TKindRow &row : kKinds)
        if (row.type == t)
            return row.kind;
    return akUnknown;
}

QVariant zrlNull()
{
    return QVariant::fromValue(nullptr);
}

bool zrlIsNull(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<std::nullptr_t>();
}

qint32 zrlRegField(const QVariant &Reg, qint32 N, const QString &pref)
{
    const TzrlRegister &r = asRegister(Reg, "zrlRegField", pref);
    if (N <= 0)
        return r.value(0);
    // A negative element -k stands for k fields of index 1; fields past the elements are 1 too.
    qint64 s = 0;
    for (qsizetype i = 1; i < r.size(); ++i) {
        const qint32 e = r[i];
        if (e < 0) {
            s += -qint64(e);
            if (s >= N)
                return 1;
        } else if (++s == N) {
            return e;
        }
    }
    return 1;
}

qint32 zrlRegRawCnt(const QVariant &Reg, const QString &pref)
{
    return qint32(asRegister(Reg, "zrlRegRawCnt", pref).size());
}

qint32 zrlRegItem(const QVariant &Reg, qint32 I, const QString &pref)
{
    const TzrlRegister &r = asRegister(Reg, "zrlRegItem", pref);
    if (I < 0 || I >= r.size())
        throw EzrlOverflow(pref, QStringLiteral("zrlRegItem: элемента %1 нет").arg(I));
    return r[I];
}

QString zrlErrToStr(const QVariant &Err)
{
    if (zrlArgKind(Err) != akError)
        throw EzrlError(0, QByteArray(), QString(), QStringLiteral("zrlErrToStr вызвана для не ошибки"));
    QStringList parts;
    for (quint16 e : *static_cast<const TzrlErrorCodes *>(Err.constData()))
        parts << QString::number(e);
    return parts.join(u'.');
}

qint32 zrlErrFieldCnt(const QVariant &Skip)
{
    if (zrlIsNull(Skip))
        return 1;
    if (Skip.metaType() != QMetaType::fromType<TzrlSkips>())
        throw EzrlInvalidArgType::CreateFrm(QStringLiteral("zrlErrFieldCnt вызвана для не скипа"));
    const auto &s = *static_cast<const TzrlSkips *>(Skip.constData());
    return s.isEmpty() ? 1 : s[0];
}
