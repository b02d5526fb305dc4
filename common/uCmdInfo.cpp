#include "uCmdInfo.h"

#include <QMap>

#include <functional>
#include <limits>

namespace {

const QChar kQuote = QLatin1Char('"');

bool isBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// The tokens of a line: blanks separate them outside quotes; quotes switch quoting and are dropped.
QStringList tokenise(const QString &Line)
{
    QStringList tokens;
    qsizetype i = 0;
    const qsizetype n = Line.size();
    for (;;) {
        for (;;) {
            while (i < n && isBlank(Line[i]))
                ++i;
            if (i + 1 < n && Line[i] == kQuote && Line[i + 1] == kQuote)
                i += 2;
            else
                break;
        }
        if (i >= n)
            break;
        QString token;
        bool quoted = false;
        while (i < n && (quoted || Line[i].unicode() > 32)) {
            if (Line[i] == kQuote)
                quoted = !quoted;
            else
                token += Line[i];
            ++i;
        }
        tokens << token;
    }
    return tokens;
}

// Decimal digits with an optional sign, and within the field's range: "12a", "0x10" or a number too
// large for the field do not parse.
template <class T> bool parseNumber(const QString &Text, T &Value)
{
    const qsizetype start = (Text.startsWith(QLatin1Char('-')) || Text.startsWith(QLatin1Char('+'))) ? 1 : 0;
    if (Text.size() == start || Text.size() > 21)
        return false;
    for (qsizetype k = start; k < Text.size(); ++k)
        if (Text[k] < QLatin1Char('0') || Text[k] > QLatin1Char('9'))
            return false;
    bool ok = false;
    if constexpr (std::numeric_limits<T>::is_signed) {
        const qlonglong v = Text.toLongLong(&ok, 10);
        if (!ok || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            return false;
        Value = T(v);
    } else {
        const qulonglong v = Text.startsWith(QLatin1Char('-')) ? 0 : Text.toULongLong(&ok, 10);
        if (!ok || v > std::numeric_limits<T>::max())
            return false;
        Value = T(v);
    }
    return true;
}

template <class E> bool parseWord(const QString &Text, const QStringList &Names, E &Value)
{
    const qsizetype k = Names.indexOf(Text); // exact and case-sensitive, as the vocabulary is
    if (k <= 0)
        return false;
    Value = E(k);
    return true;
}

using TSetter = std::function<bool(const QString &, TCmdInfo &)>;

template <class E> TSetter word(E TCmdInfo::*Field, const QStringList &Names)
{
    return [Field, &Names](const QString &v, TCmdInfo &i) { return parseWord(v, Names, i.*Field); };
}

template <class T> TSetter number(T TCmdInfo::*Field)
{
    return [Field](const QString &v, TCmdInfo &i) { return parseNumber(v, i.*Field); };
}

TSetter text(QString TCmdInfo::*Field)
{
    return [Field](const QString &v, TCmdInfo &i) {
        i.*Field = v;
        return true;
    };
}

const QMap<QString, TSetter> &setters()
{
    static const QMap<QString, TSetter> m{
        {QStringLiteral("op"), word(&TCmdInfo::op, CmdOperationNames())},
        {QStringLiteral("dev"), word(&TCmdInfo::dev, CmdDeviceNames())},
        {QStringLiteral("proto"), word(&TCmdInfo::proto, CmdProtoNames())},
        {QStringLiteral("timeout"), number(&TCmdInfo::timeout)},
        {QStringLiteral("id"), number(&TCmdInfo::id)},
        {QStringLiteral("apass"), number(&TCmdInfo::apass)},
        {QStringLiteral("upass"), number(&TCmdInfo::upass)},
        {QStringLiteral("wnd"), number(&TCmdInfo::wnd)},
        {QStringLiteral("port"), text(&TCmdInfo::port)},
        {QStringLiteral("log"), text(&TCmdInfo::logdir)},
        {QStringLiteral("file"), text(&TCmdInfo::fileName)},
    };
    return m;
}

QString quoted(const QString &s)
{
    return kQuote + s + kQuote;
}

bool needsQuotes(const QString &s)
{
    if (s.isEmpty())
        return true;
    for (QChar c : s)
        if (isBlank(c))
            return true;
    return false;
}

} // namespace

const QStringList &CmdOperationNames()
{
    static const QStringList names{QString(), QStringLiteral("R"), QStringLiteral("W")};
    return names;
}

const QStringList &CmdDeviceNames()
{
    static const QStringList names{QString(),
                                   QStringLiteral("624K"),
                                   QStringLiteral("624K1E"),
                                   QStringLiteral("839"),
                                   QStringLiteral("637-30"),
                                   QStringLiteral("738"),
                                   QStringLiteral("K1ExD2"),
                                   QStringLiteral("ИУ"),
                                   QStringLiteral("612MK1STM")};
    return names;
}

const QStringList &CmdProtoNames()
{
    static const QStringList names{QString(), QStringLiteral("2.0"), QStringLiteral("2-H"), QStringLiteral("Zirel")};
    return names;
}

QString TCmdInfo::ToCmdLine() const
{
    QString s = QStringLiteral("op=%1 dev=%2 proto=%3 port=%4 file=%5")
                    .arg(CmdOperationNames().value(op), CmdDeviceNames().value(dev), CmdProtoNames().value(proto),
                         needsQuotes(port) ? quoted(port) : port, quoted(fileName));
    auto number = [&s](const char *key, auto v) {
        if (v != 0)
            s += QStringLiteral(" %1=%2").arg(QLatin1String(key)).arg(v);
    };
    number("wnd", wnd);
    number("id", id);
    number("apass", apass);
    number("upass", upass);
    number("timeout", timeout);
    if (!logdir.isEmpty())
        s += QStringLiteral(" log=") + quoted(logdir);
    return s;
}

bool TCmdInfo::Complete() const
{
    return op != zcmd::opNull && dev != zcmd::dvNull && proto != zcmd::prNull && !port.isEmpty() && !fileName.isEmpty();
}

bool TCmdInfo::ToCmdLine(QString &Out) const
{
    Out = Complete() ? ToCmdLine() : QString();
    return !Out.isEmpty();
}

bool TCmdInfo::FromCmdLine(const QString &CmdLine, TCmdInfo &Info)
{
    QStringList tokens = tokenise(CmdLine);
    if (!tokens.isEmpty())
        tokens.removeFirst(); // the program name
    TCmdInfo parsed;
    for (const QString &t : std::as_const(tokens)) {
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = t.left(eq);
        QString value = t.mid(eq + 1);
        if (value.startsWith(kQuote))
            value.remove(0, 1);
        if (value.endsWith(kQuote))
            value.chop(1);
        const auto it = setters().constFind(key);
        if (it == setters().constEnd())
            continue;
        if (!(*it)(value, parsed)) {
            Info = parsed;
            return false;
        }
    }
    Info = parsed;
    return parsed.Complete();
}

QStringList CmdLineToArgs(const QString &CmdLine)
{
    return tokenise(CmdLine);
}

QString ArgsToCmdLine(const QString &Program, const QStringList &Args)
{
    QStringList parts;
    for (const QString &a : QStringList{Program} + Args) {
        // An argument that holds its own quotes already reads as one token; wrapping it would turn them inside out.
        parts << (needsQuotes(a) && !a.contains(kQuote) ? quoted(a) : a);
    }
    return parts.join(QLatin1Char(' '));
}
