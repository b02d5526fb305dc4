#pragma once
// Command-line words of the service tools: global options, then commands with their own options,
// run in order on one connection. Each command declares which options it takes and what their values
// must look like, so a mistyped value is refused before anything touches a device.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

enum class TCliValue
{
    Text,       // anything
    Number,     // a whole number in decimal or 0x hex within [min, max]
    NumberList, // A,B,... of such numbers
};

struct TCliOptionSpec
{
    QString name;    // "--id"
    bool takesValue; // "--id N" versus "--emergency"
    QString help;
    TCliValue kind = TCliValue::Text;
    bool secret = false; // a password: its value never stands in a log
    quint32 min = 0;
    quint32 max = 0xFFFFFFFFu;
};

// The usual kinds of option, so a table of options reads as a table.
TCliOptionSpec CliFlag(const QString &name, const QString &help);
TCliOptionSpec CliText(const QString &name, const QString &help);
TCliOptionSpec CliNumber(const QString &name, const QString &help, quint32 min = 0, quint32 max = 0xFFFFFFFFu);
TCliOptionSpec CliNumbers(const QString &name, const QString &help);
TCliOptionSpec CliSecret(const QString &name, const QString &help, TCliValue kind = TCliValue::Number);

struct TCliCommandSpec
{
    QString name;     // "versions"
    QStringList args; // positional arguments, e.g. FILE
    QVector<TCliOptionSpec> options;
    QString help;
    bool needsDevice = true; // false: runs without a port (ports)
};

struct TCliCall
{
    QString name;
    QStringList args;
    QMap<QString, QString> options; // flags map to an empty value
    bool has(const QString &o) const { return options.contains(o); }
    QString value(const QString &o) const { return options.value(o); }
    // The value of a number option; ParseCli has checked it, so only an absent option gives Default.
    quint32 number(const QString &o, quint32 Default = 0) const;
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
// Whole unsigned numbers in decimal or with 0x: digits only, no sign, no spaces; false for anything else.
[[nodiscard]] bool ParseCliNumber(const QString &text, quint32 &value);
// "A,B,..." of such numbers; false for an empty list or any bad item.
[[nodiscard]] bool ParseCliNumberList(const QString &text, QVector<uint32_t> &values);
// The words of argv after the program's name. A word whose bytes are not text in the system's encoding
// (a file name in code page 1251 on a UTF-8 system) cannot pass through a QString unchanged; when it
// names an existing file, that file is opened by its very bytes and the word becomes a name of the
// open file (/proc/self/fd/N), so reading it works as with any other name.
QStringList CliArguments(int argc, char **argv);
// The refusal of a file to be written under a name CliArguments could not keep (no file of that name
// can be created or found); empty for any other.
QString CliLossyNameError(const QString &word);

// The command line as a log shows it: secret values replaced by "***".
QString CliMaskedLine(const QStringList &argv, const QVector<TCliOptionSpec> &globalSpecs,
                      const QVector<TCliCommandSpec> &commands);
