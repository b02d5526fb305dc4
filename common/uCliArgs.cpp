#include "uCliArgs.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The value's form for its kind; an empty text when it fits.
QString checkValue(const TCliOptionSpec &spec, const QString &value)
{
    switch (spec.kind) {
    case TCliValue::Text: return {};
    case TCliValue::Number: {
        quint32 v = 0;
        if (!ParseCliNumber(value, v))
            return QStringLiteral("%1: not a number: %2").arg(spec.name, value);
        if (v < spec.min || v > spec.max)
            return QStringLiteral("%1: %2 is outside %3..%4").arg(spec.name, value).arg(spec.min).arg(spec.max);
        return {};
    }
    case TCliValue::NumberList: {
        QVector<uint32_t> values;
        if (!ParseCliNumberList(value, values))
            return QStringLiteral("%1: not a list of numbers A,B,...: %2").arg(spec.name, value);
        return {};
    }
    }
    return {};
}

const TCliOptionSpec *findOption(const QVector<TCliOptionSpec> &specs, const QString &name)
{
    for (const TCliOptionSpec &s : specs)
        if (s.name == name)
            return &s;
    return nullptr;
}

const TCliCommandSpec *findCommand(const QVector<TCliCommandSpec> &commands, const QString &name)
{
    for (const TCliCommandSpec &c : commands)
        if (c.name == name)
            return &c;
    return nullptr;
}

// "--name=value" and "--name value" are the same.
bool takeOption(const QStringList &argv, int &i, const QVector<TCliOptionSpec> &specs, QMap<QString, QString> &into,
                QString &error)
{
    QString word = argv[i];
    QString inlineValue;
    bool hasInline = false;
    const int eq = word.indexOf(QLatin1Char('='));
    if (eq > 0) {
        inlineValue = word.mid(eq + 1);
        word = word.left(eq);
        hasInline = true;
    }
    const TCliOptionSpec *spec = findOption(specs, word);
    if (!spec) {
        error = QStringLiteral("unknown option %1").arg(word);
        return false;
    }
    if (!spec->takesValue) {
        if (hasInline) {
            error = QStringLiteral("%1 takes no value").arg(word);
            return false;
        }
        into.insert(word, QString());
        return true;
    }
    if (!hasInline) {
        if (i + 1 >= argv.size()) {
            error = QStringLiteral("%1 needs a value").arg(word);
            return false;
        }
        inlineValue = argv[++i];
    }
    error = checkValue(*spec, inlineValue);
    if (!error.isEmpty())
        return false;
    into.insert(word, inlineValue);
    return true;
}

} // namespace

TCliParsed ParseCli(const QStringList &argv, const QVector<TCliOptionSpec> &globalSpecs,
                    const QVector<TCliCommandSpec> &commands)
{
    TCliParsed out;
    int i = 0;
    for (; i < argv.size() && argv[i].startsWith(QLatin1String("--")); ++i)
        if (!takeOption(argv, i, globalSpecs, out.global, out.error))
            return out;
    while (i < argv.size()) {
        const TCliCommandSpec *spec = findCommand(commands, argv[i]);
        if (!spec) {
            out.error = QStringLiteral("unknown command %1").arg(argv[i]);
            return out;
        }
        TCliCall call;
        call.name = spec->name;
        ++i;
        while (i < argv.size() && !(findCommand(commands, argv[i]) && call.args.size() >= spec->args.size())) {
            if (argv[i].startsWith(QLatin1String("--"))) {
                if (!takeOption(argv, i, spec->options, call.options, out.error)) {
                    out.error = spec->name + QStringLiteral(": ") + out.error;
                    return out;
                }
            } else if (call.args.size() < spec->args.size()) {
                call.args << argv[i];
            } else {
                out.error = QStringLiteral("%1: unexpected argument %2").arg(spec->name, argv[i]);
                return out;
            }
            ++i;
        }
        if (call.args.size() < spec->args.size()) {
            out.error = QStringLiteral("%1 needs %2").arg(spec->name, spec->args.join(QLatin1Char(' ')));
            return out;
        }
        out.calls << call;
    }
    return out;
}

QString CliHelp(const QString &program, const QString &synopsis, const QVector<TCliOptionSpec> &globalSpecs,
                const QVector<TCliCommandSpec> &commands)
{
    auto optionText = [](const TCliOptionSpec &o) {
        return o.name + (o.takesValue ? QStringLiteral(" <value>") : QString());
    };
    QString s = QStringLiteral("usage: %1 %2\n\nOptions:\n").arg(program, synopsis);
    for (const TCliOptionSpec &o : globalSpecs)
        s += QStringLiteral("  %1\n      %2\n").arg(optionText(o), o.help);
    s += QStringLiteral("\nCommands (run in order on one connection; the run stops at the first failure):\n");
    for (const TCliCommandSpec &c : commands) {
        QString line = c.name;
        for (const QString &a : c.args)
            line += QLatin1Char(' ') + a;
        for (const TCliOptionSpec &o : c.options)
            line += QStringLiteral(" [%1]").arg(optionText(o));
        s += QStringLiteral("  %1\n      %2\n").arg(line, c.help);
        for (const TCliOptionSpec &o : c.options)
            s += QStringLiteral("        %1: %2\n").arg(o.name, o.help);
    }
    return s;
}

bool ParseCliNumber(const QString &text, quint32 &value)
{
    static const QRegularExpression form(QStringLiteral("^(0[xX][0-9A-Fa-f]{1,8}|[0-9]{1,10})$"));
    if (!form.match(text).hasMatch())
        return false;
    bool ok = false;
    const qulonglong v = text.size() > 1 && (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X'))
                             ? text.mid(2).toULongLong(&ok, 16)
                             : text.toULongLong(&ok, 10);
    if (!ok || v > 0xFFFFFFFFull)
        return false;
    value = quint32(v);
    return true;
}

bool ParseCliNumberList(const QString &text, QVector<uint32_t> &values)
{
    values.clear();
    for (const QString &part : text.split(QLatin1Char(','))) {
        quint32 v = 0;
        if (!ParseCliNumber(part, v))
            return false;
        values << v;
    }
    return !values.isEmpty();
}

quint32 TCliCall::number(const QString &o, quint32 Default) const
{
    quint32 v = Default;
    return options.contains(o) && ParseCliNumber(options.value(o), v) ? v : Default;
}

TCliOptionSpec CliFlag(const QString &name, const QString &help) { return {name, false, help}; }
TCliOptionSpec CliText(const QString &name, const QString &help) { return {name, true, help}; }
TCliOptionSpec CliNumber(const QString &name, const QString &help, quint32 min, quint32 max)
{
    return {name, true, help, TCliValue::Number, false, min, max};
}
TCliOptionSpec CliNumbers(const QString &name, const QString &help) { return {name, true, help, TCliValue::NumberList}; }
TCliOptionSpec CliSecret(const QString &name, const QString &help, TCliValue kind) { return {name, true, help, kind, true}; }

QString CliMaskedLine(const QStringList &argv, const QVector<TCliOptionSpec> &globalSpecs,
                      const QVector<TCliCommandSpec> &commands)
{
    QStringList secret;
    for (const TCliOptionSpec &o : globalSpecs)
        if (o.secret)
            secret << o.name;
    for (const TCliCommandSpec &c : commands)
        for (const TCliOptionSpec &o : c.options)
            if (o.secret)
                secret << o.name;
    QStringList out;
    for (int i = 0; i < argv.size(); ++i) {
        const QString &w = argv[i];
        const int eq = w.indexOf(QLatin1Char('='));
        if (eq > 0 && secret.contains(w.left(eq))) {
            out << w.left(eq + 1) + QStringLiteral("***");
        } else if (secret.contains(w) && i + 1 < argv.size()) {
            out << w << QStringLiteral("***");
            ++i;
        } else {
            out << (w.contains(QLatin1Char(' ')) ? QLatin1Char('"') + w + QLatin1Char('"') : w);
        }
    }
    return out.join(QLatin1Char(' '));
}

namespace {

// The words CliArguments could not keep.
QSet<QString> &lossyWords()
{
    static QSet<QString> words;
    return words;
}

} // namespace

QStringList CliArguments(int argc, char **argv)
{
    QStringList words;
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        const QString word = QFile::decodeName(raw);
        if (QFile::encodeName(word) == raw) {
            words << word;
            continue;
        }
        // Left open for the life of the process, and for the workers it starts (the same number names
        // the same file there): the name stands for this descriptor.
        const int fd = ::open(raw.constData(), O_RDONLY);
        if (fd >= 0) {
            words << QStringLiteral("/proc/self/fd/%1").arg(fd);
            continue;
        }
        lossyWords().insert(word);
        words << word;
    }
    return words;
}

QString CliLossyNameError(const QString &word)
{
    if (!lossyWords().contains(word))
        return {};
    return word + QStringLiteral(": имя файла не в кодировке системы; укажите имя нового файла в ней");
}
