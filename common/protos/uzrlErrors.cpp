#include "uzrlErrors.h"

namespace {

QString positional(const QString &pref, const QString &error, qint32 pos, const QByteArray &buf,
                   const QString &msg)
{
    return QStringLiteral("%1 Ошибка %2 в позиции %3 пакета(%4): %5")
        .arg(pref, error, QString::number(pos), QString::fromLatin1(buf), msg);
}

QString prefixed(const QString &pref, const QString &error, const QString &msg)
{
    return QStringLiteral("%1 Ошибка %2: %3").arg(pref, error, msg);
}

} // namespace

EzrlError::EzrlError(qint32 pos, const QByteArray &buf, const QString &pref, const QString &msg)
    : EzrlError(ClassError(), pos, buf, pref, msg)
{
}

EzrlError::EzrlError(const QString &pref, const QString &msg) : EzrlError(ClassError(), pref, msg) {}

EzrlError::EzrlError(TzrlPlain, const QString &text) : std::runtime_error(text.toStdString()) {}

EzrlError::EzrlError(const QString &classError, qint32 pos, const QByteArray &buf,
                     const QString &pref, const QString &msg)
    : std::runtime_error(positional(pref, classError, pos, buf, msg).toStdString()),
      FPos(pos), FBuf(buf), FMsg(msg), FPref(pref)
{
}

EzrlError::EzrlError(const QString &classError, const QString &pref, const QString &msg)
    : std::runtime_error(prefixed(pref, classError, msg).toStdString())
{
}

QString EzrlError::ClassError()
{
    return QStringLiteral("Ошибка программы");
}

std::unique_ptr<EzrlError> EzrlError::Clone() const
{
    return std::make_unique<EzrlError>(*this);
}

void EzrlError::Raise() const
{
    throw EzrlError(*this);
}
