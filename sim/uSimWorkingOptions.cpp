#include "uSimWorkingOptions.h"

#include "uSimArgs.h"
#include "uSimSwitchCmds.h"

#include <QCommandLineParser>

namespace {

struct TOptionRow {
    const char *name;
    const char *valueName;
    const char *help;
};

constexpr TOptionRow kWorkingOptions[] = {
    {"class", "CODE", "working: device class OU, KT, BS, BSx2, MR, TABLO, Z803, OTHER or NONE (default OU)"},
    {"accept", "A,B", "working: the switch commands the device takes (W1, X2, M2, N1, ...; default all of its class; none = none)"},
    {"admin-password", "P", "working: protocol 2.0 administrator password; W1 is taken only after it"},
    {"pass-register", "R", "working: register of the password command, 501 or 511 (default 501)"},
    {"pass-ack", "HEX", "working: the answer to a right password (default 06)"},
    {"reboot-ms", "MS", "working: time from the switch command to the loader listening (default 100)"},
    {"unit", "N", "working, Z803: number of the network interface unit"},
    {"announce-port", "P", "working, Z803: announce the unit to UDP 127.0.0.1:P"},
    {"command-port", "P", "working, Z803: take command datagrams on UDP 127.0.0.1:P"},
    {"announce-ms", "MS", "working, Z803: announcement interval (default 500)"},
};

QString Port(const QCommandLineParser &p, const char *name, uint16_t &out)
{
    if (!p.isSet(name))
        return {};
    const auto v = ParseU32(p.value(name));
    if (!v || *v == 0 || *v > 65535)
        return QString("--%1: not a port: %2").arg(name, p.value(name));
    out = uint16_t(*v);
    return {};
}

} // namespace

void AddWorkingOptions(QCommandLineParser &parser)
{
    for (const auto &row : kWorkingOptions)
        parser.addOption(QCommandLineOption(row.name, row.help, row.valueName));
}

QString ReadWorkingOptions(const QCommandLineParser &p, TSimWorkingOptions &o)
{
    if (p.isSet("class"))
        o.classCode = p.value("class");
    if (!KnownClass(o.classCode))
        return "--class: unknown class: " + o.classCode;
    const QStringList own = SwitchCmdsOfClass(o.classCode);
    if (p.isSet("accept")) {
        for (const QString &name : p.value("accept").split(',', Qt::SkipEmptyParts)) {
            if (name == "none")
                continue;
            if (!own.contains(name))
                return QString("--accept: %1 is no switch command of class %2").arg(name, o.classCode);
            o.accept << name;
        }
        if (o.accept.isEmpty())
            o.accept << QString(); // takes nothing
    } else {
        o.accept = own;
    }
    if (p.isSet("admin-password")) {
        bool ok = false;
        o.adminPassword = p.value("admin-password").toULongLong(&ok);
        if (!ok)
            return "--admin-password: not a number";
    }
    if (p.isSet("pass-register")) {
        const auto v = ParseU32(p.value("pass-register"));
        if (!v || (*v != 501 && *v != 511))
            return "--pass-register: 501 or 511";
        o.passRegister = int(*v);
    }
    if (p.isSet("pass-ack"))
        o.passAck = QByteArray::fromHex(p.value("pass-ack").toLatin1());
    for (auto [name, target] : {std::pair{"reboot-ms", &o.restartMs}, std::pair{"announce-ms", &o.announceMs}}) {
        if (!p.isSet(name))
            continue;
        const auto v = ParseU32(p.value(name));
        if (!v || *v > 600000)
            return QString("--%1: not a number").arg(name);
        *target = int(*v);
    }
    if (p.isSet("unit")) {
        const auto v = ParseU32(p.value("unit"));
        if (!v)
            return "--unit: not a number";
        o.unit = *v;
    }
    QString e = Port(p, "announce-port", o.announcePort);
    if (e.isEmpty())
        e = Port(p, "command-port", o.commandPort);
    if (e.isEmpty() && o.classCode == "Z803" && (!o.announcePort || !o.commandPort))
        e = "class Z803 needs --announce-port and --command-port";
    return e;
}
