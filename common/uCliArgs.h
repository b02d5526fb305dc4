#pragma once
// Command-line words of the service tools: global options, then commands with their own options,
// run in order on one connection. Each command declares which options it takes.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

struct TCliOptionSpec
{
    QString name;    // "--id"
    bool takesValue; // "--id N" versus "--emergency"
    QString help;
};

struct TCliCommandSpec
{
    QString name;     // "versions"
    QStringList args; // positional arguments, e.g. FILE
    QVector<TCliOptionSpec> options;
    QString help;
};

struct TCliCall
{
    QString name;
    QStringList args;
    QMap<QString, QString> options; // flags map to an empty value
    bool has(const QString &o) const { return options.contains(o); }
    QString value(const QString &o) const { return options.value(o); }
};

struct TCliParsed
{
    QMap<QString, QString> global;
    QVector<TCliCall> calls;
    QString error; // empty when the line was understood
};

TCliParsed ParseCli(const QStringList &argv, const QVector<TCliOptionSpec> &globalSpecs,
                    const QVector<TCliCommandSpec> &commands);
QString CliHelp(const QString &program, const QString &synopsis, const QVector<TCliOptionSpec> &globalSpecs,
                const QVector<TCliCommandSpec> &commands);
// Whole unsigned numbers in decimal or with 0x; false for anything else.
bool ParseCliNumber(const QString &text, quint32 &value);
