#include "uIdRules.h"

namespace {

bool AllDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

std::optional<uint32_t> ParseId32(const QString &Text)
{
    const QString t = Text.trimmed();
    if (!AllDigits(t))
        return std::nullopt;
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok);
    if (!ok || v > 0xFFFFFFFFull)
        return std::nullopt;
    return uint32_t(v);
}

std::optional<int64_t> ParseInt64(const QString &Text)
{
    const QString t = Text.trimmed();
    const QStringView digits = t.startsWith(u'-') ? QStringView(t).mid(1) : QStringView(t);
    if (!AllDigits(digits))
        return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return int64_t(v);
}

std::optional<uint32_t> ParseDeviceId(const QString &Text)
{
    const auto v = ParseInt64(Text);
    if (!v || *v < 0 || *v > 0xFFFFFFFFll)
        return std::nullopt;
    return uint32_t(*v);
}

bool IsIdFieldChar(QChar C)
{
    return C >= u'0' && C <= u'9';
}
