#pragma once
// The benchmarks' command lines: "--name value" pairs, each with its default.
#include <QString>
#include <QStringList>

// The value after `name` in args, or fallback when the option is not given.
inline QString argValue(const QStringList &args, const QString &name, const QString &fallback)
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}
